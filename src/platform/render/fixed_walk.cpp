#include "platform/render/fixed_walk.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

namespace platform {

void FixedEntries(const Affine& m, int32_t out[2][3]) {
  const double entries[2][3] = {{m.xx, m.xy, m.tx}, {m.yx, m.yy, m.ty}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      // 16.16 holds up to 2^15: an entry past it is held at the end rather
      // than cast out of range (NaN counts as 0).
      const double e = entries[r][c];
      out[r][c] = e == e ? pixman_double_to_fixed(std::clamp(e, -32768.0, 32767.99998)) : 0;
    }
  }
}

std::optional<FixedMap> FixedMap::Of(const Affine& targetToSource, const PixelRect& area) {
  const Affine m = targetToSource.After(Affine::Translate(area.left, area.top));
  // Entries past 2^14 turn into nonsense in 16.16 (and the cast is not
  // defined past 2^15): those draws stay with pixman.
  for (double e : {m.xx, m.xy, m.tx, m.yx, m.yy, m.ty}) {
    if (!(std::fabs(e) < 16384.0)) return std::nullopt;
  }
  FixedMap map;
  map.area_ = area;
  FixedEntries(m, map.entries_);
  pixman_transform_t t{};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) t.matrix[r][c] = map.entries_[r][c];
  }
  t.matrix[2][2] = pixman_fixed_1;
  pixman_vector_t first{{pixman_fixed_1 / 2, pixman_fixed_1 / 2, pixman_fixed_1}};
  if (!pixman_transform_point_3d(&t, &first)) return std::nullopt;
  // Every point of the area, as 64-bit sums: the farthest lie at its
  // corners. Stay well inside 32 bits, so the steps never wrap.
  const int64_t w = area.width(), h = area.height();
  for (int64_t i : {int64_t{0}, w}) {
    for (int64_t j : {int64_t{0}, h}) {
      const int64_t u = first.vector[0] + i * map.entries_[0][0] + j * map.entries_[0][1];
      const int64_t v = first.vector[1] + i * map.entries_[1][0] + j * map.entries_[1][1];
      if (std::llabs(u) >= (int64_t{1} << 30) || std::llabs(v) >= (int64_t{1} << 30)) return std::nullopt;
    }
  }
  map.u0_ = first.vector[0];
  map.v0_ = first.vector[1];
  return map;
}

FixedRowWalk FixedMap::Row(int x, int y) const {
  // Each pixel's point is the first one plus whole steps: the transform of
  // a point whole pixels away differs by exactly the entries times the
  // distance, since the distances are whole numbers in 16.16.
  const int64_t i = x - area_.left, j = y - area_.top;
  return {static_cast<int32_t>(u0_ + i * entries_[0][0] + j * entries_[0][1]),
          static_cast<int32_t>(v0_ + i * entries_[1][0] + j * entries_[1][1]), entries_[0][0], entries_[1][0]};
}

void ClipSteps(int64_t a, int64_t b, int64_t lo, int64_t hi, int& from, int& to) {
  auto floorDiv = [](int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); };
  int64_t first = 0, last = 0;  // inclusive
  if (b == 0) {
    if (a >= lo && a < hi) return;
    to = from;
    return;
  }
  if (b > 0) {
    first = -floorDiv(a - lo, b);  // ceil((lo - a) / b)
    last = floorDiv(hi - 1 - a, b);
  } else {
    first = -floorDiv(hi - 1 - a, -b);  // ceil((a - hi + 1) / -b)
    last = floorDiv(a - lo, -b);
  }
  from = static_cast<int>(std::max<int64_t>(from, first));
  to = static_cast<int>(std::min<int64_t>(to, last + 1));
}

}  // namespace platform
