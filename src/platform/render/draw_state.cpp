/*
 * Turns integer codes into blend modes and sampling filters, with an empty optional for unlisted
 * codes.
 */
#include "platform/render/draw_state.h"

namespace platform {

std::optional<BlendMode> BlendModeFromNumber(int number) {
  switch (number) {
    case 0: return BlendMode::None;
    case 1: return BlendMode::Alpha;
    case 2: return BlendMode::Add;
    case 3: return BlendMode::Subtract;
    case 4: return BlendMode::Multiply;
    // The codes jump here: 5 to 9 reach the default and give nullopt.
    case 10: return BlendMode::InvertSource;
    case 11: return BlendMode::MultiplyAlpha;
    default: return std::nullopt;
  }
}

std::optional<Sampling> SamplingFromNumber(int number) {
  switch (number) {
    case 0: return Sampling::Nearest;
    // 1 shares the result of 2, so the original number cannot be recovered.
    case 1:
    case 2: return Sampling::Bilinear;
    default: return std::nullopt;
  }
}

}  // namespace platform
