#pragma once
// The rows of a turned draw: for each target row, the columns whose
// samples reach the source (clipped to the drawn area) and the fixed-point
// walk of their source points. The turned samplers draw what these give.
#include <algorithm>
#include <cstdint>

#include "platform/render/affine.h"
#include "platform/render/affine_sampler.h"
#include "platform/render/surface.h"

namespace platform {

// Source coordinates of target pixel centres in 16.16 fixed point: the
// first of the row and the step per pixel.
struct RowWalk {
  int32_t u, v, du, dv;
};

// The steps along a row, the same for every row (u and v left 0).
RowWalk StepsOf(const Affine& m);

// Row y's walk from column left, with the steps StepsOf gives.
RowWalk WalkFrom(const Affine& m, const RowWalk& steps, int y, int left);

// One row of a turned draw: the pixels from dst on, count of them, and
// the walk of their samples.
struct TurnedRow {
  uint32_t* dst = nullptr;
  int count = 0;  // 0: the row reaches nothing
  RowWalk walk{};
};

// The rows of a turned draw over an area of the target.
class TurnedRows {
 public:
  TurnedRows(const Affine& targetToSource, const Surface& source, const Surface& target, const PixelRect& area)
      : map_(targetToSource),
        steps_(StepsOf(targetToSource)),
        sourceWidth_(source.width),
        sourceHeight_(source.height),
        target_(target),
        area_(area) {}

  // Calls draw(row) for every row of the area that reaches the source.
  // Each row is worked out before the row above it is drawn, so that its
  // arithmetic (divisions and roundings in double) overlaps the drawing.
  template <typename Draw>
  void ForEach(Draw draw) const {
    TurnedRow row = At(area_.top);
    for (int y = area_.top; y < area_.bottom; ++y) {
      const TurnedRow next = y + 1 < area_.bottom ? At(y + 1) : TurnedRow{};
      if (row.count > 0) draw(row);
      row = next;
    }
  }

  // As ForEach, the rows worked out eight at a time in vectors (AVX-512
  // only), each eight before the eight above them are drawn.
  template <typename Draw>
  void ForEachByEights(Draw draw) const {
    TurnedRow rows[kEight], next[kEight];
    EightAt(area_.top, rows);
    for (int y = area_.top; y < area_.bottom; y += kEight) {
      if (y + kEight < area_.bottom) EightAt(y + kEight, next);
      for (const TurnedRow& row : rows) {
        if (row.count > 0) draw(row);
      }
      std::copy(next, next + kEight, rows);
    }
  }

 private:
  static constexpr int kEight = 8;

  TurnedRow At(int y) const;
  // Rows y .. y + 7 (those past the area reaching nothing), each as At
  // gives it.
  void EightAt(int y, TurnedRow* rows) const;

  Affine map_;
  RowWalk steps_;
  int sourceWidth_, sourceHeight_;
  Surface target_;
  PixelRect area_;
};

}  // namespace platform
