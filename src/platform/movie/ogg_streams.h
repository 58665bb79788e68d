#pragma once
// The logical streams of an Ogg file held in memory. Every stream but the
// first Vorbis one is split into its packets. The Vorbis stream (a movie's
// sound track) is kept as its pages instead: taken together they make an Ogg
// Vorbis file of their own, which the sound decoders read like any file.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct OggStreams {
  std::map<int, std::vector<std::vector<uint8_t>>> packets;  // by stream serial
  std::vector<int> order;                                    // serials in the order they began
  std::vector<uint8_t> vorbisFile;                           // the sound track's pages; empty if none
};

// Reads every page of `bytes`. Bytes that are not a page are skipped. False
// and a reason in `error` when no page at all can be read.
bool SplitOggStreams(std::span<const uint8_t> bytes, OggStreams& out, std::string& error);

}  // namespace platform
