#include "platform/render/affine_sampler.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

// Vectors cross only between functions built for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace platform {
namespace {

// Source coordinates of target pixel centres in 16.16 fixed point: the
// first of the row and the step per pixel.
struct RowWalk {
  int32_t u, v, du, dv;
};

RowWalk WalkOf(const Affine& m, int y, int left) {
  const double cx = left + 0.5, cy = y + 0.5;
  return {static_cast<int32_t>(std::lround((m.xx * cx + m.xy * cy + m.tx) * 65536.0)),
          static_cast<int32_t>(std::lround((m.yx * cx + m.yy * cy + m.ty) * 65536.0)),
          static_cast<int32_t>(std::lround(m.xx * 65536.0)), static_cast<int32_t>(std::lround(m.yx * 65536.0))};
}

// One sample, the arithmetic both builds share: two channels per 32-bit
// word (blue and red, then green and alpha), each field kept below 2^15.
inline uint32_t SampleOne(const Surface& s, uint32_t forceAlpha, int32_t u, int32_t v) {
  const int32_t x = u - 0x8000, y = v - 0x8000;
  const int32_t x0 = x >> 16, y0 = y >> 16;
  const uint32_t wx = (x >> 9) & 0x7F, wy = (y >> 9) & 0x7F;
  auto tap = [&](int32_t xi, int32_t yi) -> uint32_t {
    if (xi < 0 || yi < 0 || xi >= s.width || yi >= s.height) return 0;
    return s.pixels[static_cast<ptrdiff_t>(yi) * s.stride + xi] | forceAlpha;
  };
  const uint32_t tl = tap(x0, y0), tr = tap(x0 + 1, y0), bl = tap(x0, y0 + 1), br = tap(x0 + 1, y0 + 1);
  auto mix = [](uint32_t a, uint32_t b, uint32_t w) {
    return ((a * (128 - w) + b * w + 0x00400040u) >> 7) & 0x00FF00FFu;  // rounded
  };
  const uint32_t rb = mix(mix(tl & 0x00FF00FF, tr & 0x00FF00FF, wx), mix(bl & 0x00FF00FF, br & 0x00FF00FF, wx), wy);
  const uint32_t ag = mix(mix((tl >> 8) & 0x00FF00FF, (tr >> 8) & 0x00FF00FF, wx),
                          mix((bl >> 8) & 0x00FF00FF, (br >> 8) & 0x00FF00FF, wx), wy);
  return rb | ag << 8;
}

void SampleRowBaseline(const Surface& s, uint32_t forceAlpha, RowWalk w, int count, uint32_t* out) {
  for (int i = 0; i < count; ++i, w.u += w.du, w.v += w.dv) out[i] = SampleOne(s, forceAlpha, w.u, w.v);
}

__attribute__((target("avx2"))) inline __m256i Mix16(__m256i a, __m256i b, __m256i weight) {
  const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(128), weight);
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, inverse), _mm256_mullo_epi16(b, weight));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(64)), 7);  // rounded
}

// Four source pixels of eight samples: rows by index, columns, and which
// taps lie inside (the others read as 0).
__attribute__((target("avx2"))) inline __m256i Gather(const int* base, __m256i rowIndex, __m256i column,
                                                      __m256i inside, __m256i alpha) {
  const __m256i p =
      _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, _mm256_add_epi32(rowIndex, column), inside, 4);
  return _mm256_and_si256(_mm256_or_si256(p, alpha), inside);
}

__attribute__((target("avx2"))) inline __m256i Fields(__m256i p, int shift) {
  return _mm256_and_si256(_mm256_srli_epi32(p, shift), _mm256_set1_epi32(0x00FF00FF));
}

__attribute__((target("avx2"))) void SampleRowAvx2(const Surface& s, uint32_t forceAlpha, RowWalk w, int count,
                                                   uint32_t* out) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i du8 = _mm256_set1_epi32(w.du * 8), dv8 = _mm256_set1_epi32(w.dv * 8);
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(w.u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(w.du)));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(w.v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(w.dv)));
  const __m256i half = _mm256_set1_epi32(0x8000), low7 = _mm256_set1_epi32(0x7F);
  const __m256i width = _mm256_set1_epi32(s.width), height = _mm256_set1_epi32(s.height);
  const __m256i stride = _mm256_set1_epi32(s.stride), one = _mm256_set1_epi32(1);
  const __m256i minusOne = _mm256_set1_epi32(-1), alpha = _mm256_set1_epi32(static_cast<int>(forceAlpha));
  const int* base = reinterpret_cast<const int*>(s.pixels);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i x = _mm256_sub_epi32(u, half), y = _mm256_sub_epi32(v, half);
    const __m256i x0 = _mm256_srai_epi32(x, 16), y0 = _mm256_srai_epi32(y, 16);
    const __m256i x1 = _mm256_add_epi32(x0, one), y1 = _mm256_add_epi32(y0, one);
    // Weights in both 16-bit halves of each pixel's word.
    __m256i wx = _mm256_and_si256(_mm256_srai_epi32(x, 9), low7);
    __m256i wy = _mm256_and_si256(_mm256_srai_epi32(y, 9), low7);
    wx = _mm256_or_si256(wx, _mm256_slli_epi32(wx, 16));
    wy = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    // Which taps lie inside the source.
    const __m256i x0in = _mm256_and_si256(_mm256_cmpgt_epi32(x0, minusOne), _mm256_cmpgt_epi32(width, x0));
    const __m256i x1in = _mm256_and_si256(_mm256_cmpgt_epi32(x1, minusOne), _mm256_cmpgt_epi32(width, x1));
    const __m256i y0in = _mm256_and_si256(_mm256_cmpgt_epi32(y0, minusOne), _mm256_cmpgt_epi32(height, y0));
    const __m256i y1in = _mm256_and_si256(_mm256_cmpgt_epi32(y1, minusOne), _mm256_cmpgt_epi32(height, y1));
    const __m256i row0 = _mm256_mullo_epi32(y0, stride), row1 = _mm256_add_epi32(row0, stride);
    const __m256i tl = Gather(base, row0, x0, _mm256_and_si256(x0in, y0in), alpha);
    const __m256i tr = Gather(base, row0, x1, _mm256_and_si256(x1in, y0in), alpha);
    const __m256i bl = Gather(base, row1, x0, _mm256_and_si256(x0in, y1in), alpha);
    const __m256i br = Gather(base, row1, x1, _mm256_and_si256(x1in, y1in), alpha);
    const __m256i rb = Mix16(Mix16(Fields(tl, 0), Fields(tr, 0), wx), Mix16(Fields(bl, 0), Fields(br, 0), wx), wy);
    const __m256i ag = Mix16(Mix16(Fields(tl, 8), Fields(tr, 8), wx), Mix16(Fields(bl, 8), Fields(br, 8), wx), wy);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8)));
    u = _mm256_add_epi32(u, du8);
    v = _mm256_add_epi32(v, dv8);
  }
  // The last few pixels one by one, with the same arithmetic.
  RowWalk rest{w.u + w.du * i, w.v + w.dv * i, w.du, w.dv};
  SampleRowBaseline(s, forceAlpha, rest, count - i, out + i);
}

// The interval of x where lo < a * x + b < hi; false when it is empty.
bool Between(double a, double b, double lo, double hi, double& from, double& to) {
  if (a == 0) {
    if (b > lo && b < hi) return true;
    from = 1, to = 0;
    return false;
  }
  double x1 = (lo - b) / a, x2 = (hi - b) / a;
  if (x1 > x2) std::swap(x1, x2);
  from = std::max(from, x1);
  to = std::min(to, x2);
  return from < to;
}

}  // namespace

bool SourceReachInRow(const Affine& m, int sourceWidth, int sourceHeight, int y, int& left, int& right) {
  // Pixel centres X + 0.5 whose sample point lies within a pixel of the
  // source on both axes.
  const double cy = y + 0.5;
  double from = -1.0e9, to = 1.0e9;
  if (!Between(m.xx, m.xy * cy + m.tx, -1.0, sourceWidth + 1.0, from, to)) return false;
  if (!Between(m.yx, m.yy * cy + m.ty, -1.0, sourceHeight + 1.0, from, to)) return false;
  left = static_cast<int>(std::clamp(std::ceil(from - 0.5), -1.0e9, 1.0e9));
  right = static_cast<int>(std::clamp(std::floor(to - 0.5) + 1, -1.0e9, 1.0e9));
  return left < right;
}

void SampleRowBilinear(const Surface& source, bool opaqueSource, const Affine& targetToSource, int y, int left,
                       int count, uint32_t* out, BlendKernelLevel level) {
  if (count <= 0) return;
  const RowWalk walk = WalkOf(targetToSource, y, left);
  const uint32_t forceAlpha = opaqueSource ? 0xFF000000u : 0;
  if (level == BlendKernelLevel::Best) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    level = avx2 ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
  }
  if (level == BlendKernelLevel::Avx2) {
    SampleRowAvx2(source, forceAlpha, walk, count, out);
  } else {
    SampleRowBaseline(source, forceAlpha, walk, count, out);
  }
}

}  // namespace platform
