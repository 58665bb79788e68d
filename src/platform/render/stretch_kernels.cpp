// The stretch loops of stretch_rows.inc for AVX2 and for AVX-512. Both mix
// down the same way (top x (128 - wy) + bottom x wy per channel, in 16-bit
// lanes) and across the same way (each sample's pair of mixed-down
// columns, each channel's two values side by side, one multiply-add with
// (128 - wx, wx) into 32-bit sums, cut by 14 bits); they differ in how a
// block's pairs are fetched.
#include "platform/render/stretch_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/render/simd_lanes.h"

// Vectors cross only between functions built for the same machine.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace platform {
namespace {

// The two source rows under each target row, and the weight of the lower:
// what both machines' samplers keep of the tables, in members that the
// stores into the target cannot alias.
class RowTaps {
 public:
  explicit RowTaps(const StretchTables& t)
      : pixels_(t.source.pixels + t.plan->first),
        stride_(t.source.stride),
        last_(t.source.height - 2),
        top_(t.area.top),
        v0_(t.map->Row(t.area.left, t.area.top).v),
        dv_(int64_t{t.map->Row(t.area.left, t.area.top + 1).v} - v0_) {}

  void At(int y) {
    int row = 0;
    FoldToPair(static_cast<int32_t>(v0_ + (y - top_) * dv_), last_, row, weightDown);
    top = pixels_ + static_cast<ptrdiff_t>(row) * stride_;
    bottom = top + stride_;
  }

  // Row y's, from the first column the pairs cover.
  const uint32_t* top = nullptr;
  const uint32_t* bottom = nullptr;
  int weightDown = 0;

  // Asks for the `rows` rows below the lower one from column `column` on,
  // which the next rows of a stretch that does not shrink read; the
  // addresses may lie past the image, which a prefetch is allowed to name.
  void FetchRowsBelow(int column, int rows) const {
    for (int r = 1; r <= rows; ++r) PrefetchAhead(bottom, (r * stride_ + column) * 4);
  }

  // The source rows that `rows` target rows move down, at least one: what
  // the rows after a band of them read anew.
  int RowsAdvanced(int rows) const {
    return static_cast<int>(std::clamp<int64_t>((rows * dv_ + 0xFFFF) >> 16, 1, rows));
  }

 private:
  const uint32_t* pixels_;
  ptrdiff_t stride_;
  int last_, top_;
  int64_t v0_, dv_;
};

VIZU_AVX2_BEGIN
namespace avx2 {
using Lanes = Avx2Lanes;
#include "platform/render/blend_pixels.inc"

// down = top x (128 - w) + bottom x w, per channel, for `count` source
// pixels (at least two).
void MixDown(const uint32_t* top, const uint32_t* bottom, int count, int weightDown, uint32_t force,
             uint16_t* down) {
  if (count < kPixels) {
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
  for (int i = 0; i < count; i += kPixels) {
    if (i + kPixels > count) i = count - kPixels;  // the last few again: the same values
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

// Each row mixed down whole, then each pair of a block loaded on its own
// (16 bytes, left then right), two pairs to a vector.
class Sampler {
 public:
  static constexpr bool kBanded = false;

  explicit Sampler(StretchTables& t)
      : taps_(t),
        down_(t.down.data()),
        columns_(t.plan->columns.data()),
        weights_(reinterpret_cast<const __m256i*>(t.plan->weights.data())),
        reach_(t.plan->reach),
        force_(t.opaque ? 0xFF000000u : 0) {}

  VIZU_LANE void StartRow(int y) {
    taps_.At(y);
    MixDown(taps_.top, taps_.bottom, reach_, taps_.weightDown, force_, down_);
  }

  VIZU_LANE V Block(int b) const {
    const __m256i sideBySide = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2,
                                                3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const int32_t* columns = columns_ + static_cast<ptrdiff_t>(b) * kPixels;
    const __m256i* weights = weights_ + static_cast<ptrdiff_t>(b) * 4;
    auto pair = [&](int column) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(down_ + static_cast<ptrdiff_t>(columns[column]) * 4));
    };
    __m256i sums[4];
    for (int k = 0; k < 4; ++k) {
      const __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(k)), pair(k + 4), 1);
      sums[k] = _mm256_srli_epi32(
          _mm256_madd_epi16(_mm256_shuffle_epi8(pairs, sideBySide), _mm256_loadu_si256(weights + k)), 14);
    }
    // (0 1 | 4 5) and (2 3 | 6 7), then bytes 0 1 2 3 | 4 5 6 7.
    return _mm256_packus_epi16(_mm256_packs_epi32(sums[0], sums[1]), _mm256_packs_epi32(sums[2], sums[3]));
  }

 private:
  RowTaps taps_;
  uint16_t* down_;
  const int32_t* columns_;
  const __m256i* weights_;
  int reach_;
  uint32_t force_;
};

#include "platform/render/stretch_rows.inc"
}  // namespace avx2
VIZU_AVX2_END

VIZU_AVX512_BEGIN
namespace avx512 {
using Lanes = Avx512Lanes;
#include "platform/render/blend_pixels.inc"

// Sixteen source pixels mixed down (those of `part`, the rest read as 0),
// in order: the first eight's channels, then the last eight's.
VIZU_LANE void MixSixteen(const uint32_t* top, const uint32_t* bottom, __mmask16 part, __m512i force, __m512i up,
                          __m512i dn, __m512i& first, __m512i& second) {
  const __m512i t = _mm512_or_si512(_mm512_maskz_loadu_epi32(part, top), force);
  const __m512i b = _mm512_or_si512(_mm512_maskz_loadu_epi32(part, bottom), force);
  auto mix = [&](__m256i topHalf, __m256i bottomHalf) {
    return _mm512_add_epi16(_mm512_mullo_epi16(_mm512_cvtepu8_epi16(topHalf), up),
                            _mm512_mullo_epi16(_mm512_cvtepu8_epi16(bottomHalf), dn));
  };
  first = mix(_mm512_castsi512_si256(t), _mm512_castsi512_si256(b));
  second = mix(_mm512_extracti64x4_epi64(t, 1), _mm512_extracti64x4_epi64(b, 1));
}

// Blocks whose pairs lie in one window (any stretch that does not shrink
// by much) mix just that window down, in registers, and pick each
// sample's words out of it, asking for the next source rows as they go (the
// hardware's own prefetch does not see them coming in time); such draws go
// in bands of rows, each block's picks and weights spread once for the
// band. Other draws mix each row down whole and load each pair on its own,
// four pairs to a vector.
class Sampler {
 public:
  static constexpr bool kBanded = true;
  static constexpr int kBandRows = 8;

  // One block's columns, spread over the four vectors of its sums.
  struct Columns {
    int window = 0;
    __mmask16 part = 0;  // the window's columns inside the pairs' reach
    __m512i picks[4];    // each pair's words in the window's mixed-down columns
    __m512i weights[4];  // each pair's (128 - wx, wx), once per channel
  };

  explicit Sampler(StretchTables& t)
      : taps_(t),
        down_(t.down.data()),
        columns_(t.plan->columns.data()),
        weights_(reinterpret_cast<const __m512i*>(t.plan->weights.data())),
        windows_(t.plan->windowed ? t.plan->windows.data() : nullptr),
        picks_(reinterpret_cast<const __m512i*>(t.plan->picks.data())),
        reach_(t.plan->reach),
        force_(_mm512_set1_epi32(t.opaque ? static_cast<int>(0xFF000000u) : 0)) {}

  bool Banded() const { return windows_ != nullptr; }

  VIZU_LANE void StartBand(int y, int rows) {
    for (int r = 0; r < rows; ++r) rows_[r] = TapsOf(y + r);
    fetchRows_ = taps_.RowsAdvanced(rows);  // taps_ holds the band's last row
  }

  VIZU_LANE void StartRow(int y) {
    rows_[0] = TapsOf(y);
    fetchRows_ = 1;
    if (windows_) return;
    for (int i = 0; i < reach_; i += kPixels) {
      __m512i first, second;
      const Taps& row = rows_[0];
      MixSixteen(row.top + i, row.bottom + i, Lanes::PartMask(std::min(reach_ - i, kPixels)), force_, row.up, row.dn,
                 first, second);
      uint16_t* to = down_ + static_cast<ptrdiff_t>(i) * 4;  // the row has room for a last whole turn
      _mm512_storeu_si512(to, first);
      _mm512_storeu_si512(to + 32, second);
    }
  }

  // Block b's columns (windowed draws only).
  VIZU_LANE Columns ColumnsOf(int b) const {
    Columns c;
    c.window = windows_[b];
    c.part = Lanes::PartMask(std::min(reach_ - c.window, kPixels));
    taps_.FetchRowsBelow(c.window + 32, fetchRows_);
    // A column's place, (left, left + 4), plus each channel's step.
    const __m512i places = _mm512_loadu_si512(picks_ + b);
    const __m512i channels = _mm512_set4_epi32(0x30003, 0x20002, 0x10001, 0);
    for (int k = 0; k < 4; ++k) c.picks[k] = _mm512_add_epi32(_mm512_permutexvar_epi32(Spread(k), places), channels);
    SpreadWeights(b, c.weights);
    return c;
  }

  // The block of `columns` in row r of the band.
  VIZU_LANE V Sample(const Columns& columns, int r) const {
    const Taps& row = rows_[r];
    __m512i low, high;
    MixSixteen(row.top + columns.window, row.bottom + columns.window, columns.part, force_, row.up, row.dn, low, high);
    __m512i pairs[4];
    for (int k = 0; k < 4; ++k) pairs[k] = _mm512_permutex2var_epi16(low, columns.picks[k], high);
    return Across(pairs, columns.weights);
  }

  VIZU_LANE V Block(int b) const {
    if (windows_) return Sample(ColumnsOf(b), 0);
    const __m512i sideBySide =
        _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15));
    const int32_t* columns = columns_ + static_cast<ptrdiff_t>(b) * kPixels;
    auto pair = [&](int column) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(down_ + static_cast<ptrdiff_t>(columns[column]) * 4));
    };
    __m512i pairs[4], weights[4];
    for (int k = 0; k < 4; ++k) {
      __m512i v = _mm512_castsi128_si512(pair(k));
      v = _mm512_inserti32x4(v, pair(k + 4), 1);
      v = _mm512_inserti32x4(v, pair(k + 8), 2);
      v = _mm512_inserti32x4(v, pair(k + 12), 3);
      pairs[k] = _mm512_shuffle_epi8(v, sideBySide);
    }
    SpreadWeights(b, weights);
    return Across(pairs, weights);
  }

 private:
  // A target row's two source rows and their weights.
  struct Taps {
    const uint32_t* top = nullptr;
    const uint32_t* bottom = nullptr;
    __m512i up, dn;
  };

  VIZU_LANE Taps TapsOf(int y) {
    taps_.At(y);
    return {taps_.top, taps_.bottom, _mm512_set1_epi16(static_cast<int16_t>(128 - taps_.weightDown)),
            _mm512_set1_epi16(static_cast<int16_t>(taps_.weightDown))};
  }

  // Spread(k) puts columns k, k + 4, k + 8 and k + 12 of a block's
  // column-ordered words in the quarters of vector k, each four times
  // (once per channel).
  static VIZU_LANE __m512i Spread(int k) {
    return _mm512_add_epi32(_mm512_setr_epi32(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12),
                            _mm512_set1_epi32(k));
  }

  VIZU_LANE void SpreadWeights(int b, __m512i weights[4]) const {
    const __m512i w = _mm512_loadu_si512(weights_ + b);
    for (int k = 0; k < 4; ++k) weights[k] = _mm512_permutexvar_epi32(Spread(k), w);
  }

  // Each sample's pair of mixed-down columns, weighed across and packed:
  // quarter q of sums[k] holds sample 4q + k; packed, quarter q holds
  // samples 4q .. 4q + 3 in order.
  static VIZU_LANE V Across(const __m512i pairs[4], const __m512i weights[4]) {
    __m512i sums[4];
    for (int k = 0; k < 4; ++k) sums[k] = _mm512_srli_epi32(_mm512_madd_epi16(pairs[k], weights[k]), 14);
    return _mm512_packus_epi16(_mm512_packs_epi32(sums[0], sums[1]), _mm512_packs_epi32(sums[2], sums[3]));
  }

  RowTaps taps_;
  uint16_t* down_;
  const int32_t* columns_;
  const __m512i* weights_;
  const int32_t* windows_;  // null unless every block has a window
  const __m512i* picks_;
  int reach_;
  __m512i force_;
  Taps rows_[kBandRows];
  int fetchRows_ = 1;
};

#include "platform/render/stretch_rows.inc"
}  // namespace avx512
VIZU_AVX512_END

}  // namespace

void SampleStretchedRowAvx2(StretchTables& tables, int y, uint32_t* out) { avx2::SampleRow(tables, y, out); }
void SampleStretchedRowAvx512(StretchTables& tables, int y, uint32_t* out) { avx512::SampleRow(tables, y, out); }

void BlendStretchedRowsAvx2(StretchTables& tables, const Surface& target, const BlendParams& params) {
  avx2::BlendAllRows(tables, target, params);
}
void BlendStretchedRowsAvx512(StretchTables& tables, const Surface& target, const BlendParams& params) {
  avx512::BlendAllRows(tables, target, params);
}

}  // namespace platform
