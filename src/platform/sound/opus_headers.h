#pragma once
// The header packets of an Ogg Opus stream: the identification header
// (channels, pre-skip, output gain and how channels map to the packets'
// streams) and the comment header, of which only the loop tags are kept.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/sound_data.h"

namespace platform {

struct OpusHead {
  int channels = 0;
  int preSkip = 0;      // frames at 48 kHz decoded and dropped at the stream's start
  int outputGain = 0;   // in 1/256 dB
  int family = 0;       // channel mapping family: 0, 1 or 255
  int streams = 1;
  int coupled = 0;
  uint8_t mapping[255] = {};
};

// Reads an identification header; false, with the reason, when it is damaged
// or names more channels than are played.
bool ReadOpusHead(const std::vector<uint8_t>& packet, OpusHead& head, std::string& error);
// Whether a decoder set up for one header decodes the streams of the other.
bool SameOpusStreams(const OpusHead& a, const OpusHead& b);
// Whether the packet is a comment header; when it is, its loop tags go into `tags`.
bool ReadOpusTags(const std::vector<uint8_t>& packet, LoopTags& tags);

}  // namespace platform
