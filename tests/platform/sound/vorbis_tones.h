#pragma once
// Ogg Vorbis streams of steady sine tones, made by the game builder's Vorbis
// writer: a link of one tone on every channel, and links joined into a
// chained file, each with a serial of its own.
#include <cstdint>
#include <vector>

namespace platform::testing {

struct ToneLink {
  double hz = 440.0;
  int frames = 0;
};

// One Ogg Vorbis stream of `channels` channels at `rate`, every channel
// holding the tone of `link`, as pages of `serial`.
std::vector<uint8_t> VorbisToneStream(const ToneLink& link, int channels, int rate, uint32_t serial = 1);

// The links one after another, each a stream of its own serial: a chained file.
std::vector<uint8_t> ChainedVorbisTones(const std::vector<ToneLink>& links, int channels, int rate);

}  // namespace platform::testing
