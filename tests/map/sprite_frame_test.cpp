// The frame a sprite shows for each sheet kind, pattern count, facing and
// motion, and the columns of each kind.
#include <gtest/gtest.h>

#include "map/character_sprite.h"

namespace {

TEST(SpriteFrameTest, ColumnsOfEachKind) {
  struct Case {
    int32_t kind;
    bool eight;
    int32_t p, columns;
  };
  for (const Case& c : {Case{0, true, 3, 6}, Case{0, false, 3, 3}, Case{1, true, 3, 8}, Case{1, false, 5, 6},
                        Case{2, true, 3, 12}, Case{2, false, 5, 10}, Case{-1, true, 3, 1}, Case{0, true, 5, 10}}) {
    EXPECT_EQ(SheetColumns(c.kind, c.eight, c.p), c.columns) << c.kind << " " << c.eight << " " << c.p;
  }
}

TEST(SpriteFrameTest, FrameOfFacingPatternAndMotion) {
  struct Case {
    int32_t kind;
    bool eight;
    int32_t p, direction, pattern;
    bool walking;
    int32_t cell, shadowCell;
  };
  const Case cases[] = {
      // Kind 1, three patterns, eight directions: 8 columns.
      {1, true, 3, 9, 1, false, 29, 3 * 6 + 1 + 1 + 3},
      {1, true, 3, 9, 2, true, 32, 3 * 6 + 2 + 1 + 3},
      {1, true, 3, 2, 0, false, 1, 1},
      {1, true, 3, 2, 0, true, 2, 1},
      // Kind 0: base + pattern + 1, the same standing or walking.
      {0, true, 3, 2, 1, false, 2, 2},
      {0, true, 3, 4, 2, true, 6 + 3, 6 + 3},
      {0, true, 3, 1, 0, false, 3 + 1, 3 + 1},       // down-left: row 0, right half
      {0, true, 3, 3, 0, false, 6 + 3 + 1, 6 + 3 + 1},  // down-right: row 1, right half
      {0, true, 3, 7, 2, false, 12 + 3 + 3, 12 + 3 + 3},
      {0, true, 5, 8, 4, false, 30 + 5, 30 + 5},
      // Four directions: odd facings take the rows 0, 0, 2, 3.
      {0, false, 3, 1, 1, false, 2, 2},
      {0, false, 3, 3, 1, false, 2, 2},
      {0, false, 3, 7, 1, false, 6 + 2, 6 + 2},
      {0, false, 3, 9, 1, false, 9 + 2, 9 + 2},
      {0, false, 5, 6, 0, false, 10 + 1, 10 + 1},
      // Kind 2: the walking block of p columns follows the standing one.
      {2, true, 3, 2, 1, false, 2, 2},
      {2, true, 3, 2, 1, true, 5, 2},
      {2, true, 3, 9, 0, true, 36 + 6 + 3 + 1, 18 + 3 + 1},
      {2, false, 5, 8, 2, true, 30 + 5 + 3, 15 + 3},
      // A single picture is frame 1.
      {-1, true, 3, 6, 2, true, 1, 1},
  };
  for (const Case& c : cases) {
    const int32_t columns = SheetColumns(c.kind, c.eight, c.p);
    const int32_t shadowColumns = c.eight ? 2 * c.p : c.p;
    const SpriteFrame frame = ChooseSheetFrame(c.kind, columns, shadowColumns, c.eight, c.p, c.direction, c.pattern, c.walking);
    EXPECT_EQ(frame.cell, c.cell) << "kind " << c.kind << " p " << c.p << " d " << c.direction << " q " << c.pattern
                                  << (c.walking ? " walking" : " standing") << (c.eight ? " 8" : " 4");
    EXPECT_EQ(frame.shadowCell, c.shadowCell) << "kind " << c.kind << " d " << c.direction;
  }
}

}  // namespace
