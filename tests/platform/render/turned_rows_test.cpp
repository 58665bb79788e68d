// The fixed-point walk of a turned draw's rows: the steps along a row and
// each row's first source point round to the nearest 1/65536, halves away
// from zero in both directions.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/render/turned_rows.h"

namespace platform {
namespace {

// A length of `ticks` 65536ths of a pixel (a half, or just short of one)
// and the whole number of 65536ths it rounds to. Each case puts the length
// on the u axis and its negative on the v axis.
struct HalfCase {
  const char* name;
  double ticks;
  int32_t rounded;
};

void PrintTo(const HalfCase& row, std::ostream* out) { *out << row.name; }

class TurnedRowRoundingTest : public ::testing::TestWithParam<HalfCase> {};

TEST_P(TurnedRowRoundingTest, StepsRoundHalvesAwayFromZero) {
  const HalfCase& row = GetParam();
  Affine m;
  m.xx = row.ticks / 65536.0;
  m.yx = -row.ticks / 65536.0;
  const RowWalk steps = StepsOf(m);
  EXPECT_EQ(steps.du, row.rounded);
  EXPECT_EQ(steps.dv, -row.rounded);
}

// The first point of row 0 from column 0 lies at the pixel centre (0.5,
// 0.5), moved by the map's offsets.
TEST_P(TurnedRowRoundingTest, TheFirstPointRoundsHalvesAwayFromZero) {
  const HalfCase& row = GetParam();
  const Affine m = Affine::Translate(row.ticks / 65536.0 - 0.5, -row.ticks / 65536.0 - 0.5);
  const RowWalk walk = WalkFrom(m, StepsOf(m), 0, 0);
  EXPECT_EQ(walk.u, row.rounded);
  EXPECT_EQ(walk.v, -row.rounded);
}

INSTANTIATE_TEST_SUITE_P(Halves, TurnedRowRoundingTest,
                         ::testing::Values(HalfCase{"PlusAHalf", 0.5, 1}, HalfCase{"MinusAHalf", -0.5, -1},
                                           HalfCase{"PlusOneAndAHalf", 1.5, 2},
                                           HalfCase{"MinusOneAndAHalf", -1.5, -2},
                                           HalfCase{"PlusTwoAndAHalf", 2.5, 3},
                                           HalfCase{"MinusTwoAndAHalf", -2.5, -3},
                                           HalfCase{"JustShortOfOneAndAHalf", 1.4990234375, 1},
                                           HalfCase{"JustShortOfMinusOneAndAHalf", -1.4990234375, -1}),
                         [](const ::testing::TestParamInfo<HalfCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
