#include "platform/render/stretch_sampler.h"

#include <immintrin.h>

#include <algorithm>

#include "platform/render/fixed_samplers.h"
#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

constexpr int kBlock = 8;  // target pixels a turn

// A 16.16 coordinate's pair of taps (the first of two neighbours, kept
// inside [0, last]) and the weight of the second, 0..128: past an edge the
// pair sits at the edge with all the weight on the edge pixel, which is
// what repeating the edge gives.
void FoldToPair(int32_t fixed, int last, int& first, int& weight) {
  const int32_t at = fixed - 0x8000;
  const int32_t whole = at >> 16;
  weight = (at >> 9) & 0x7F;
  first = whole;
  if (whole < 0) first = 0, weight = 0;
  if (whole > last) first = last, weight = 128;
}

// Where column c's weights go: blocks of eight columns as four vectors, the
// k-th holding columns k and k + 4 of the block (so the packed results
// come out in order).
size_t WeightSlot(int c) {
  const int block = c / kBlock, k = c % kBlock % 4, half = c % kBlock / 4;
  return static_cast<size_t>((block * 4 + k) * 2 + half) * 8;
}

}  // namespace

void StretchSampler::Prepare(const Surface& source, bool opaqueSource, const FixedMap& map, const PixelRect& area,
                             BlendKernelLevel level) {
  source_ = source;
  opaque_ = opaqueSource;
  map_ = &map;
  area_ = area;
  if (level == BlendKernelLevel::Best) level = CpuHasAvx2() ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
  const int n = area.width();
  columns_.resize(static_cast<size_t>((n + kBlock - 1) / kBlock * kBlock));
  twoPasses_ = level == BlendKernelLevel::Avx2 && map.AxisAligned() && source.width >= 2 && source.height >= 2;
  if (!twoPasses_) return;
  weights_.resize(columns_.size() * 8);
  const FixedRowWalk walk = map.Row(area.left, area.top);
  int lowest = source.width, highest = 0;
  for (size_t c = 0; c < columns_.size(); ++c) {
    // Columns past the row's end repeat its last one.
    const int64_t step = std::min<int64_t>(static_cast<int64_t>(c), n - 1);
    int first = 0, weight = 0;
    FoldToPair(static_cast<int32_t>(walk.u + step * walk.du), source.width - 2, first, weight);
    columns_[c] = first;
    lowest = std::min(lowest, first), highest = std::max(highest, first);
    int16_t* w = &weights_[WeightSlot(static_cast<int>(c))];
    for (int i = 0; i < 8; i += 2) w[i] = static_cast<int16_t>(128 - weight), w[i + 1] = static_cast<int16_t>(weight);
  }
  for (int32_t& c : columns_) c -= lowest;
  first_ = lowest;
  reach_ = highest + 2 - lowest;  // each pair's second tap too
  down_.resize(static_cast<size_t>(reach_) * 4);
}

void StretchSampler::SampleRow(int y, uint32_t* out) {
  const FixedRowWalk walk = map_->Row(area_.left, y);
  if (!twoPasses_) {
    SampleRowBilinearPadded(source_, opaque_, walk, area_.width(), out, BlendKernelLevel::Baseline);
    return;
  }
  int top = 0, weightDown = 0;
  FoldToPair(walk.v, source_.height - 2, top, weightDown);
  MixDown(source_.Row(top) + first_, source_.Row(top + 1) + first_, reach_, weightDown);
  MixAcross(out);
}

VIZU_AVX2_BEGIN

// down_ = top x (128 - w) + bottom x w, per channel, for `count` pixels.
void StretchSampler::MixDown(const uint32_t* top, const uint32_t* bottom, int count, int weightDown) {
  const uint32_t force = opaque_ ? 0xFF000000u : 0;
  uint16_t* down = down_.data();
  if (count < kBlock) {
    for (int i = 0; i < count; ++i) {
      const uint32_t t = top[i] | force, b = bottom[i] | force;
      for (int c = 0; c < 4; ++c) {
        down[i * 4 + c] =
            static_cast<uint16_t>(((t >> (8 * c)) & 0xFF) * (128 - weightDown) + ((b >> (8 * c)) & 0xFF) * weightDown);
      }
    }
    return;
  }
  const __m256i forceAlpha = _mm256_set1_epi32(static_cast<int>(force)), zero = _mm256_setzero_si256();
  const __m256i up = _mm256_set1_epi16(static_cast<int16_t>(128 - weightDown));
  const __m256i dn = _mm256_set1_epi16(static_cast<int16_t>(weightDown));
  for (int i = 0; i < count; i += kBlock) {
    if (i + kBlock > count) i = count - kBlock;  // the last few again: the same values
    const __m256i t = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i)), forceAlpha);
    const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i)), forceAlpha);
    // Pixels 0 1 | 4 5 and 2 3 | 6 7 of the eight.
    const __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), up),
                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), dn));
    const __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), up),
                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), dn));
    __m256i* to = reinterpret_cast<__m256i*>(down + static_cast<ptrdiff_t>(i) * 4);
    _mm256_storeu_si256(to, _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(low, high, 0x31));
  }
}

// Each target pixel: its pair of mixed-down columns (16 bytes, left then
// right), channels put side by side, one multiply-add with the weights
// across into 32-bit sums, cut by 14 bits.
void StretchSampler::MixAcross(uint32_t* out) const {
  const __m256i sideBySide = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                              10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const uint16_t* down = down_.data();
  const int32_t* columns = columns_.data();
  const __m256i* weights = reinterpret_cast<const __m256i*>(weights_.data());
  auto pair = [&](int column) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + static_cast<ptrdiff_t>(columns[column]) * 4));
  };
  const int n = static_cast<int>(columns_.size());
  for (int c = 0; c < n; c += kBlock, weights += 4) {
    __m256i sums[4];
    for (int k = 0; k < 4; ++k) {
      const __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(c + k)), pair(c + k + 4), 1);
      sums[k] = _mm256_srli_epi32(
          _mm256_madd_epi16(_mm256_shuffle_epi8(pairs, sideBySide), _mm256_loadu_si256(weights + k)), 14);
    }
    // (0 1 | 4 5) and (2 3 | 6 7), then bytes 0 1 2 3 | 4 5 6 7.
    const __m256i packed = _mm256_packus_epi16(_mm256_packs_epi32(sums[0], sums[1]),
                                               _mm256_packs_epi32(sums[2], sums[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c), packed);
  }
}

VIZU_AVX2_END

}  // namespace platform
