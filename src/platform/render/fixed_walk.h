#pragma once
// Where a resampling draw reads its source, in the 16.16 fixed point that
// pixman works in: the target-to-source map turned into fixed point the way
// our pixman draws set it, and the source point of each target pixel centre
// taken from it as pixman takes it. Our own sampling loops walk these
// points, so they read exactly the pixels (and weights) pixman would.
#include <cstdint>
#include <optional>

#include "platform/render/affine.h"
#include "platform/render/surface.h"

namespace platform {

// The 16.16 source point of one target pixel centre, and the step to the
// next pixel of the row.
struct FixedRowWalk {
  int32_t u = 0, v = 0, du = 0, dv = 0;
};

// The map's six entries in 16.16 fixed point, as a pixman transform holds
// them (row-major: xx xy tx / yx yy ty), each held to what 16.16 holds.
void FixedEntries(const Affine& m, int32_t out[2][3]);

// The fixed-point walk over the pixels of one draw's target area.
class FixedMap {
 public:
  // The walk pixman takes for a draw of `area` whose transform is
  // `targetToSource` moved to the area's corner; nullopt when some source
  // point of the area would not fit well within 32 bits (such draws are
  // left to pixman).
  static std::optional<FixedMap> Of(const Affine& targetToSource, const PixelRect& area);

  // Target row y (inside the area) from column x (inside it too).
  FixedRowWalk Row(int x, int y) const;

  // True when a row's source points keep one v and a column's one u (the
  // map only scales, flips and moves).
  bool AxisAligned() const { return entries_[0][1] == 0 && entries_[1][0] == 0; }

 private:
  PixelRect area_;
  int32_t u0_ = 0, v0_ = 0;  // the area's top-left pixel centre
  int32_t entries_[2][3] = {};
};

// The steps i (from 0) where lo <= a + b * i < hi, clipped to [from, to);
// from >= to afterwards when there are none.
void ClipSteps(int64_t a, int64_t b, int64_t lo, int64_t hi, int& from, int& to);

}  // namespace platform
