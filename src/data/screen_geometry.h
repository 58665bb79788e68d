#pragma once
// The screen geometry and frame pacing that start-up derives from the basic
// settings: tile size, screen size and scale, and the frame multiplier.
#include <array>
#include <cstdint>
#include <utility>

class VizuBasicSettings;

struct ScreenGeometry {
  int32_t width = 640;   // after scaling
  int32_t height = 480;
  int32_t scale = 1;     // 2 for a 320 x 240 game
  int32_t tileSize = 32;  // 48, 40, 32 or 16
};

// The sizes a game with the snap byte set is moved to, in the order they are
// tried (the first of equally near sizes wins).
inline constexpr std::array<std::pair<int32_t, int32_t>, 11> STANDARD_SCREEN_SIZES = {{
    {320, 240}, {640, 480}, {800, 600}, {848, 480}, {854, 480}, {960, 720},
    {960, 540}, {1024, 768}, {1024, 576}, {1280, 960}, {1280, 720},
}};

ScreenGeometry DeriveScreenGeometry(const VizuBasicSettings& settings);

// The number of 1/60-second periods in one game frame: 60 divided by the
// frame-rate byte (taken as 1 when below 1).
int32_t DeriveFrameMultiplier(const VizuBasicSettings& settings);
