#include "platform/render/affine_sampler.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/render/fixed_walk.h"
#include "platform/render/kernel_level.h"
#include "platform/render/side_by_side_taps.h"
#include "platform/render/turned_rows.h"

// Vectors cross only between functions built for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace platform {
namespace {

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

// The left and right taps of four samples (8 bytes each, at base +
// offset[k] + row), bytes shifted down by 128 and each channel's left and
// right side by side.
template <bool ForceAlpha>
__attribute__((target("avx2"), always_inline)) inline __m256i TapPairs(const uint32_t* base, const int32_t* offset,
                                                                        ptrdiff_t row) {
  // The byte shuffle and the flip of each byte's top bit commute.
  return _mm256_xor_si256(SideBySideTaps<ForceAlpha>(base, offset, row), _mm256_set1_epi8(static_cast<char>(0x80)));
}

// Samples whose four taps all lie inside the source, eight at a time;
// there must be at least eight. Each tap pair (left and right neighbour,
// 8 bytes) is one load; the pairs are mixed across with one byte
// multiply-add per four samples (the bytes shifted down by 128 so they fit
// signed bytes, and the shift's share added back), then down in 16-bit
// lanes as 128 top + wy (bottom - top): the same sums as SampleOne, so the
// same results.
template <bool ForceAlpha>
__attribute__((target("avx2"))) void SampleInsideAvx2(const Surface& s, RowWalk w, int count, uint32_t* out) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i du8 = _mm256_set1_epi32(w.du * 8), dv8 = _mm256_set1_epi32(w.dv * 8);
  __m256i u = _mm256_add_epi32(_mm256_set1_epi32(w.u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(w.du)));
  __m256i v = _mm256_add_epi32(_mm256_set1_epi32(w.v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(w.dv)));
  const __m256i half = _mm256_set1_epi32(0x8000), low7 = _mm256_set1_epi32(0x7F), full = _mm256_set1_epi32(128);
  const __m256i stride = _mm256_set1_epi32(s.stride);
  const __m256i back = _mm256_set1_epi16(128 * 128 + 64);  // the shift's share, and the rounding
  const __m256i round = _mm256_set1_epi16(64);
  const __m256i firstFour = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3), lastFour = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  const uint32_t* base = s.pixels;
  const ptrdiff_t below = s.stride;
  alignas(32) int32_t offsets[8];
  for (int i = 0; i < count; i += 8) {
    if (i + 8 > count) {
      // The last few: the final eight again, overlapping samples already
      // written with the same values.
      i = count - 8;
      u = _mm256_add_epi32(_mm256_set1_epi32(w.u + w.du * i), _mm256_mullo_epi32(lane, _mm256_set1_epi32(w.du)));
      v = _mm256_add_epi32(_mm256_set1_epi32(w.v + w.dv * i), _mm256_mullo_epi32(lane, _mm256_set1_epi32(w.dv)));
    }
    const __m256i x = _mm256_sub_epi32(u, half), y = _mm256_sub_epi32(v, half);
    const __m256i x0 = _mm256_srai_epi32(x, 16), y0 = _mm256_srai_epi32(y, 16);
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), _mm256_add_epi32(_mm256_mullo_epi32(y0, stride), x0));
    __asm__("" : "+m"(offsets));  // read back from memory, not lane by lane
    // Weights: (128 - wx, wx) as bytes, twice per 32-bit lane; wy in both
    // 16-bit halves.
    const __m256i wx = _mm256_and_si256(_mm256_srai_epi32(x, 9), low7);
    const __m256i wy = _mm256_and_si256(_mm256_srai_epi32(y, 9), low7);
    __m256i across = _mm256_or_si256(_mm256_sub_epi32(full, wx), _mm256_slli_epi32(wx, 8));
    across = _mm256_or_si256(across, _mm256_slli_epi32(across, 16));
    const __m256i down = _mm256_or_si256(wy, _mm256_slli_epi32(wy, 16));
    u = _mm256_add_epi32(u, du8);
    v = _mm256_add_epi32(v, dv8);
    __m256i result[2];
    for (int group = 0; group < 2; ++group) {
      const int32_t* o = offsets + 4 * group;
      const __m256i weightsAcross = _mm256_permutevar8x32_epi32(across, group == 0 ? firstFour : lastFour);
      const __m256i weightsDown = _mm256_permutevar8x32_epi32(down, group == 0 ? firstFour : lastFour);
      const __m256i top = _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(weightsAcross, TapPairs<ForceAlpha>(base, o, 0)), back), 7);
      const __m256i bottom =
          _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(weightsAcross, TapPairs<ForceAlpha>(base, o, below)), back), 7);
      const __m256i mixed = _mm256_add_epi16(_mm256_slli_epi16(top, 7),
                                             _mm256_mullo_epi16(_mm256_sub_epi16(bottom, top), weightsDown));
      result[group] = _mm256_srli_epi16(_mm256_add_epi16(mixed, round), 7);
    }
    // Pairs of samples come out as (0 1, 4 5 | 2 3, 6 7); put them in order.
    const __m256i packed = _mm256_packus_epi16(result[0], result[1]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
  }
}

// The samples of a row whose taps all lie inside go through the vector
// loop; the few at either end whose taps reach past the source one by one.
__attribute__((target("avx2"))) void SampleRowAvx2(const Surface& s, uint32_t forceAlpha, RowWalk w, int count,
                                                   uint32_t* out) {
  int from = 0, to = count;
  ClipSteps(int64_t{w.u} - 0x8000, w.du, 0, int64_t{s.width - 1} << 16, from, to);
  ClipSteps(int64_t{w.v} - 0x8000, w.dv, 0, int64_t{s.height - 1} << 16, from, to);
  if (to - from < 8) {
    SampleRowBaseline(s, forceAlpha, w, count, out);
    return;
  }
  SampleRowBaseline(s, forceAlpha, w, from, out);
  const RowWalk inside{w.u + w.du * from, w.v + w.dv * from, w.du, w.dv};
  forceAlpha ? SampleInsideAvx2<true>(s, inside, to - from, out + from)
             : SampleInsideAvx2<false>(s, inside, to - from, out + from);
  const RowWalk after{w.u + w.du * to, w.v + w.dv * to, w.du, w.dv};
  SampleRowBaseline(s, forceAlpha, after, count - to, out + to);
}

VIZU_AVX512_BEGIN
namespace avx512 {
using Lanes = Avx512Lanes;
#include "platform/render/blend_pixels.inc"
#include "platform/render/blend_samples.inc"

// Sixteen samples at a time through AVX-512; needs a source at least two
// pixels wide. Each sample's top and bottom tap pairs (left and right
// neighbour, 8 bytes) are read one by one through the load ports and put
// together eight to a vector, which on some CPUs beats gathering them. The
// lanes hold the samples of a block in the order 0 1 4 5 8 9 12 13, 2 3 6 7
// 10 11 14 15, so that the two halves, packed, come out in row order.
//
// The sums are SampleOne's, reached in fewer steps. Across, one byte
// multiply-add per tap pair with the weights negated, (wx - 128, -wx), so
// that both fit signed bytes while the pixels stay unsigned; it gives
// -(left (128 - wx) + right wx), and a rounding high multiply by -256 turns
// that into (left (128 - wx) + right wx + 64) >> 7. Down, top + ((bottom -
// top) wy + 64) >> 7, which is (top (128 - wy) + bottom wy + 64) >> 7 as
// 128 top divides by 128 exactly: again one rounding high multiply, by
// wy * 256.
class TurnedBlocks {
 public:
  TurnedBlocks(const Surface& s, RowWalk w)
      : base_(s.pixels),
        below_(s.height >= 2 ? s.pixels + s.stride : s.pixels),  // read only when a row below exists
        order_(_mm512_setr_epi32(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15)),
        x_(_mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(w.u) - 0x8000u)),
                            _mm512_mullo_epi32(order_, _mm512_set1_epi32(w.du)))),
        y_(_mm512_add_epi32(_mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(w.v) - 0x8000u)),
                            _mm512_mullo_epi32(order_, _mm512_set1_epi32(w.dv)))),
        du16_(_mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(w.du) << 4))),
        dv16_(_mm512_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(w.dv) << 4))),
        width_(_mm512_set1_epi32(s.width)),
        height_(_mm512_set1_epi32(s.height)),
        lastPair_(_mm512_set1_epi32(s.width - 2)),
        lastColumn_(_mm512_set1_epi32(s.width - 1)),
        lastRow_(_mm512_set1_epi32(s.height - 1)),
        stride_(_mm512_set1_epi32(s.stride)) {}

  // What the next sixteen samples are made of: their tap pairs, top and
  // bottom for each half of the block, and their weights.
  struct Taps {
    __m512i upperFirst, lowerFirst, upperSecond, lowerSecond, across, down;
    __mmask16 opaque;  // the samples whose alpha is 255 once mixed (forced alpha only)
  };

  // The taps of the next sixteen samples (row order), of which the first
  // `wanted` are wanted.
  template <bool ForceAlpha>
  VIZU_LANE Taps Fetch(int wanted) {
    const __m512i x0 = _mm512_srai_epi32(x_, 16), y0 = _mm512_srai_epi32(y_, 16);
    // Per sample, in the low 16 bits of its lane: the weights across as
    // the byte pair (wx - 128, -wx), and wy * 256.
    const __m512i wx = _mm512_and_si512(_mm512_srli_epi32(x_, 9), _mm512_set1_epi32(0x7F));
    const __m512i across = _mm512_add_epi16(_mm512_mullo_epi16(wx, _mm512_set1_epi16(-255)), _mm512_set1_epi16(128));
    const __m512i down = _mm512_and_si512(_mm512_srli_epi32(y_, 1), _mm512_set1_epi32(0x7F00));
    x_ = _mm512_add_epi32(x_, du16_);
    y_ = _mm512_add_epi32(y_, dv16_);
    alignas(64) int32_t top[16], bottom[16];
    const __mmask16 inside = _mm512_cmple_epu32_mask(x0, lastPair_) & _mm512_cmplt_epu32_mask(y0, lastRow_);
    if (wanted >= 16 && inside == 0xFFFF) {
      // Every tap inside: the bottom pairs lie a row below the top ones.
      _mm512_store_si512(top, _mm512_add_epi32(_mm512_mullo_epi32(y0, stride_), x0));
      __asm__("" : "+m"(top));  // read back from memory, not lane by lane
      // With alpha forced, every tap here has alpha 255, and so has every
      // sample: Mix sets it once, after mixing.
      return {Pairs(base_, top), Pairs(below_, top), Pairs(base_, top + 8), Pairs(below_, top + 8), across, down,
              0xFFFF};
    }
    // Some taps outside: every pair is read from within the source (moved
    // inward by a pixel at the left and right edges, its row held to the
    // source) and then what lies outside is cleared. A pair that was moved
    // inward is moved back over, the pixel past the edge becoming 0; a pair
    // whose row lies outside becomes 0.
    const __m512i one = _mm512_set1_epi32(1), zero = _mm512_setzero_si512();
    const __mmask16 lanes = _mm512_cmplt_epi32_mask(order_, _mm512_set1_epi32(wanted));
    const __mmask16 inX = _mm512_mask_cmple_epu32_mask(lanes, _mm512_add_epi32(x0, one), width_);
    const __mmask16 readTop = _mm512_mask_cmplt_epu32_mask(inX, y0, height_);
    const __mmask16 readBottom = _mm512_mask_cmplt_epu32_mask(inX, _mm512_add_epi32(y0, one), height_);
    const __mmask16 leftOut = _mm512_mask_cmpeq_epi32_mask(inX, x0, _mm512_set1_epi32(-1));
    const __mmask16 rightOut = _mm512_mask_cmpeq_epi32_mask(inX, x0, lastColumn_);
    const __m512i pairX = _mm512_min_epi32(_mm512_max_epi32(x0, zero), lastPair_);
    auto rowStart = [&](__m512i row) {
      return _mm512_mullo_epi32(_mm512_min_epi32(_mm512_max_epi32(row, zero), lastRow_), stride_);
    };
    _mm512_store_si512(top, _mm512_add_epi32(rowStart(y0), pairX));
    _mm512_store_si512(bottom, _mm512_add_epi32(rowStart(_mm512_add_epi32(y0, one)), pairX));
    __asm__("" : "+m"(top), "+m"(bottom));
    auto edged = [&](__m512i p, __mmask16 read, int half) {
      const __mmask8 r = static_cast<__mmask8>(read >> (8 * half));
      p = _mm512_maskz_mov_epi64(r, p);
      if constexpr (ForceAlpha) {
        p = _mm512_mask_or_epi64(p, r, p, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
      }
      p = _mm512_mask_slli_epi64(p, static_cast<__mmask8>(leftOut >> (8 * half)), p, 32);
      return _mm512_mask_srli_epi64(p, static_cast<__mmask8>(rightOut >> (8 * half)), p, 32);
    };
    return {edged(Pairs(base_, top), readTop, 0), edged(Pairs(base_, bottom), readBottom, 0),
            edged(Pairs(base_, top + 8), readTop, 1), edged(Pairs(base_, bottom + 8), readBottom, 1), across, down,
            0};
  }

  // The sixteen samples, each channel in a 16-bit lane: in `first` the
  // samples 0 1 4 5 8 9 12 13 (two to each 128-bit quarter), in `second` the
  // others, as Lanes::WidenLow and WidenHigh would give them from Mix's
  // bytes. Alpha is not forced: for blocks of forced alpha only when their
  // taps do not all lie inside (opaque 0).
  static VIZU_LANE void MixWide(const Taps& t, __m512i& first, __m512i& second) {
    first = MixHalf(t.upperFirst, t.lowerFirst, t.across, t.down, 0);
    second = MixHalf(t.upperSecond, t.lowerSecond, t.across, t.down, 1);
  }

  // The sixteen samples from their taps, in row order.
  template <bool ForceAlpha>
  static VIZU_LANE __m512i Mix(const Taps& t) {
    const __m512i mixed = Mix(t.upperFirst, t.lowerFirst, t.upperSecond, t.lowerSecond, t.across, t.down);
    if constexpr (!ForceAlpha) return mixed;
    return _mm512_mask_or_epi32(mixed, t.opaque, mixed, _mm512_set1_epi32(static_cast<int>(0xFF000000u)));
  }

 private:
  // Eight tap pairs, 8 bytes each at rows + at[k]. The offsets, never
  // negative, are read two at a time and split with zero extensions; the
  // second pair of each two is loaded into the top half of the first's
  // vector.
  static VIZU_LANE __m512i Pairs(const uint32_t* rows, const int32_t* at) {
    auto two = [&](int k) {
      uint64_t both;
      std::memcpy(&both, at + k, sizeof both);
      const uint64_t first = static_cast<uint32_t>(both), second = both >> 32;
      const __m128d low = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + first)));
      return _mm_castpd_si128(_mm_loadh_pd(low, reinterpret_cast<const double*>(rows + second)));
    };
    const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(2), 1);
    const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(two(4)), two(6), 1);
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
  }

  // The sixteen samples from their tap pairs (top and bottom, each half of
  // the block) and their weights.
  static VIZU_LANE __m512i Mix(__m512i upperFirst, __m512i lowerFirst, __m512i upperSecond, __m512i lowerSecond,
                               __m512i across, __m512i down) {
    return _mm512_packus_epi16(MixHalf(upperFirst, lowerFirst, across, down, 0),
                               MixHalf(upperSecond, lowerSecond, across, down, 1));
  }

  // Eight samples, one half of the block (0: samples 0 1 4 5 8 9 12 13, 1:
  // the others), from their tap pairs; each channel in a 16-bit lane.
  static VIZU_LANE __m512i MixHalf(__m512i upperPairs, __m512i lowerPairs, __m512i across, __m512i down, int half) {
    // Each channel's left and right byte side by side.
    const __m512i sideBySide = _mm512_setr4_epi32(0x05010400, 0x07030602, 0x0D090C08, 0x0F0B0E0A);
    // Each sample's low 16 bits spread over the four channels of its lane.
    const __m512i firstHalf = _mm512_set_epi16(14, 14, 14, 14, 12, 12, 12, 12, 10, 10, 10, 10, 8, 8, 8, 8, 6, 6, 6, 6,
                                               4, 4, 4, 4, 2, 2, 2, 2, 0, 0, 0, 0);
    const __m512i spread = _mm512_add_epi16(firstHalf, _mm512_set1_epi16(static_cast<int16_t>(16 * half)));
    const __m512i roundAcross = _mm512_set1_epi16(-256);
    const __m512i weightsAcross = _mm512_permutexvar_epi16(spread, across);
    const __m512i weightsDown = _mm512_permutexvar_epi16(spread, down);
    const __m512i upper = _mm512_mulhrs_epi16(
        _mm512_maddubs_epi16(_mm512_shuffle_epi8(upperPairs, sideBySide), weightsAcross), roundAcross);
    const __m512i lower = _mm512_mulhrs_epi16(
        _mm512_maddubs_epi16(_mm512_shuffle_epi8(lowerPairs, sideBySide), weightsAcross), roundAcross);
    return _mm512_add_epi16(upper, _mm512_mulhrs_epi16(_mm512_sub_epi16(lower, upper), weightsDown));
  }

  const uint32_t* base_;
  const uint32_t* below_;
  __m512i order_, x_, y_, du16_, dv16_;
  __m512i width_, height_, lastPair_, lastColumn_, lastRow_, stride_;
};

// The row in blocks of sixteen, each finding for itself whether all its
// taps lie inside the source, and each blended into dst while it is still
// in registers (Blend::Pixels, the very arithmetic of the blend rows).
template <typename Blend, bool ForceAlpha>
void BlendRowBlocks(const Surface& s, RowWalk w, int count, uint32_t* dst, const Constants& shared) {
  const Constants k = shared;  // a copy the stores cannot alias
  TurnedBlocks blocks(s, w);
  // Each block's taps are fetched a turn ahead of its mix and blend, so
  // that their loads are under way while the block before is worked on.
  // No test for blocks that would change nothing: it would wait for the
  // samples, and a wrong guess costs more than the blend it saves.
  TurnedBlocks::Taps taps = blocks.Fetch<ForceAlpha>(count);
  int i = 0;
  for (; i + kPixels < count; i += kPixels) {
    const TurnedBlocks::Taps next = blocks.Fetch<ForceAlpha>(count - i - kPixels);
    // Samples known to be opaque (alpha forced, every tap inside) simply
    // replace the target's pixels where the blend lets them: known from
    // where the block reads, so the test does not wait for the samples.
    if (Blend::kOpaqueReplaces && ForceAlpha && taps.opaque == 0xFFFF) {
      Lanes::Store(dst + i, TurnedBlocks::Mix<ForceAlpha>(taps));
    } else if constexpr (Blend::kOpaqueReplaces) {
      // Plain source over: the samples' 16-bit channels go into the blend
      // as they come out of the mix, with no packing and widening between.
      __m512i first, second;
      TurnedBlocks::MixWide(taps, first, second);
      const V d = Lanes::Load(dst + i);
      Lanes::Store(dst + i, Lanes::Narrow(Over(first, Lanes::WidenLow(d)), Over(second, Lanes::WidenHigh(d))));
    } else {
      Lanes::Store(dst + i, Blend::Pixels(Lanes::Load(dst + i), TurnedBlocks::Mix<ForceAlpha>(taps), k));
    }
    taps = next;
  }
  const int left = count - i;
  Lanes::StorePart(dst + i, left, Blend::Pixels(Lanes::LoadPart(dst + i, left), TurnedBlocks::Mix<ForceAlpha>(taps), k));
}

void SampleRow(const Surface& s, bool opaqueSource, RowWalk w, int count, uint32_t* out) {
  opaqueSource ? BlendRowBlocks<CopySamples, true>(s, w, count, out, Constants{})
               : BlendRowBlocks<CopySamples, false>(s, w, count, out, Constants{});
}

void BlendRows(const BlendParams& params, const Surface& s, bool opaqueSource, const TurnedRows& rows) {
  const Constants k = ConstantsOf(params);
  ForBlend(params, [&](auto blend) {
    using Blend = decltype(blend);
    if (opaqueSource) {
      rows.ForEachByEights([&](const TurnedRow& r) { BlendRowBlocks<Blend, true>(s, r.walk, r.count, r.dst, k); });
    } else {
      rows.ForEachByEights([&](const TurnedRow& r) { BlendRowBlocks<Blend, false>(s, r.walk, r.count, r.dst, k); });
    }
  });
}

}  // namespace avx512
VIZU_AVX512_END

// Row samples from a walk, by the build named.
void SampleWalk(const Surface& source, bool opaqueSource, RowWalk walk, int count, uint32_t* out,
                BlendKernelLevel level) {
  const uint32_t forceAlpha = opaqueSource ? 0xFF000000u : 0;
  if (level == BlendKernelLevel::Avx512 && source.width >= 2) {
    avx512::SampleRow(source, opaqueSource, walk, count, out);
  } else if (level != BlendKernelLevel::Baseline) {
    SampleRowAvx2(source, forceAlpha, walk, count, out);
  } else {
    SampleRowBaseline(source, forceAlpha, walk, count, out);
  }
}

}  // namespace

void SampleRowBilinear(const Surface& source, bool opaqueSource, const Affine& targetToSource, int y, int left,
                       int count, uint32_t* out, BlendKernelLevel level) {
  if (count <= 0) return;
  SampleWalk(source, opaqueSource, WalkFrom(targetToSource, StepsOf(targetToSource), y, left), count, out,
             ChosenKernelLevel(level));
}

void BlendTurnedBilinear(const BlendParams& params, const Surface& source, bool opaqueSource,
                         const Affine& targetToSource, const Surface& target, const PixelRect& area, uint32_t* scratch,
                         BlendKernelLevel level) {
  BlendParams blend = params;
  blend.opaqueSource = false;  // the samples' alpha carries the fade at the edges
  const TurnedRows rows(targetToSource, source, target, area);
  level = ChosenKernelLevel(level);
  if (level == BlendKernelLevel::Avx512 && source.width >= 2) {
    avx512::BlendRows(blend, source, opaqueSource, rows);
    return;
  }
  rows.ForEach([&](const TurnedRow& r) {
    SampleWalk(source, opaqueSource, r.walk, r.count, scratch, level);
    BlendRow(blend, r.dst, scratch, r.count, level);
  });
}

}  // namespace platform
