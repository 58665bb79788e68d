#pragma once
// Conversions between straight and premultiplied alpha for one 0xAARRGGBB
// pixel. Both round to nearest, so premultiplying what Unpremultiply gave
// returns the original pixel exactly (for any valid premultiplied pixel,
// where no colour exceeds its alpha).
#include <algorithm>
#include <cstdint>

namespace platform {

inline uint32_t Premultiply(uint32_t straight) {
  const uint32_t a = straight >> 24;
  if (a == 255) return straight;
  if (a == 0) return 0;
  auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
  const uint32_t r = scale((straight >> 16) & 0xFF);
  const uint32_t g = scale((straight >> 8) & 0xFF);
  const uint32_t b = scale(straight & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

inline uint32_t Unpremultiply(uint32_t premultiplied) {
  const uint32_t a = premultiplied >> 24;
  if (a == 255) return premultiplied;
  if (a == 0) return 0;
  // A colour above its alpha is not valid premultiplied data; it saturates.
  auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  const uint32_t r = scale((premultiplied >> 16) & 0xFF);
  const uint32_t g = scale((premultiplied >> 8) & 0xFF);
  const uint32_t b = scale(premultiplied & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace platform
