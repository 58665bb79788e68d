/*
 * Splits one destination and one source pixel into four channels, tints the source colour,
 * combines them as the blend mode asks and packs the clamped result, so a test can compare a
 * loop's output one pixel at a time. Mul255 does all the scaling, which puts its rounding into
 * each mode.
 */
#pragma once
// The plain per-pixel definition of every blend mode, kept in the tests to
// check the fast loops (ours and pixman's) bit for bit.
#include <cstdint>

#include "platform/render/blend_kernels.h"

namespace render_testing {

// x * y / 255 with pixman's rounding.
inline uint32_t Mul255(uint32_t x, uint32_t y) {
  // The 128 rounds to nearest: 255 * 128 gives t = 32768, and (32768 + 128) >> 8 is 128 again.
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

inline uint32_t ReferenceBlend(const platform::BlendParams& p, uint32_t dst, uint32_t src) {
  using platform::BlendMode;
  uint32_t s[4], d[4];  // B, G, R, A
  for (int i = 0; i < 4; ++i) s[i] = (src >> (8 * i)) & 0xFF, d[i] = (dst >> (8 * i)) & 0xFF;
  if (p.opaqueSource) s[3] = 255;
  const uint32_t tint[3] = {p.blue, p.green, p.red};
  for (int i = 0; i < 3; ++i) s[i] = Mul255(s[i], tint[i]);
  const uint32_t o = p.opacity;
  uint32_t r[4] = {0, 0, 0, 0};
  switch (p.mode) {
    case BlendMode::None:
      for (int i = 0; i < 4; ++i) r[i] = p.opaqueSource ? s[i] : s[i] + Mul255(d[i], 255 - s[3]);
      break;
    case BlendMode::InvertSource:
      // Inverts within the alpha. Holding the colour to s[3] first keeps the unsigned subtraction
      // from wrapping.
      for (int i = 0; i < 3; ++i) s[i] = s[3] - (s[i] < s[3] ? s[i] : s[3]);
      [[fallthrough]];
    case BlendMode::Alpha:
      // Opacity scales s[3] too, so the next line keeps more of the destination.
      for (int i = 0; i < 4; ++i) s[i] = Mul255(s[i], o);
      for (int i = 0; i < 4; ++i) r[i] = s[i] + Mul255(d[i], 255 - s[3]);
      break;
    case BlendMode::Add:
      for (int i = 0; i < 4; ++i) r[i] = d[i] + Mul255(s[i], o);
      break;
    case BlendMode::Subtract:
      for (int i = 0; i < 3; ++i) {
        const uint32_t t = Mul255(s[i], o);
        r[i] = d[i] > t ? d[i] - t : 0;
      }
      r[3] = d[3];
      break;
    case BlendMode::Multiply:
    case BlendMode::MultiplyAlpha: {
      const uint32_t w = p.mode == BlendMode::Multiply ? o : Mul255(o, s[3]);
      // A weight of 0 leaves the factor at 255 and the destination unchanged.
      for (int i = 0; i < 3; ++i) r[i] = Mul255(d[i], 255 - w + Mul255(o, s[i]));
      r[3] = d[3];
      break;
    }
  }
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) out |= (r[i] > 255 ? 255 : r[i]) << (8 * i);
  return out;
}

}  // namespace render_testing
