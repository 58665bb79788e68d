#include "platform/render/turned_rows.h"

#include <immintrin.h>

#include <cmath>

#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

// std::lround (halves away from zero) without a library call per row: the
// part after the point, taken off exactly, decides.
inline long RoundToNearest(double x) {
  if (!(std::fabs(x) < 0x1p62)) return std::lround(x);
  const long whole = static_cast<long>(x);
  const double rest = x - static_cast<double>(whole);
  return whole + (rest >= 0.5) - (rest <= -0.5);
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

RowWalk StepsOf(const Affine& m) {
  return {0, 0, static_cast<int32_t>(RoundToNearest(m.xx * 65536.0)),
          static_cast<int32_t>(RoundToNearest(m.yx * 65536.0))};
}

RowWalk WalkFrom(const Affine& m, const RowWalk& steps, int y, int left) {
  const double cx = left + 0.5, cy = y + 0.5;
  return {static_cast<int32_t>(RoundToNearest((m.xx * cx + m.xy * cy + m.tx) * 65536.0)),
          static_cast<int32_t>(RoundToNearest((m.yx * cx + m.yy * cy + m.ty) * 65536.0)), steps.du, steps.dv};
}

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

TurnedRow TurnedRows::At(int y) const {
  int left = 0, right = 0;
  if (!SourceReachInRow(map_, sourceWidth_, sourceHeight_, y, left, right)) return {};
  left = std::max(left, area_.left), right = std::min(right, area_.right);
  if (left >= right) return {};
  return {target_.Row(y) + left, right - left, WalkFrom(map_, steps_, y, left)};
}

VIZU_AVX512_BEGIN
namespace {

// a * b, rounded on its own: the compiler may not fuse it into the add that
// follows, as the scalar code it must match cannot.
VIZU_LANE __m512d Product(__m512d a, __m512d b) {
  __m512d p = _mm512_mul_pd(a, b);
  __asm__("" : "+v"(p));
  return p;
}

}  // namespace

// SourceReachInRow, the clip to the area and WalkFrom for eight rows at
// once: the same operations in the same order on doubles (each rounded as
// the scalar one is, none fused), so the same rows. A map whose rows run
// parallel to an axis of the source, and walks too far out for 32 bits
// before rounding, take At's own path.
void TurnedRows::EightAt(int y, TurnedRow* rows) const {
  if (map_.xx == 0 || map_.yx == 0) {
    for (int i = 0; i < kEight; ++i) rows[i] = y + i < area_.bottom ? At(y + i) : TurnedRow{};
    return;
  }
  const __m512d half = _mm512_set1_pd(0.5), limit = _mm512_set1_pd(1.0e9);
  const __m512d cy = _mm512_add_pd(
      _mm512_cvtepi32_pd(_mm256_add_epi32(_mm256_set1_epi32(y), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))), half);
  __m512d from = _mm512_set1_pd(-1.0e9), to = limit;
  // Between(a, along * cy + offset, -1, size + 1, from, to); with the
  // operands in this order the vector min and max pick as std::min and
  // std::max do.
  auto between = [&](double a, double along, double offset, int size) {
    const __m512d b = _mm512_add_pd(Product(_mm512_set1_pd(along), cy), _mm512_set1_pd(offset));
    const __m512d x1 = _mm512_div_pd(_mm512_sub_pd(_mm512_set1_pd(-1.0), b), _mm512_set1_pd(a));
    const __m512d x2 = _mm512_div_pd(_mm512_sub_pd(_mm512_set1_pd(size + 1.0), b), _mm512_set1_pd(a));
    from = _mm512_max_pd(_mm512_min_pd(x2, x1), from);
    to = _mm512_min_pd(_mm512_max_pd(x1, x2), to);
  };
  between(map_.xx, map_.xy, map_.tx, sourceWidth_);
  between(map_.yx, map_.yy, map_.ty, sourceHeight_);
  const __mmask8 reach = _mm512_cmp_pd_mask(from, to, _CMP_LT_OQ) &
                         static_cast<__mmask8>((1u << std::min(kEight, area_.bottom - y)) - 1);
  auto clamped = [&](__m512d x) { return _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_max_pd(x, -limit), limit)); };
  const __m256i left = _mm256_max_epi32(
      clamped(_mm512_roundscale_pd(_mm512_sub_pd(from, half), _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC)),
      _mm256_set1_epi32(area_.left));
  const __m256i right = _mm256_min_epi32(
      clamped(_mm512_add_pd(_mm512_roundscale_pd(_mm512_sub_pd(to, half), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC),
                            _mm512_set1_pd(1.0))),
      _mm256_set1_epi32(area_.right));
  const __mmask8 drawn =
      reach & static_cast<__mmask8>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(right, left))));
  // WalkFrom: (xx cx + xy cy + tx) 65536, rounded half away from zero.
  const __m512d cx = _mm512_add_pd(_mm512_cvtepi32_pd(left), half);
  const __m512d scale = _mm512_set1_pd(65536.0), bound = _mm512_set1_pd(0x1p31), one = _mm512_set1_pd(1.0);
  const __m512d zero = _mm512_setzero_pd();
  __mmask8 inRange = drawn;
  auto fixed = [&](double along, double across, double offset) {
    const __m512d x = _mm512_mul_pd(
        _mm512_add_pd(_mm512_add_pd(Product(_mm512_set1_pd(along), cx), Product(_mm512_set1_pd(across), cy)),
                      _mm512_set1_pd(offset)),
        scale);
    inRange &= _mm512_cmp_pd_mask(_mm512_abs_pd(x), bound, _CMP_LT_OQ);
    const __m256i whole = _mm512_cvttpd_epi32(x);
    const __m512d rest = _mm512_sub_pd(x, _mm512_cvtepi32_pd(whole));
    const __m512d step = _mm512_sub_pd(_mm512_mask_blend_pd(_mm512_cmp_pd_mask(rest, half, _CMP_GE_OQ), zero, one),
                                       _mm512_mask_blend_pd(_mm512_cmp_pd_mask(rest, -half, _CMP_LE_OQ), zero, one));
    return _mm256_add_epi32(whole, _mm512_cvttpd_epi32(step));
  };
  alignas(32) int32_t lefts[kEight], rights[kEight], us[kEight], vs[kEight];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lefts), left);
  _mm256_store_si256(reinterpret_cast<__m256i*>(rights), right);
  _mm256_store_si256(reinterpret_cast<__m256i*>(us), fixed(map_.xx, map_.xy, map_.tx));
  _mm256_store_si256(reinterpret_cast<__m256i*>(vs), fixed(map_.yx, map_.yy, map_.ty));
  for (int i = 0; i < kEight; ++i) {
    if (!(drawn >> i & 1)) {
      rows[i] = {};
      continue;
    }
    const RowWalk walk =
        inRange >> i & 1 ? RowWalk{us[i], vs[i], steps_.du, steps_.dv} : WalkFrom(map_, steps_, y + i, lefts[i]);
    rows[i] = {target_.Row(y + i) + lefts[i], rights[i] - lefts[i], walk};
  }
}
VIZU_AVX512_END

}  // namespace platform
