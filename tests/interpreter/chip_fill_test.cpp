// The chip fill against the rule it follows, written here cell by cell
// without any shortcut: fill the rectangle (cut at the map's edge), then, on
// the rectangle's edge and the ring around it, give every cell of autotile
// slot 2 or more the corner code of its eight neighbours (outside the map
// counts as the same autotile). The fill takes shortcuts for rectangles of
// 3 x 3 and more; both must leave every cell of the layer the same, on
// crowded random layers, at the map's edges and with thin and empty
// rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "interpreter/autotile_code.h"
#include "interpreter/chip_fill.h"

namespace {

constexpr int64_t UNIT = 100'000;

void ReferenceFill(ChipLayer& layer, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t chip) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  const int64_t right = std::min<int64_t>(int64_t{x} + w, width), bottom = std::min<int64_t>(int64_t{y} + h, height);
  for (int64_t i = x; i < right; ++i)
    for (int64_t j = y; j < bottom; ++j) layer[static_cast<size_t>(i)][static_cast<size_t>(j)] = ChipCellValue(chip);
  const auto inside = [&](int64_t i, int64_t j) { return i >= 0 && i < width && j >= 0 && j < height; };
  for (int64_t i = std::max<int64_t>(x - 1, 0); i < std::min<int64_t>(right + 1, width); ++i) {
    for (int64_t j = std::max<int64_t>(y - 1, 0); j < std::min<int64_t>(bottom + 1, height); ++j) {
      if (i > x && i < right - 1 && j > y && j < bottom - 1) continue;
      int32_t& cell = layer[static_cast<size_t>(i)][static_cast<size_t>(j)];
      const int64_t slot = cell / UNIT;
      if (slot < 2) continue;
      std::array<uint8_t, 9> mask{};
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
          const bool same = !inside(i + dx, j + dy) ||
                            layer[static_cast<size_t>(i + dx)][static_cast<size_t>(j + dy)] / UNIT == slot;
          mask[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = same ? 1 : 0;
        }
      }
      cell = static_cast<int32_t>(slot * UNIT + ComputeAutotileCode(mask));
    }
  }
}

// A layer of `columns` x `rows` cells (larger than the map, so that cells
// past the map's edge show whether they are touched) crowded with the
// values that matter: the fill's own slot 6 with any corners, other
// autotile slots, the empty slot, basic chips, negative values and the
// largest slots.
ChipLayer RandomLayer(uint32_t seed, int32_t columns, int32_t rows) {
  static constexpr std::array<int32_t, 12> VALUES = {
      100'000, 8, 0, 604'444, 600'000, 603'214, 704'444, 200'000, -5, -600'000, 2'147'483'647, 2'147'404'444};
  std::mt19937 generator(seed);
  std::uniform_int_distribution<size_t> pick(0, VALUES.size() - 1);
  ChipLayer layer(static_cast<size_t>(columns), std::vector<int32_t>(static_cast<size_t>(rows)));
  for (auto& column : layer)
    for (int32_t& cell : column) cell = VALUES[pick(generator)];
  return layer;
}

struct FillCase {
  const char* what;
  int32_t x, y, w, h;
};

// The map is 12 x 9 cells inside a layer of 14 x 11.
constexpr int32_t MAP_WIDTH = 12, MAP_HEIGHT = 9;
const FillCase FILL_CASES[] = {
    {"inside the map", 3, 2, 5, 4},
    {"the smallest rectangle with shortcuts", 4, 4, 3, 3},
    {"on the top-left corner", 0, 0, 4, 3},
    {"on the bottom-right corner", 8, 5, 4, 4},
    {"past the bottom-right corner", 9, 6, 50, 900'000},
    {"the whole map", 0, 0, MAP_WIDTH, MAP_HEIGHT},
    {"one row", 2, 3, 6, 1},
    {"two rows", 2, 3, 6, 2},
    {"one column", 5, 1, 1, 7},
    {"two columns", 5, 1, 2, 7},
    {"one cell", 6, 4, 1, 1},
    {"one row on the top edge", 0, 0, MAP_WIDTH, 1},
    {"cut to two columns by the right edge", 10, 2, 5, 5},
    {"no width: the cells around the corner", 4, 4, 0, 3},
    {"width -1", 4, 4, -1, 3},
    {"width -2", 4, 4, -2, 3},
    {"no height", 4, 4, 3, 0},
    {"negative height at the edge", 0, 0, 3, -1},
    {"the largest width", 1, 1, 2'147'483'647, 3},
};

TEST(ChipFill, GivesEveryCellWhatTheCellByCellRuleGives) {
  // Chips: an autotile of slot 6, the last autotile slot, the empty slot
  // (whose cells the corner pass leaves), a basic chip.
  for (const int32_t chip : {5, 31, 0, 40}) {
    for (const FillCase& c : FILL_CASES) {
      for (uint32_t seed = 1; seed <= 12; ++seed) {
        ChipLayer expected = RandomLayer(seed, MAP_WIDTH + 2, MAP_HEIGHT + 2);
        ChipLayer actual = expected;
        ReferenceFill(expected, MAP_WIDTH, MAP_HEIGHT, c.x, c.y, c.w, c.h, chip);
        FillChipRectangle(actual, MAP_WIDTH, MAP_HEIGHT, c.x, c.y, c.w, c.h, chip);
        ASSERT_EQ(actual, expected) << c.what << ", chip " << chip << ", seed " << seed;
      }
    }
  }
}

TEST(ChipFill, TheRingOnEmptyCellsAndOnTheSameAutotile) {
  // Uniform surroundings: the edge codes come from the ring alone.
  for (const int32_t around : {100'000, 600'000, 604'444, 8}) {
    for (const FillCase& c : FILL_CASES) {
      ChipLayer expected(MAP_WIDTH + 2, std::vector<int32_t>(MAP_HEIGHT + 2, around));
      ChipLayer actual = expected;
      ReferenceFill(expected, MAP_WIDTH, MAP_HEIGHT, c.x, c.y, c.w, c.h, 5);
      FillChipRectangle(actual, MAP_WIDTH, MAP_HEIGHT, c.x, c.y, c.w, c.h, 5);
      ASSERT_EQ(actual, expected) << c.what << ", around " << around;
    }
  }
}

TEST(ChipFill, AnEdgeOnEmptyCellsGetsTheOpenCorners) {
  ChipLayer layer(8, std::vector<int32_t>(8, 100'000));
  FillChipRectangle(layer, 8, 8, 2, 2, 4, 3, 5);
  const std::vector<std::vector<int32_t>> rows = {
      {600'214, 602'244, 602'244, 602'041},
      {601'414, 604'444, 604'444, 604'141},
      {601'402, 604'422, 604'422, 604'120},
  };
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < rows[r].size(); ++k) EXPECT_EQ(layer[2 + k][2 + r], rows[r][k]) << "row " << r << " column " << k;
  EXPECT_EQ(layer[1][1], 100'000);
  EXPECT_EQ(layer[6][5], 100'000);
}

}  // namespace
