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

// One box blur down the columns, all columns at once, row by row: running
// sums per byte in 16 bits (a box is at most 33 rows tall), so every loop is
// a plain loop over bytes that the compiler turns into vector code. Rows
// beyond the edges repeat the edge rows.
__attribute__((target_clones("avx2", "default"))) void BoxDown(const uint32_t* src, int srcStride, uint32_t* dst,
                                                               int dstStride, int w, int h, int radius,
                                                               uint16_t* sums) {
  const uint32_t size = 2 * radius + 1;
  // sum / size, rounded: (sum + size / 2) times 65536 / size (rounded up),
  // keeping the high 16 bits. Exact for a flat area, never above 255.
  const uint16_t reciprocal = static_cast<uint16_t>((65536 + size - 1) / size);
  const uint16_t half = static_cast<uint16_t>(size / 2);
  const int bytes = w * 4;
  auto row = [&](int y) {
    return reinterpret_cast<const uint8_t*>(src + static_cast<ptrdiff_t>(std::clamp(y, 0, h - 1)) * srcStride);
  };
  for (int j = 0; j < bytes; ++j) sums[j] = half;
  for (int k = -radius; k <= radius; ++k) {
    const uint8_t* in = row(k);
    for (int j = 0; j < bytes; ++j) sums[j] = static_cast<uint16_t>(sums[j] + in[j]);
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* out = reinterpret_cast<uint8_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
    const uint8_t* enter = row(y + radius + 1);
    const uint8_t* leave = row(y - radius);
    for (int j = 0; j < bytes; ++j) {
      const uint16_t sum = sums[j];
      out[j] = static_cast<uint8_t>((static_cast<uint32_t>(sum) * reciprocal) >> 16);
      sums[j] = static_cast<uint16_t>(sum + enter[j] - leave[j]);
    }
  }
}

// dst (w rows of h) = src (h rows of w) turned over its diagonal, in
// blocks that stay in the cache.
void Transpose(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int w, int h) {
  constexpr int kBlock = 16;
  for (int by = 0; by < h; by += kBlock) {
    for (int bx = 0; bx < w; bx += kBlock) {
      const int yEnd = std::min(by + kBlock, h), xEnd = std::min(bx + kBlock, w);
      for (int y = by; y < yEnd; ++y) {
        const uint32_t* in = src + static_cast<ptrdiff_t>(y) * srcStride;
        for (int x = bx; x < xEnd; ++x) dst[static_cast<ptrdiff_t>(x) * dstStride + y] = in[x];
      }
    }
  }
}

}  // namespace

void FilterBlur(const Surface& s, int pixelWidth, int strength, std::vector<uint32_t>& scratch) {
  if (s.empty() || strength <= 0) return;
  const double sigma = std::min(strength / 100.0, std::max(8, pixelWidth) / 6.0);
  int radii[3];
  BoxRadii(sigma, radii);
  if (radii[0] <= 0 && radii[1] <= 0 && radii[2] <= 0) return;  // too little to show
  const int w = s.width, h = s.height;
  const size_t area = static_cast<size_t>(w) * h;
  scratch.resize(2 * area + 4 * static_cast<size_t>(std::max(w, h)));
  uint32_t* x = scratch.data();
  uint32_t* y = x + area;
  uint16_t* sums = reinterpret_cast<uint16_t*>(y + area);
  // Down the columns: surface -> x -> y -> x.
  BoxDown(s.pixels, s.stride, x, w, w, h, radii[0], sums);
  BoxDown(x, w, y, w, w, h, radii[1], sums);
  BoxDown(y, w, x, w, w, h, radii[2], sums);
  // Across the rows, as columns of the turned image: x -> y (turned), then
  // y -> x -> y -> x, and x turned back into the surface.
  Transpose(x, w, y, h, w, h);
  BoxDown(y, h, x, h, h, w, radii[0], sums);
  BoxDown(x, h, y, h, h, w, radii[1], sums);
  BoxDown(y, h, x, h, h, w, radii[2], sums);
  Transpose(x, h, s.pixels, s.stride, h, w);
}

}  // namespace platform
