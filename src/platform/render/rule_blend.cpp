// The rule loop of rule_blend_loop.inc, built for the x86-64 baseline
// (SSE2), for AVX2 and for AVX-512 with byte permutes; the CPU picks one at
// run time. Each build finds the weights its own way, all alike bit for bit.
#include "platform/render/rule_blend.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/render/kernel_level.h"
#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

struct RuleRow {
  uint32_t* dst;
  const uint32_t* src;
  const uint32_t* rule;  // the rule pixel under each source pixel
  int n;
  uint32_t forceAlpha;  // or'ed into every source pixel before it is weighted
};

namespace sse2 {
using Lanes = Sse2Lanes;
#include "platform/render/blend_pixels.inc"
#include "platform/render/rule_blend_loop.inc"

// The weights of four rule pixels looked up one at a time.
struct LookedUpWeights : ByteHalves {
  const RuleWeights& weights;
  explicit LookedUpWeights(const RuleWeights& w) : weights(w) {}
  VIZU_LANE V Of(const uint32_t* rule) const {
    auto both = [&](int k) { return static_cast<int>(weights.Of(rule[k]) * 0x00010001u); };
    return _mm_setr_epi32(both(0), both(1), both(2), both(3));
  }
};

void Run(const BlendParams& p, const RuleRow& r, const RuleWeights& weights) {
  RuleRowAnyMode(p, r, LookedUpWeights(weights));
}
}  // namespace sse2

// Bands this narrow keep every numerator below 2^22, where one float
// multiply by 1 / band still finds the quotient exactly (see FloatWeights).
constexpr int kWidestFloatBand = 4096;

VIZU_AVX2_BEGIN
namespace avx2 {
using Lanes = Avx2Lanes;
#include "platform/render/blend_pixels.inc"
#include "platform/render/rule_blend_loop.inc"

// Eight rule pixels at a time. The grey level comes from one byte-wise
// multiply-add of the pixels (each shifted down by 128 so they fit signed
// bytes, the shift added back after). The weight is (n + 0.5) / band in
// float, n = grey * 255 + offset, cut toward zero: n + 0.5 is exact in
// float, lies at least 0.5 / band from any whole quotient, and the float
// result is within 2^-23 of its own size, so the cut lands where the
// integer division does for |n| < 2^22.
struct FloatWeights : ByteHalves {
  __m256 offsets;  // offset + 0.5
  __m256 inverse;
  explicit FloatWeights(const RuleWeights& weights)
      : offsets(_mm256_set1_ps(static_cast<float>(weights.Offset()) + 0.5f)),
        inverse(_mm256_set1_ps(1.0f / static_cast<float>(weights.Band()))) {}

  VIZU_LANE V Of(const uint32_t* rule) const {
    const __m256i factors = _mm256_set1_epi32(0x004D971C);  // 28, 151, 77, 0 as bytes: blue, green, red, alpha
    const __m256i shiftDown = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i back = _mm256_set1_epi32(128 * 256 + 128);  // the shift's share, and the rounding
    const __m256i p = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rule)), shiftDown);
    const __m256i sum = _mm256_madd_epi16(_mm256_maddubs_epi16(factors, p), _mm256_set1_epi16(1));
    const __m256 grey = _mm256_cvtepi32_ps(_mm256_srli_epi32(_mm256_add_epi32(sum, back), 8));
    const __m256 quotient = _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(grey, _mm256_set1_ps(255.0f)), offsets), inverse);
    const __m256 held = _mm256_min_ps(_mm256_max_ps(quotient, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
    const __m256i weight = _mm256_cvttps_epi32(held);
    return _mm256_or_si256(weight, _mm256_slli_epi32(weight, 16));
  }
};

void Run(const BlendParams& p, const RuleRow& r, const RuleWeights& weights) {
  RuleRowAnyMode(p, r, FloatWeights(weights));
}
}  // namespace avx2
VIZU_AVX2_END

VIZU_AVX512_VBMI_BEGIN
namespace avx512 {
using Lanes = Avx512Lanes;
#include "platform/render/blend_pixels.inc"
#include "platform/render/rule_blend_loop.inc"

// Sixteen rule pixels at a time, the weight looked up by grey level in a
// table of the draw's own 256 weights, held in four registers.
struct TableWeights {
  // The byte halves with byte and word masks: alpha set, and the odd bytes
  // shifted back into place, by the same instruction.
  static VIZU_LANE V Even(V x) { return _mm512_and_si512(x, _mm512_set1_epi32(0x00FF00FF)); }
  static VIZU_LANE V Odd(V x) { return _mm512_srli_epi16(x, 8); }
  static VIZU_LANE V OddOpaque(V x) {
    return _mm512_mask_srli_epi16(_mm512_set1_epi32(0x00FF0000), 0x55555555, x, 8);
  }
  static VIZU_LANE V Join(V even, V odd) {
    const V lowBytesUp = _mm512_set4_epi32(0x0E0E0C0C, 0x0A0A0808, 0x06060404, 0x02020000);  // bytes 0, 0, 2, 2, ...
    return _mm512_mask_shuffle_epi8(even, 0xAAAAAAAAAAAAAAAAull, odd, lowBytesUp);
  }

  // The table indexed by grey level ^ 128 (the form the grey level comes
  // in below): grey levels 128..255 in the first two registers, 0..127 in
  // the last two.
  __m512i table[4];
  explicit TableWeights(const RuleWeights& weights) {
    const uint8_t* byGrey = weights.ByGrey();
    for (int q = 0; q < 4; ++q) table[q] = _mm512_loadu_si512(byGrey + 64 * (q ^ 2));
  }

  VIZU_LANE V Of(const uint32_t* rule) const {
    // The grey level by one byte-wise multiply-add: the colour bytes shifted
    // down by 128 to fit signed bytes, and the alpha byte replaced by 64
    // with a factor of 2, which brings in the rounding. The sum is
    // 77 red + 151 green + 28 blue + 128 - 32768, whose second byte is the
    // grey level with its top bit flipped.
    const V factors = _mm512_set1_epi32(0x024D971C);  // 28, 151, 77, 2 as bytes
    const V colourBytes = _mm512_ternarylogic_epi32(_mm512_loadu_si512(rule), _mm512_set1_epi32(0xFF000000),
                                                    _mm512_set1_epi32(0x40808080), 0x9A);  // (a & ~b) ^ c
    const V sum = _mm512_madd_epi16(_mm512_maddubs_epi16(factors, colourBytes), _mm512_set1_epi16(1));
    // That byte in each pixel's two 16-bit lanes, their high bytes 0.
    const V secondBytes = _mm512_set4_epi32(0xFF0DFF0D, 0xFF09FF09, 0xFF05FF05, 0xFF01FF01);  // bytes 1, none, 1, none, ...
    const V index = _mm512_shuffle_epi8(sum, secondBytes);
    // Indexes of 128 and up (grey levels below 128) read the last two
    // registers; the high bytes read 0 from the first two.
    const V light = _mm512_maskz_permutex2var_epi8(0x5555555555555555ull, table[0], index, table[1]);
    const V dark = _mm512_permutex2var_epi8(table[2], index, table[3]);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), light, dark);
  }
};

void Run(const BlendParams& p, const RuleRow& r, const RuleWeights& weights) {
  RuleRowAnyMode(p, r, TableWeights(weights));
}
}  // namespace avx512
VIZU_AVX512_VBMI_END

}  // namespace

void BlendRuleRow(const BlendParams& params, uint32_t* dst, const uint32_t* src, const uint32_t* rule,
                  const RuleWeights& weights, int n, bool forceOpaque, BlendKernelLevel level) {
  if (n <= 0) return;
  const RuleRow row{dst, src, rule, n, forceOpaque ? 0xFF000000u : 0u};
  level = ChosenKernelLevel(level);
  // Without the byte permutes the AVX-512 level draws with the AVX2 build;
  // bands too wide for its float division, with the baseline's look-ups.
  if (level == BlendKernelLevel::Avx512 && CpuHasAvx512Vbmi()) {
    avx512::Run(params, row, weights);
  } else if (level != BlendKernelLevel::Baseline && weights.Band() < kWidestFloatBand) {
    avx2::Run(params, row, weights);
  } else {
    sse2::Run(params, row, weights);
  }
}

}  // namespace platform
