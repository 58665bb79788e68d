#pragma once
// The most channels a sound file may have. The channel mappings of Vorbis
// and Opus name layouts of 1 to 8 channels (mono to 7.1), and encoders write
// no more. Their decoders work on every channel of every block, so a file of
// a few KB declaring 255 channels would cost about a minute of decoding for
// a sound that is heard as stereo: such a file is refused by name instead.
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kMostSoundChannels = 8;

// The refusal of a `format` sound of `channels` channels, empty when it has
// no more than kMostSoundChannels.
inline std::string ChannelCountRefusal(std::string_view format, int channels) {
  if (channels <= kMostSoundChannels) return {};
  return std::string(format) + " sound of " + std::to_string(channels) +
         " channels, more than sound files hold (at most " + std::to_string(kMostSoundChannels) + ")";
}

}  // namespace platform
