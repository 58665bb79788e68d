// The comparison operators of page and common-event conditions: each holds
// and fails on the side of its boundary the operator names.
#include <gtest/gtest.h>

#include <climits>

#include "data/condition_compare.h"

namespace {

struct Comparison {
  const char* name;
  // The rows of the table fill these by position: the operator first, then the operands in the
  // order CompareByOperator takes them. Swapping left and right would turn the ordering and bit
  // rows around.
  int32_t op, left, right;
  bool holds;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const Comparison& c, std::ostream* out) { *out << c.name; }

class ConditionOperators : public ::testing::TestWithParam<Comparison> {};

TEST_P(ConditionOperators, HoldAsTheirNameSays) {
  const Comparison& c = GetParam();
  EXPECT_EQ(CompareByOperator(c.op, c.left, c.right), c.holds);
}

// The all-bits operator holds when left & right equals right: 13 & 6 is 4, not 6, so one shared
// bit is not enough. The sign-bit row would fail if the masked value were tested for being above
// zero. The unknown operators compare 2 with 2, so a fallback to an operator that accepts equality
// would show. Names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ConditionOperators,
    ::testing::Values(Comparison{"GreaterAbove", CONDITION_GREATER, 3, 2, true},
                      Comparison{"GreaterAtEqual", CONDITION_GREATER, 2, 2, false},
                      Comparison{"GreaterOrEqualAtEqual", CONDITION_GREATER_OR_EQUAL, 2, 2, true},
                      Comparison{"GreaterOrEqualBelow", CONDITION_GREATER_OR_EQUAL, 1, 2, false},
                      Comparison{"EqualAtEqual", CONDITION_EQUAL, -4, -4, true},
                      Comparison{"EqualAbove", CONDITION_EQUAL, 3, 2, false},
                      Comparison{"LessOrEqualAtEqual", CONDITION_LESS_OR_EQUAL, 2, 2, true},
                      Comparison{"LessOrEqualAbove", CONDITION_LESS_OR_EQUAL, 3, 2, false},
                      Comparison{"LessBelow", CONDITION_LESS, 1, 2, true},
                      Comparison{"LessAtEqual", CONDITION_LESS, 2, 2, false},
                      Comparison{"NotEqualBelow", CONDITION_NOT_EQUAL, 1, 2, true},
                      Comparison{"NotEqualAtEqual", CONDITION_NOT_EQUAL, 2, 2, false},
                      // 13 is 0b1101: it holds bits 0 and 2 (5) but not bit 1 of 6.
                      Comparison{"AllBitsBothSet", CONDITION_ALL_BITS, 13, 5, true},
                      Comparison{"AllBitsOneOfTwoSet", CONDITION_ALL_BITS, 13, 6, false},
                      Comparison{"AllBitsNoneSet", CONDITION_ALL_BITS, 13, 2, false},
                      Comparison{"AllBitsNoneAsked", CONDITION_ALL_BITS, 0, 0, true},
                      Comparison{"AllBitsSignBit", CONDITION_ALL_BITS, -1, INT32_MIN, true},
                      Comparison{"UnknownOperatorSeven", 7, 2, 2, false},
                      Comparison{"UnknownOperatorFifteen", 15, 2, 2, false}),
    [](const ::testing::TestParamInfo<Comparison>& info) { return std::string(info.param.name); });

}  // namespace
