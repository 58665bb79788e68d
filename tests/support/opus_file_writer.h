#pragma once
// Ogg Opus files written by libopus's encoder and libogg for the tests, with
// each header field and granule position as a test sets it: a tone of a
// different pitch on each channel, in packets of 20 ms.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr int kPacketFrames = 960;  // 20 ms at 48 kHz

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

// The identification header and the comment header the plan's file begins with.
std::vector<uint8_t> HeadOf(const OpusPlan& plan);
std::vector<uint8_t> TagsOf(const std::vector<std::string>& comments);
// The whole file; empty when the encoder refuses the plan's channels.
std::vector<uint8_t> MakeOpusFile(const OpusPlan& plan);
// A chained file: the links one after another, each under a serial of its own from `serial` on.
std::vector<uint8_t> MakeChainedOpusFile(const std::vector<OpusPlan>& links, int serial = 100);

}  // namespace testing_support
