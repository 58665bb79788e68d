#pragma once
// Small Ogg Theora movies made in the test with libtheora's encoder: each
// frame one flat colour, so decoded pixels can be checked.
#include <cstdint>
#include <vector>

namespace render_testing {

struct MovieLayout {
  int width = 160, height = 120;  // the picture; the coded frame is rounded up to 16
  int framesPerSecond = 10;
  std::vector<uint32_t> frameColours;  // 0xRRGGBB per frame
};

std::vector<uint8_t> EncodeTheoraMovie(const MovieLayout& layout);

}  // namespace render_testing
