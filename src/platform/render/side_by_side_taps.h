#pragma once
// The AVX2 load both bilinear samplers share: four samples' left and right
// taps, each channel's two bytes side by side for a multiply-add with the
// weights across.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "platform/render/simd_lanes.h"

namespace platform {

VIZU_AVX2_BEGIN

// Four samples' left and right taps (8 bytes at base + offset[k] + row),
// each channel's left and right bytes side by side.
template <bool ForceAlpha>
VIZU_LANE __m256i SideBySideTaps(const uint32_t* base, const int32_t* offset, ptrdiff_t row) {
  auto pair = [](const uint32_t* p) { return reinterpret_cast<const double*>(p); };
  const __m128d first = _mm_loadh_pd(_mm_load_sd(pair(base + offset[0] + row)), pair(base + offset[1] + row));
  const __m128d second = _mm_loadh_pd(_mm_load_sd(pair(base + offset[2] + row)), pair(base + offset[3] + row));
  __m256i p = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_castpd_si128(first)), _mm_castpd_si128(second), 1);
  if constexpr (ForceAlpha) p = _mm256_or_si256(p, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  const __m256i sideBySide =
      _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10,
                       14, 11, 15);
  return _mm256_shuffle_epi8(p, sideBySide);
}

VIZU_AVX2_END

}  // namespace platform
