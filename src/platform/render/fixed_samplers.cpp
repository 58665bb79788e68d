#include "platform/render/fixed_samplers.h"

#include <immintrin.h>

#include <algorithm>

#include "platform/render/simd_lanes.h"
#include "platform/render/side_by_side_taps.h"

// Vectors cross only between functions built for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace platform {
namespace {

// A 16.16 point to the pixel holding it: a point on a border belongs to
// the pixel before it.
inline int32_t NearestPixel(int32_t fixed) { return (fixed - 1) >> 16; }

// One bilinear sample with the edges repeated: the taps' colours weighted
// across by (128 - wx, wx) and down by (128 - wy, wy), summed in full and
// cut to 8 bits.
inline uint32_t SamplePadded(const Surface& s, uint32_t forceAlpha, int32_t u, int32_t v) {
  const int32_t x = u - 0x8000, y = v - 0x8000;
  const int32_t x0 = x >> 16, y0 = y >> 16;
  const uint32_t wx = (x >> 9) & 0x7F, wy = (y >> 9) & 0x7F;
  const int32_t left = std::clamp(x0, 0, s.width - 1), right = std::clamp(x0 + 1, 0, s.width - 1);
  const uint32_t* top = s.Row(std::clamp(y0, 0, s.height - 1));
  const uint32_t* bottom = s.Row(std::clamp(y0 + 1, 0, s.height - 1));
  const uint32_t tl = top[left] | forceAlpha, tr = top[right] | forceAlpha;
  const uint32_t bl = bottom[left] | forceAlpha, br = bottom[right] | forceAlpha;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    auto c = [shift](uint32_t p) { return (p >> shift) & 0xFF; };
    const uint32_t upper = c(tl) * (128 - wx) + c(tr) * wx, lower = c(bl) * (128 - wx) + c(br) * wx;
    out |= ((upper * (128 - wy) + lower * wy) >> 14) << shift;
  }
  return out;
}

void SamplePaddedBaseline(const Surface& s, uint32_t forceAlpha, FixedRowWalk w, int count, uint32_t* out) {
  for (int i = 0; i < count; ++i) {
    out[i] = SamplePadded(s, forceAlpha, w.u, w.v);
    w.u += w.du, w.v += w.dv;
  }
}

VIZU_AVX2_BEGIN

// Eight samples a turn; needs a source of at least 2 x 2 and eight or more
// samples. A tap past an edge is the edge pixel, so a sample there is the
// edge pair with all its weight on the edge pixel: the pair read is always
// inside the image. Down first in 16-bit lanes (top x (128 - wy) + bottom
// x wy), then across with one multiply-add into 32-bit sums, cut by 14
// bits: the same sums as SamplePadded.
template <bool ForceAlpha>
void SamplePaddedAvx2(const Surface& s, FixedRowWalk w, int count, uint32_t* out) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  auto start = [&](int32_t at, int32_t step) {
    return _mm256_add_epi32(_mm256_set1_epi32(at - 0x8000), _mm256_mullo_epi32(lane, _mm256_set1_epi32(step)));
  };
  const __m256i du8 = _mm256_slli_epi32(_mm256_set1_epi32(w.du), 3);
  const __m256i dv8 = _mm256_slli_epi32(_mm256_set1_epi32(w.dv), 3);
  __m256i x = start(w.u, w.du), y = start(w.v, w.dv);
  const __m256i zero = _mm256_setzero_si256(), low7 = _mm256_set1_epi32(0x7F), full = _mm256_set1_epi32(128);
  const __m256i lastX = _mm256_set1_epi32(s.width - 2), lastY = _mm256_set1_epi32(s.height - 2);
  const __m256i stride = _mm256_set1_epi32(s.stride);
  const __m256i lowPixels[2] = {_mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2), _mm256_setr_epi32(4, 4, 4, 4, 6, 6, 6, 6)};
  const __m256i highPixels[2] = {_mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3), _mm256_setr_epi32(5, 5, 5, 5, 7, 7, 7, 7)};
  const uint32_t* base = s.pixels;
  const ptrdiff_t below = s.stride;
  alignas(32) int32_t offsets[8];
  // The pair's first pixel and the weight of its second, with the edges
  // folded in.
  auto fold = [&](__m256i fixed, __m256i last, __m256i& first) {
    const __m256i whole = _mm256_srai_epi32(fixed, 16);
    const __m256i weight = _mm256_and_si256(_mm256_srai_epi32(fixed, 9), low7);
    const __m256i before = _mm256_cmpgt_epi32(zero, whole), after = _mm256_cmpgt_epi32(whole, last);
    first = _mm256_min_epi32(_mm256_max_epi32(whole, zero), last);
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(before, after), weight), _mm256_and_si256(after, full));
  };
  for (int i = 0; i < count; i += 8) {
    if (i + 8 > count) {
      // The last few: the final eight again, overlapping samples already
      // written with the same values.
      i = count - 8;
      x = start(static_cast<int32_t>(w.u + static_cast<uint32_t>(w.du) * i), w.du);
      y = start(static_cast<int32_t>(w.v + static_cast<uint32_t>(w.dv) * i), w.dv);
    }
    __m256i px, py;
    const __m256i wx = fold(x, lastX, px), wy = fold(y, lastY, py);
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), _mm256_add_epi32(_mm256_mullo_epi32(py, stride), px));
    __asm__("" : "+m"(offsets));  // read back from memory, not lane by lane
    const __m256i across = _mm256_or_si256(_mm256_sub_epi32(full, wx), _mm256_slli_epi32(wx, 16));
    const __m256i up = _mm256_sub_epi32(full, wy);
    const __m256i upPairs = _mm256_or_si256(up, _mm256_slli_epi32(up, 16));
    const __m256i downPairs = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    x = _mm256_add_epi32(x, du8);
    y = _mm256_add_epi32(y, dv8);
    __m256i result[2];
    for (int group = 0; group < 2; ++group) {
      const __m256i top = SideBySideTaps<ForceAlpha>(base, offsets + 4 * group, 0);
      const __m256i bottom = SideBySideTaps<ForceAlpha>(base, offsets + 4 * group, below);
      __m256i sums[2];
      for (int half = 0; half < 2; ++half) {
        const __m256i pick = half == 0 ? lowPixels[group] : highPixels[group];
        const __m256i t = half == 0 ? _mm256_unpacklo_epi8(top, zero) : _mm256_unpackhi_epi8(top, zero);
        const __m256i b = half == 0 ? _mm256_unpacklo_epi8(bottom, zero) : _mm256_unpackhi_epi8(bottom, zero);
        const __m256i down = _mm256_add_epi16(_mm256_mullo_epi16(t, _mm256_permutevar8x32_epi32(upPairs, pick)),
                                              _mm256_mullo_epi16(b, _mm256_permutevar8x32_epi32(downPairs, pick)));
        sums[half] = _mm256_srli_epi32(_mm256_madd_epi16(down, _mm256_permutevar8x32_epi32(across, pick)), 14);
      }
      result[group] = _mm256_packs_epi32(sums[0], sums[1]);  // samples 0 1 | 2 3 of the group
    }
    // Samples come out as (0 1 4 5 | 2 3 6 7); put them in order.
    const __m256i packed = _mm256_packus_epi16(result[0], result[1]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
  }
}

VIZU_AVX2_END

}  // namespace

void NearestInsideSteps(const Surface& s, FixedRowWalk w, int count, int& from, int& to) {
  from = 0, to = count;
  ClipSteps(int64_t{w.u} - 1, w.du, 0, int64_t{s.width} << 16, from, to);
  ClipSteps(int64_t{w.v} - 1, w.dv, 0, int64_t{s.height} << 16, from, to);
}

void SampleRowNearest(const Surface& s, bool opaqueSource, FixedRowWalk w, int count, uint32_t* out) {
  const uint32_t forceAlpha = opaqueSource ? 0xFF000000u : 0;
  for (int i = 0; i < count; ++i) {
    const int32_t x = NearestPixel(w.u), y = NearestPixel(w.v);
    out[i] = x < 0 || y < 0 || x >= s.width || y >= s.height ? 0 : s.Row(y)[x] | forceAlpha;
    w.u += w.du, w.v += w.dv;
  }
}

void SampleRowBilinearPadded(const Surface& s, bool opaqueSource, FixedRowWalk w, int count, uint32_t* out,
                             BlendKernelLevel level) {
  if (count <= 0) return;
  const uint32_t forceAlpha = opaqueSource ? 0xFF000000u : 0;
  if (level == BlendKernelLevel::Best) level = CpuHasAvx2() ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
  if (level == BlendKernelLevel::Avx2 && count >= 8 && s.width >= 2 && s.height >= 2) {
    opaqueSource ? SamplePaddedAvx2<true>(s, w, count, out) : SamplePaddedAvx2<false>(s, w, count, out);
  } else {
    SamplePaddedBaseline(s, forceAlpha, w, count, out);
  }
}

}  // namespace platform
