// Filling a rectangle of a map layer with a chip, then recomputing the
// corner codes of the autotile cells on its edge and in the ring around it.
//
// A cell's corner code depends only on which of its neighbours hold the same
// autotile slot, and recomputing a cell changes its corner digits but never
// its slot; so the cells of the pass can be visited in any order. The pass
// over a rectangle of at least 3 x 3 cells uses that: the ring is read once,
// row by row and column by column, and the edge cells take their codes from
// the ring alone (their neighbours inside the rectangle hold the fill).
// Thinner rectangles (and the empty ones, whose pass still recomputes the
// cells around the corner) go cell by cell.
#include "interpreter/chip_fill.h"

#include <algorithm>
#include <array>

#include "interpreter/autotile_code.h"
#include "runtime/saturate.h"

namespace {

constexpr int32_t AUTOTILE_UNIT = 100'000;
constexpr int32_t AUTOTILE_CHIPS = 32;
constexpr int32_t FULL_CORNERS = 4444;
// The first value of slot 2: lower values are basic chips and the empty
// slot, which the pass leaves as they are.
constexpr int32_t FIRST_RECOMPUTED_VALUE = 2 * AUTOTILE_UNIT;
constexpr int64_t SMALLEST_FAST_SIDE = 3;

// Mask bits (bit k = mask byte k of ComputeAutotileCode).
constexpr uint32_t TOP_LEFT = 1u << 0, ABOVE = 1u << 1, TOP_RIGHT = 1u << 2, LEFT = 1u << 3, RIGHT = 1u << 5,
                   BOTTOM_LEFT = 1u << 6, BELOW = 1u << 7, BOTTOM_RIGHT = 1u << 8;

// The part of a layer the rectangle's pass may read (columns firstI..lastI
// - 1) that every one of those columns really holds: `height` cut to the
// shortest column; `width` cut to the layer's column count.
void UsableSize(const ChipLayer& layer, int64_t firstI, int64_t lastI, int32_t& width, int32_t& height) {
  width = static_cast<int32_t>(std::min<int64_t>(width, static_cast<int64_t>(layer.size())));
  for (int64_t i = std::max<int64_t>(firstI, 0); i < std::min<int64_t>(lastI, width); ++i)
    height = static_cast<int32_t>(std::min<int64_t>(height, static_cast<int64_t>(layer[static_cast<size_t>(i)].size())));
}

int32_t AutotileSlotOf(int32_t value) { return value / AUTOTILE_UNIT; }

uint32_t SameAutotile(int32_t value, int64_t low) {
  return static_cast<uint64_t>(static_cast<int64_t>(value) - low) < static_cast<uint64_t>(AUTOTILE_UNIT) ? 1u : 0u;
}

// The cell (i, j) of an autotile slot gets its corner codes from its eight
// neighbours; `columns` are the columns i - 1, i, i + 1 (null outside the map).
void RecomputeCorners(const std::array<int32_t*, 3>& columns, int32_t height, bool innerColumn, int32_t j) {
  int32_t& cell = columns[1][j];
  const int32_t slot = AutotileSlotOf(cell);
  if (slot < 2) return;
  const int64_t low = static_cast<int64_t>(slot) * AUTOTILE_UNIT;
  uint32_t bits = 0;
  if (innerColumn && j > 0 && j + 1 < height) {
    // All eight neighbours inside the map.
    const int32_t* left = columns[0] + j;
    const int32_t* middle = columns[1] + j;
    const int32_t* right = columns[2] + j;
    bits = SameAutotile(left[-1], low) | SameAutotile(middle[-1], low) << 1 | SameAutotile(right[-1], low) << 2 |
           SameAutotile(left[0], low) << 3 | SameAutotile(right[0], low) << 5 | SameAutotile(left[1], low) << 6 |
           SameAutotile(middle[1], low) << 7 | SameAutotile(right[1], low) << 8;
  } else {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const int32_t* column = columns[static_cast<size_t>(dx + 1)];
        const int32_t nj = j + dy;
        // Outside the map counts as the same autotile.
        const bool same = column == nullptr || nj < 0 || nj >= height || SameAutotile(column[nj], low);
        bits |= (same ? 1u : 0u) << ((dy + 1) * 3 + (dx + 1));
      }
    }
  }
  cell = SaturateToInt32(low + AutotileCodeOfBits(bits));
}

// The layer as the pass sees it: `width` x `height` cells that every column
// it reads holds.
class PassLayer {
 public:
  PassLayer(ChipLayer& layer, int32_t width, int32_t height) : columns_(layer.data()), width_(width), height_(height) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Inside(int64_t i, int64_t j) const { return i >= 0 && i < width_ && j >= 0 && j < height_; }
  // Column i, 0 <= i < width: the bounds are checked once, by UsableSize.
  int32_t* Column(int64_t i) const { return columns_[i].data(); }

  // Recomputes the corner codes of cell (i, j), inside the map, from its
  // neighbours.
  [[gnu::noinline]] void Recompute(int64_t i, int64_t j) const {
    std::array<int32_t*, 3> columns{};
    for (int64_t c = i - 1; c <= i + 1; ++c)
      columns[static_cast<size_t>(c - i + 1)] = c >= 0 && c < width_ ? Column(c) : nullptr;
    RecomputeCorners(columns, height_, i > 0 && i + 1 < width_, static_cast<int32_t>(j));
  }

  // Whether cell (i, j) holds the autotile whose values start at `low`; a
  // cell outside the map counts as holding it.
  uint32_t Same(int64_t i, int64_t j, int64_t low) const {
    return Inside(i, j) ? SameAutotile(Column(i)[j], low) : 1u;
  }

  // The same for a ring cell inside the map, which the pass visits: an
  // autotile there gets its own corner codes recomputed.
  uint32_t Visit(int64_t i, int64_t j, int64_t low) const {
    const int32_t value = Column(i)[j];
    if (value >= FIRST_RECOMPUTED_VALUE) Recompute(i, j);
    return SameAutotile(value, low);
  }
  uint32_t VisitIfInside(int64_t i, int64_t j, int64_t low) const { return Inside(i, j) ? Visit(i, j, low) : 1u; }

 private:
  std::vector<int32_t>* columns_;
  int32_t width_, height_;
};

// The pass cell by cell: columns outer, rows inner, skipping the interior.
void RecomputeCellByCell(const PassLayer& layer, int64_t x, int64_t y, int64_t right, int64_t bottom) {
  const int64_t firstI = std::max<int64_t>(x - 1, 0), lastI = std::min<int64_t>(right + 1, layer.Width());
  const int64_t firstJ = std::max<int64_t>(y - 1, 0), lastJ = std::min<int64_t>(bottom + 1, layer.Height());
  for (int64_t i = firstI; i < lastI; ++i) {
    const bool interiorColumn = i > x && i < right - 1;
    for (int64_t j = firstJ; j < lastJ; ++j) {
      if (interiorColumn && j > y && j < bottom - 1) {
        j = bottom - 2;  // jump to the bottom edge
        continue;
      }
      layer.Recompute(i, j);
    }
  }
}

// The rectangle x..right - 1, y..bottom - 1 (at least 3 x 3, inside the map)
// holds `value`: the ring around it is visited once, and when the fill is an
// autotile of slot 2 or more its edge cells get their codes from the ring.
class EdgePass {
 public:
  EdgePass(const PassLayer& layer, int64_t x, int64_t y, int64_t right, int64_t bottom, int32_t value)
      : layer_(layer), x_(x), y_(y), right_(right), bottom_(bottom),
        low_(static_cast<int64_t>(AutotileSlotOf(value)) * AUTOTILE_UNIT),
        recomputeEdge_(value >= FIRST_RECOMPUTED_VALUE) {}

  void Run() const {
    // The row above and the row below, with the ring's corners.
    EdgeRow(y_, y_ - 1, y_ + 1, [](uint32_t a, uint32_t b, uint32_t c) { return a | b << 1 | c << 2; },
            LEFT | RIGHT | BOTTOM_LEFT | BELOW | BOTTOM_RIGHT);
    EdgeRow(bottom_ - 1, bottom_, bottom_ - 2,
            [](uint32_t a, uint32_t b, uint32_t c) { return a << 6 | b << 7 | c << 8; },
            TOP_LEFT | ABOVE | TOP_RIGHT | LEFT | RIGHT);
    // The column on the left and on the right, between the rows.
    EdgeColumn(x_, x_ - 1, [](uint32_t a, uint32_t b, uint32_t c) { return a | b << 3 | c << 6; },
               ABOVE | TOP_RIGHT | RIGHT | BELOW | BOTTOM_RIGHT);
    EdgeColumn(right_ - 1, right_, [](uint32_t a, uint32_t b, uint32_t c) { return a << 2 | b << 5 | c << 8; },
               TOP_LEFT | ABOVE | LEFT | BOTTOM_LEFT | BELOW);
  }

 private:
  // The code of an edge cell; slot and code never reach past 32 bits (the
  // largest slot is 21,474).
  int32_t EdgeValue(uint32_t bits) const { return static_cast<int32_t>(low_ + AutotileCodeOfBits(bits)); }

  // Edge row `j` of the rectangle, its ring row `ringJ` and its neighbour row
  // `innerJ` inside the rectangle. `ringBits` places the three ring bits of a
  // cell, `insideBits` are the neighbours that hold the fill.
  template <typename RingBits>
  void EdgeRow(int64_t j, int64_t ringJ, int64_t innerJ, RingBits ringBits, uint32_t insideBits) const {
    uint32_t previous = layer_.VisitIfInside(x_ - 1, ringJ, low_);
    uint32_t current = layer_.VisitIfInside(x_, ringJ, low_);
    uint32_t next = layer_.VisitIfInside(x_ + 1, ringJ, low_);
    if (recomputeEdge_) layer_.Column(x_)[j] = EdgeValue(LeftRingSides(ringBits(previous, current, next) | insideBits, j, innerJ));
    // Between the corners every ring cell lies inside the map's columns.
    const bool ringInside = ringJ >= 0 && ringJ < layer_.Height();
    for (int64_t i = x_ + 1; i < right_ - 1; ++i) {
      previous = current;
      current = next;
      next = ringInside ? layer_.Visit(i + 1, ringJ, low_) : 1u;
      if (recomputeEdge_) layer_.Column(i)[j] = EdgeValue(ringBits(previous, current, next) | insideBits);
    }
    previous = current;
    current = next;
    next = layer_.VisitIfInside(right_, ringJ, low_);
    if (recomputeEdge_)
      layer_.Column(right_ - 1)[j] = EdgeValue(RightRingSides(ringBits(previous, current, next) | insideBits, j, innerJ));
  }

  // A corner cell's side neighbours lie on the ring columns.
  uint32_t LeftRingSides(uint32_t bits, int64_t j, int64_t innerJ) const {
    const uint32_t innerBit = innerJ > j ? BOTTOM_LEFT : TOP_LEFT;
    bits &= ~(LEFT | innerBit);
    return bits | (layer_.Same(x_ - 1, j, low_) ? LEFT : 0) | (layer_.Same(x_ - 1, innerJ, low_) ? innerBit : 0);
  }
  uint32_t RightRingSides(uint32_t bits, int64_t j, int64_t innerJ) const {
    const uint32_t innerBit = innerJ > j ? BOTTOM_RIGHT : TOP_RIGHT;
    bits &= ~(RIGHT | innerBit);
    return bits | (layer_.Same(right_, j, low_) ? RIGHT : 0) | (layer_.Same(right_, innerJ, low_) ? innerBit : 0);
  }

  // Edge column `i` between the edge rows, with its ring column `ringI`.
  template <typename RingBits>
  void EdgeColumn(int64_t i, int64_t ringI, RingBits ringBits, uint32_t insideBits) const {
    if (ringI < 0 || ringI >= layer_.Width()) {
      // The ring column lies outside the map: every ring bit is set.
      if (recomputeEdge_) std::fill(layer_.Column(i) + y_ + 1, layer_.Column(i) + bottom_ - 1, EdgeValue(ringBits(1, 1, 1) | insideBits));
      return;
    }
    int32_t* column = layer_.Column(i);
    uint32_t previous = layer_.Visit(ringI, y_, low_);
    uint32_t current = layer_.Visit(ringI, y_ + 1, low_);
    for (int64_t j = y_ + 1; j < bottom_ - 1; ++j) {
      const uint32_t next = layer_.Visit(ringI, j + 1, low_);
      if (recomputeEdge_) column[j] = EdgeValue(ringBits(previous, current, next) | insideBits);
      previous = current;
      current = next;
    }
  }

  const PassLayer& layer_;
  int64_t x_, y_, right_, bottom_;
  int64_t low_;
  bool recomputeEdge_;
};

}  // namespace

int32_t ChipCellValue(int32_t chip) {
  return chip < AUTOTILE_CHIPS ? (chip + 1) * AUTOTILE_UNIT + FULL_CORNERS : chip - AUTOTILE_CHIPS;
}

void FillChipRectangle(ChipLayer& layer, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                       int32_t chip) {
  UsableSize(layer, static_cast<int64_t>(x) - 2, static_cast<int64_t>(x) + std::max(w, 0) + 2, width, height);
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, width);
  const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, height);
  const int32_t value = ChipCellValue(chip);
  for (int64_t i = x; i < right && bottom > y; ++i) {
    std::vector<int32_t>& column = layer[static_cast<size_t>(i)];
    std::fill(column.begin() + y, column.begin() + bottom, value);
  }
  const PassLayer passLayer(layer, width, height);
  if (right - x >= SMALLEST_FAST_SIDE && bottom - y >= SMALLEST_FAST_SIDE)
    EdgePass(passLayer, x, y, right, bottom, value).Run();
  else
    RecomputeCellByCell(passLayer, x, y, right, bottom);
}
