#pragma once
// Ogg Opus files written by libopus's encoder and libogg for the tests, with
// each header field and granule position as a test sets it: a tone of a
// different pitch on each channel, in packets of 20 ms.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr int kPacketFrames = 960;  // 20 ms at 48 kHz
// The modes an encoder may be held to.
inline constexpr int kSilkOnly = 1000;
inline constexpr int kHybrid = 1001;
inline constexpr int kCeltOnly = 1002;

struct OpusPlan {
  int channels = 1;
  int family = 0;
  int streams = 1;
  int coupled = 0;
  std::vector<uint8_t> mapping = {0};
  int preSkip = 312;
  int16_t outputGain = 0;  // in 1/256 dB
  int packets = 50;
  int packetsPerPage = 5;
  int64_t granuleShift = 0;  // added to every granule position: a stream trimmed at its start
  int64_t endTrim = 0;       // frames the last page's granule position cuts off
  int bitrate = 64000;
  // The frames of a packet: 120 (2.5 ms) to 2,880 (60 ms); packets longer
  // than 20 ms hold frames of 20 ms where the mode codes no longer ones.
  int packetFrames = kPacketFrames;
  // The encoder's mode held to one: SILK, hybrid or CELT (kSilkOnly...), or
  // left to it (0). Its bitrate is held constant where a mode is held.
  int mode = 0;
  // Noise from a fixed seed in place of the tones: the most bytes an
  // encoder spends on a frame at a bitrate.
  bool noise = false;
  // The first this many packets encoded, then again in turn to make up the
  // file's packets (0: each encoded): a long file made quickly.
  int distinctPackets = 0;
  // The channels encoded where more than the header's: streams no channel
  // the header names is mapped to (each a channel of its own), 0 for none.
  int encodedChannels = 0;
  std::vector<std::string> comments;
  int serial = 4242;  // of its pages: links of a chained file each have their own
};

// 8 channels, each a stream of its own (family 255), drawn from `streams`
// uncoupled streams (those past the 8th mapped to no channel of the header),
// at 6 kb/s a stream.
OpusPlan EightChannelsOf(int streams);

// 8 channels of noise and tones laid out as encoders lay out 8 channels
// (mapping family 1: five streams, three of them coupled), at `bitrate` in all.
OpusPlan SurroundEightChannels(int bitrate);

// The identification header and the comment header the plan's file begins with.
std::vector<uint8_t> HeadOf(const OpusPlan& plan);
std::vector<uint8_t> TagsOf(const std::vector<std::string>& comments);
// The plan's audio packets as libopus made them, and the mapping of its
// channels to them (the encoder's, for a plan of mapping family 1 and more
// than 2 channels); no packets when the encoder refuses the plan.
struct OpusPackets {
  std::vector<std::vector<uint8_t>> packets;
  std::vector<uint8_t> mapping;
};
OpusPackets EncodeOpusPackets(const OpusPlan& plan);
// The whole file; empty when the encoder refuses the plan's channels.
std::vector<uint8_t> MakeOpusFile(const OpusPlan& plan);
// A chained file: the links one after another, each under a serial of its own from `serial` on.
std::vector<uint8_t> MakeChainedOpusFile(const std::vector<OpusPlan>& links, int serial = 100);

}  // namespace testing_support
