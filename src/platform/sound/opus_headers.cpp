/*
 * Parses an Opus stream's two header packets from their raw little-endian bytes, checking sizes
 * before reading past the fixed part. The identification header fills an OpusHead, whose stream
 * layout SameOpusStreams compares; the comment header is walked as length-prefixed strings, each
 * handed to ReadLoopTagComment.
 */
#include "platform/sound/opus_headers.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/sound/loop_tags.h"
#include "platform/sound/sound_channels.h"

namespace platform {

// Gain and pre-skip are left out, as neither is part of a decoder's layout; only the first
// `channels` mapping entries count.
bool SameOpusStreams(const OpusHead& a, const OpusHead& b) {
  return a.channels == b.channels && a.streams == b.streams && a.coupled == b.coupled &&
         std::equal(a.mapping, a.mapping + a.channels, b.mapping);
}
namespace {

// The top byte is cast first, since 128 or more shifted by 24 would not fit an int.
uint32_t Little32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

bool ReadOpusHead(const std::vector<uint8_t>& packet, OpusHead& head, std::string& error) {
  error = "damaged Ogg Opus header";
  const uint8_t* p = packet.data();
  // "OpusHead", a version of major number 0, then the fields.
  if (packet.size() < 19 || std::memcmp(p, "OpusHead", 8) != 0 || (p[8] & 0xF0) != 0) return false;
  head.channels = p[9];
  head.preSkip = p[10] | p[11] << 8;
  // The gain is signed: bytes 00 FF give -256, which is -1 dB.
  head.outputGain = static_cast<int16_t>(p[16] | p[17] << 8);
  head.family = p[18];
  if (head.channels == 0) return false;
  if (head.family == 0) {
    // One stream of one or two channels, coupled when two.
    if (head.channels > 2) return false;
    head.streams = 1;
    head.coupled = head.channels - 1;
    head.mapping[0] = 0;
    head.mapping[1] = 1;
  } else {
    if (packet.size() < 21u + head.channels) return false;
    if (head.channels > kMostSoundChannels) {
      error = "Ogg Opus sound of a channel mapping the decoder does not play (more than " +
              std::to_string(kMostSoundChannels) + " channels)";
      return false;
    }
    head.streams = p[19];
    head.coupled = p[20];
    // A coupled stream decodes to two channels, so streams + coupled is the number of decoded
    // channels: 4 streams with 2 coupled give indices 0 to 5.
    if (head.streams == 0 || head.coupled > head.streams || head.streams + head.coupled > 255) return false;
    for (int c = 0; c < head.channels; ++c) {
      head.mapping[c] = p[21 + c];
      // Index 255 marks a silent channel, so it is let past the range check.
      if (head.mapping[c] != 255 && head.mapping[c] >= head.streams + head.coupled) return false;
    }
    // Family 1 names the layouts of 1 to 8 channels; family 255 leaves them unnamed.
    if (head.family != 1 && head.family != 255) {
      error = "Ogg Opus sound of a channel mapping the decoder does not play (family " +
              std::to_string(head.family) + ")";
      return false;
    }
  }
  error.clear();
  return true;
}

bool ReadOpusTags(const std::vector<uint8_t>& packet, LoopTags& tags) {
  if (packet.size() < 16 || std::memcmp(packet.data(), "OpusTags", 8) != 0) return false;
  const uint8_t* p = packet.data();
  const size_t size = packet.size();
  size_t at = 8;
  const uint32_t vendor = Little32(p + at);
  at += 4;
  // Comparing by subtraction keeps a huge length from wrapping. Tags cut short still count as a
  // comment header, hence true.
  if (vendor > size - at || size - at - vendor < 4) return true;
  at += vendor;
  const uint32_t count = Little32(p + at);
  at += 4;
  // The bytes left bound the loop, whatever count the packet claims.
  for (uint32_t i = 0; i < count && size - at >= 4; ++i) {
    const uint32_t length = Little32(p + at);
    at += 4;
    if (length > size - at) break;
    ReadLoopTagComment(std::string_view(reinterpret_cast<const char*>(p + at), length), tags);
    at += length;
  }
  return true;
}

}  // namespace platform
