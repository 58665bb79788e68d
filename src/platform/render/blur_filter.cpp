// The blur: three box blurs across and three down approach a Gaussian of
// the same spread. Each box blur keeps running sums, so its cost does not
// grow with its width.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/filters.h"

namespace platform {
namespace {

// Radii of three boxes whose repeated blur has standard deviation sigma.
void BoxRadii(double sigma, int radii[3]) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
  const int smaller = static_cast<int>(std::lround(m));
  for (int i = 0; i < n; ++i) radii[i] = ((i < smaller ? lower : upper) - 1) / 2;
}

inline uint32_t Channel(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }

// One box blur along rows: from `src` to `dst`, both w x h with strides.
void BoxAcross(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h, int radius) {
  const uint32_t size = 2 * radius + 1;
  const uint32_t reciprocal = (65536 + size / 2) / size;
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src + static_cast<ptrdiff_t>(y) * srcStride;
    uint32_t* out = dst + static_cast<ptrdiff_t>(y) * dstStride;
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int k = -radius; k <= radius; ++k) {
      const uint32_t p = in[std::clamp(k, 0, w - 1)];
      for (int i = 0; i < 4; ++i) sum[i] += Channel(p, i);
    }
    for (int x = 0; x < w; ++x) {
      uint32_t p = 0;
      for (int i = 0; i < 4; ++i) p |= ((sum[i] * reciprocal + 32768) >> 16) << (8 * i);
      out[x] = p;
      const uint32_t enter = in[std::min(x + radius + 1, w - 1)], leave = in[std::max(x - radius, 0)];
      for (int i = 0; i < 4; ++i) sum[i] += Channel(enter, i) - Channel(leave, i);
    }
  }
}

// One box blur down the columns, all columns at once, row by row.
void BoxDown(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h, int radius,
             std::vector<uint32_t>& sums) {
  const uint32_t size = 2 * radius + 1;
  const uint32_t reciprocal = (65536 + size / 2) / size;
  sums.assign(static_cast<size_t>(w) * 4, 0);
  auto row = [&](int y) { return src + static_cast<ptrdiff_t>(std::clamp(y, 0, h - 1)) * srcStride; };
  auto add = [&](const uint32_t* r, int sign) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r);
    for (int j = 0; j < w * 4; ++j) sums[j] += sign * static_cast<int32_t>(bytes[j]);
  };
  for (int k = -radius; k <= radius; ++k) add(row(k), 1);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = reinterpret_cast<uint8_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
    for (int j = 0; j < w * 4; ++j) out[j] = static_cast<uint8_t>((sums[j] * reciprocal + 32768) >> 16);
    add(row(y + radius + 1), 1);
    add(row(y - radius), -1);
  }
}

}  // namespace

void FilterBlur(const Surface& s, int pixelWidth, int strength, std::vector<uint32_t>& scratch) {
  if (s.empty() || strength <= 0) return;
  const double sigma = std::min(strength / 100.0, std::max(8, pixelWidth) / 6.0);
  if (sigma < 0.3) return;
  int radii[3];
  BoxRadii(sigma, radii);
  const int w = s.width, h = s.height;
  scratch.resize(static_cast<size_t>(w) * h);
  std::vector<uint32_t> sums;
  for (int radius : radii) {
    if (radius <= 0) continue;
    BoxAcross(s.pixels, s.stride, scratch.data(), w, w, h, radius);
    BoxDown(scratch.data(), w, s.pixels, s.stride, w, h, radius, sums);
  }
}

}  // namespace platform
