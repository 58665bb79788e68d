#pragma once
// The draw state: how the next draws blend, tint and sample. The game sets
// it before a draw and puts it back after; the numbers of the blend modes are
// the game's own.
#include <optional>

namespace platform {

enum class BlendMode : int {
  None = 0,           // opaque copy (with transparency: the alpha channel still cuts out)
  Alpha = 1,          // source over destination, parameter = opacity
  Add = 2,            // destination + source x opacity, saturating
  Subtract = 3,       // destination - source x opacity, saturating at 0
  Multiply = 4,       // destination x source colour, the source's alpha ignored
  InvertSource = 10,  // the source's colour inverted, then as Alpha
  MultiplyAlpha = 11, // destination x source colour, weighted by source alpha x opacity
};

// The mode for a game blend number; nullopt for a number that names none.
std::optional<BlendMode> BlendModeFromNumber(int number);

enum class Sampling { Nearest, Bilinear };

// Sampling for a game draw-mode number: 0 nearest, 1 bilinear, 2 (anisotropic) bilinear.
std::optional<Sampling> SamplingFromNumber(int number);

struct DrawState {
  BlendMode blend = BlendMode::None;
  int opacity = 255;  // the blend parameter, 0..255
  int red = 255, green = 255, blue = 255;  // draw brightness per channel, 0..255
  Sampling sampling = Sampling::Nearest;
  bool useMask = false;

  bool Tinted() const { return red != 255 || green != 255 || blue != 255; }
};

}  // namespace platform
