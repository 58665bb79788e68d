#pragma once
// The most channels an Ogg Vorbis sound may have. The channel mappings of
// Vorbis and Opus name layouts of 1 to 8 channels (mono to 7.1); files of
// more exist (a Vorbis encoder writes 9, 16 or up to 255 channels, in no
// named layout), but the decoder works on every channel of every block, so
// a file of a few KB declaring 255 channels would cost about a minute of
// decoding for a sound that is heard as stereo. Such a file is refused by
// name, whatever its length; a sound of more than 8 channels does not play.
// (The Opus reader refuses more than 8 channels itself.)
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kMostSoundChannels = 8;

// The refusal of a `format` sound of `channels` channels, empty when it has
// no more than kMostSoundChannels.
inline std::string ChannelCountRefusal(std::string_view format, int channels) {
  if (channels <= kMostSoundChannels) return {};
  return std::string(format) + " sound of " + std::to_string(channels) + " channels, more than are played (at most " +
         std::to_string(kMostSoundChannels) + ")";
}

}  // namespace platform
