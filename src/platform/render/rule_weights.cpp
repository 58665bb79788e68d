#include "platform/render/rule_weights.h"

#include <algorithm>

#include "platform/render/kernel_level.h"
#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

// Grey level of a premultiplied pixel.
inline uint32_t GreyOf(uint32_t p) {
  return (77 * ((p >> 16) & 0xFF) + 151 * ((p >> 8) & 0xFF) + 28 * (p & 0xFF) + 128) >> 8;
}

// Bands this narrow keep every numerator below 2^22, where one float
// multiply by 1 / band still finds the quotient exactly (see WeighAvx2).
constexpr int kWidestVectorBand = 4096;

// Eight rule pixels at a time. The grey level comes from one byte-wise
// multiply-add of the pixels (each shifted down by 128 so they fit signed
// bytes, the shift added back after). The weight is (n + 0.5) / band in
// float, cut toward zero: n + 0.5 lies at least 0.5 / band from any whole
// quotient and the float result is within 2^-23 of its own size, so the
// cut lands where the integer division does for |n| < 2^22.
__attribute__((target("avx2"))) void WeighAvx2(const uint32_t* rule, int n, uint32_t* weights, int32_t offset,
                                               int band, int& done) {
  const __m256i factors = _mm256_set1_epi32(0x004D971C);  // 28, 151, 77, 0 as bytes: blue, green, red, alpha
  const __m256i shiftDown = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i back = _mm256_set1_epi32(128 * 256 + 128);  // the shift's share, and the rounding
  const __m256i byte = _mm256_set1_epi32(255), zero = _mm256_setzero_si256();
  const __m256i offsets = _mm256_set1_epi32(offset);
  const __m256 half = _mm256_set1_ps(0.5f), inverse = _mm256_set1_ps(1.0f / static_cast<float>(band));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i p = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule + i)), shiftDown);
    const __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(factors, p), ones);
    const __m256i grey = _mm256_srli_epi32(_mm256_add_epi32(sum, back), 8);
    const __m256i numerator = _mm256_add_epi32(_mm256_mullo_epi32(grey, byte), offsets);
    const __m256 quotient = _mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(numerator), half), inverse);
    const __m256i weight = _mm256_min_epi32(_mm256_max_epi32(_mm256_cvttps_epi32(quotient), zero), byte);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(weights + i), weight);
  }
  done = i;
}

VIZU_AVX512_BEGIN

// The same, sixteen rule pixels at a time.
void WeighAvx512(const uint32_t* rule, int n, uint32_t* weights, int32_t offset, int band, int& done) {
  const __m512i factors = _mm512_set1_epi32(0x004D971C);
  const __m512i shiftDown = _mm512_set1_epi8(static_cast<char>(0x80));
  const __m512i ones = _mm512_set1_epi16(1);
  const __m512i back = _mm512_set1_epi32(128 * 256 + 128);
  const __m512i byte = _mm512_set1_epi32(255), zero = _mm512_setzero_si512();
  const __m512i offsets = _mm512_set1_epi32(offset);
  const __m512 half = _mm512_set1_ps(0.5f), inverse = _mm512_set1_ps(1.0f / static_cast<float>(band));
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m512i p = _mm512_xor_si512(_mm512_loadu_si512(rule + i), shiftDown);
    const __m512i sum = _mm512_madd_epi16(_mm512_maddubs_epi16(factors, p), ones);
    const __m512i grey = _mm512_srli_epi32(_mm512_add_epi32(sum, back), 8);
    const __m512i numerator = _mm512_add_epi32(_mm512_mullo_epi32(grey, byte), offsets);
    const __m512 quotient = _mm512_mul_ps(_mm512_add_ps(_mm512_cvtepi32_ps(numerator), half), inverse);
    const __m512i weight = _mm512_min_epi32(_mm512_max_epi32(_mm512_cvttps_epi32(quotient), zero), byte);
    _mm512_storeu_si512(weights + i, weight);
  }
  done = i;
}

VIZU_AVX512_END


}  // namespace

RuleWeights::RuleWeights(int border, int bandWidth) {
  border = std::clamp(border, 0, 255);
  band_ = std::max(1, bandWidth);
  const int64_t band = band_;
  const int64_t offset = 255 * band - border * (255 + band);
  offset_ = static_cast<int32_t>(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
  for (int grey = 0; grey < 256; ++grey) table_[grey] = static_cast<uint8_t>(std::clamp<int64_t>((grey * 255 + offset) / band, 0, 255));
}

void RuleWeights::Weigh(const uint32_t* rule, int n, uint32_t* weights, BlendKernelLevel level) const {
  int i = 0;
  if (band_ < kWidestVectorBand) {
    level = ChosenKernelLevel(level);
    if (level == BlendKernelLevel::Avx512) WeighAvx512(rule, n, weights, offset_, band_, i);
    if (level != BlendKernelLevel::Baseline) {
      int more = 0;  // the last eight or more pixels of the widest loop's tail
      WeighAvx2(rule + i, n - i, weights + i, offset_, band_, more);
      i += more;
    }
  }
  for (; i < n; ++i) weights[i] = table_[GreyOf(rule[i])];
}

}  // namespace platform
