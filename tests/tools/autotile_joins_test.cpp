// The builder's corner codes for painted autotile cells: neighbours outside
// the map join, other autotiles and chips do not, a rule of the map's own
// may join more, and cells that hold no autotile stay as they are.
#include <gtest/gtest.h>

#include "builder/autotile_joins.h"

namespace {

constexpr int32_t LAKE = 200'000;

// A 4 x 3 map: the lake fills the 3 x 2 top-left corner, chip 5 sits in the
// bottom-right cell, the rest is empty.
MapData CornerLake() {
  MapData map;
  map.header.width = 4;
  map.header.height = 3;
  map.ResizeLayers();
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) map.layers[0][static_cast<size_t>(x)][static_cast<size_t>(y)] = LAKE;
  map.layers[0][3][2] = 5;
  return map;
}

int32_t At(const MapData& map, int x, int y) { return map.layers[0][static_cast<size_t>(x)][static_cast<size_t>(y)]; }

TEST(AutotileJoinsTest, CornerCodesFollowTheNeighbours) {
  MapData map = CornerLake();
  JoinAutotiles(map, 0);
  struct Case {
    int x, y;
    int32_t value;
  };
  for (const Case c : {Case{0, 0, LAKE + 4444},  // the map's edges join
                       Case{2, 0, LAKE + 4141},  // open to the right
                       Case{2, 1, LAKE + 4120},  // the corner: right and below open
                       Case{1, 1, LAKE + 4422}, Case{3, 2, 5}, Case{3, 0, EMPTY_MAP_CELL}})
    EXPECT_EQ(At(map, c.x, c.y), c.value) << c.x << ", " << c.y;
}

TEST(AutotileJoinsTest, AMapsOwnRuleJoinsMore) {
  MapData map = CornerLake();
  // Everything but chip 5 joins: only the corner's lower-right diagonal is open.
  JoinAutotiles(map, 0, [](int32_t, int32_t neighbour) { return neighbour != 5; });
  EXPECT_EQ(At(map, 2, 1), LAKE + 4443);
  EXPECT_EQ(At(map, 0, 0), LAKE + 4444);
}

}  // namespace
