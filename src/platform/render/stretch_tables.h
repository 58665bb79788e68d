#pragma once
// What a bilinear stretch works out for its vector loops
// (stretch_kernels.h). Target columns go in blocks of one vector of pixels
// (8 or 16); a block's sums are worked out as four vectors, the k-th
// holding columns k, k + 4, k + 8, ... of the block, so that the pixels
// packed from them come out in order. The wide block layout holds a
// column's four channels' values in that order. The buffers only
// grow, so a run of draws of changing sizes does not clear them again and
// again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/fixed_walk.h"
#include "platform/render/surface.h"

namespace platform {

// Source columns a window holds: a block whose pairs all lie in one window
// is picked out of it with word permutes instead of pair loads.
constexpr int kStretchWindow = 16;

// Where a draw's columns read the source, which depends only on where its
// rows start and step across the source, how many pixels they hold, how
// wide the source is and the vector: a run of draws of one size and
// phase (the tiles of a zoomed map) shares one.
struct ColumnPlan {
  struct Key {
    int32_t u = 0, du = 0;  // the first column's 16.16 source point, and the step
    int count = 0, sourceWidth = 0, block = 0;  // block: target pixels a vector turn
    bool operator==(const Key&) const = default;
  };
  Key key;
  bool laidOut = false;
  int blocks = 0;            // blocks a row, the last one padded
  int first = 0, reach = 0;  // the source columns the pairs cover
  // Each target column's pair: its left tap, counted from `first`. Columns
  // past the row's end repeat its last one.
  std::vector<int32_t> columns;
  // Each column's weights across, (128 - wx, wx): for blocks of 8 four
  // times over, in the block layout; for blocks of 16 once, in column
  // order, the loops spreading them over the channels.
  std::vector<int16_t> weights;
  // True when every block's pairs lie in one window (blocks of 16 only):
  // windows[b] is block b's first column, picks each column's place in it
  // (the first word of its left tap and of its right tap), in column order.
  bool windowed = false;
  std::vector<int32_t> windows;
  std::vector<int16_t> picks;
};

// One draw's tables.
struct StretchTables {
  Surface source{};
  bool opaque = false;  // every source pixel counts as alpha 255
  const FixedMap* map = nullptr;
  PixelRect area{};
  const ColumnPlan* plan = nullptr;
  // One row mixed down: four 16-bit channels per source column, with a
  // window's room to spare after the last.
  std::vector<uint16_t> down;
};

// A 16.16 coordinate's pair of taps (the first of two neighbours, kept
// inside [0, last]) and the weight of the second, 0..128: past an edge the
// pair sits at the edge with all the weight on the edge pixel, which is
// what repeating the edge gives.
inline void FoldToPair(int32_t fixed, int last, int& first, int& weight) {
  const int32_t at = fixed - 0x8000;
  const int32_t whole = at >> 16;
  weight = (at >> 9) & 0x7F;
  first = whole;
  if (whole < 0) first = 0, weight = 0;
  if (whole > last) first = last, weight = 128;
}

}  // namespace platform
