#pragma once
// The arithmetic shared by play, the frame step and sounds given by name:
// products of script values kept in the int range, fade lengths, and the
// MIDI library's master volume for a percentage.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/saturate.h"

namespace sound_levels {

// A double truncated toward zero and kept in the int range.
inline int32_t TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  value = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                     static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int32_t>(value);
}

inline int32_t ClampToInt(int64_t value) { return SaturateToInt32(value); }

// a x b div c, in 64 bits, kept in the int range (c not 0).
inline int32_t MulDiv(int64_t a, int64_t b, int64_t c) { return ClampToInt(a * b / c); }

// The counter a fade of `fade` frames starts at: fade + 1.
inline int32_t FadeLength(int32_t fade) { return ClampToInt(int64_t{fade} + 1); }

// Data of this editor version or older plays on the old volume scale.
inline constexpr int32_t OLD_VOLUME_SCALE_VERSION = 210;

// The MIDI master volume of a value on the percent-derived scale.
inline int32_t MidiMasterVolume(double value, int32_t editorVersion) {
  int32_t m = TruncToInt(value);
  if (editorVersion <= OLD_VOLUME_SCALE_VERSION) {
    if (m <= 0) m /= 2;
  } else if (m < -110) {
    m -= (m + 110) / 2;
  }
  return m;
}

// The MIDI master volume of a BGM volume percent.
inline double MidiLevel(double percent) { return (percent - 110.0) * 1.27; }

}  // namespace sound_levels
