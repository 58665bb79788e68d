// The arithmetic of the variable operation on its own: saturation, zero
// divisors, the 64-bit edge cases, random spans, real mode, and angles,
// sines and cosines against python3's math with the same constant.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "interpreter/variable_arithmetic.h"
#include "runtime/random_generator.h"

namespace {

// Divided by -1 this gives 2^31, one more than a 32-bit integer can hold, so a plain 32-bit
// division would overflow.
constexpr int32_t MIN32 = INT32_MIN;

struct CalcCase {
  int32_t kind, r1, r2, expected;
};

TEST(VariableArithmetic, IntegerCalculationsSaturateAndTreatAZeroDivisorAsOne) {
  // Results stop at 2,000,000,000 either way, not at the 32-bit limits: 1.9 billion plus 200
  // million is 2.1 billion, which would fit, yet 2 billion is expected. Division truncates toward
  // zero, so -7 / 2 is -3 with remainder -1. The kinds 7 and 15 give 0.
  const std::vector<CalcCase> cases = {
      {CALC_ADD, 1'900'000'000, 200'000'000, 2'000'000'000},
      {CALC_SUB, -1'900'000'000, 200'000'000, -2'000'000'000},
      {CALC_MUL, 100'000, 100'000, 2'000'000'000},
      {CALC_DIV, 7, 0, 7},
      {CALC_MOD, 7, 0, 0},
      {CALC_DIV, -7, 2, -3},
      {CALC_MOD, -7, 2, -1},
      {CALC_DIV, MIN32, -1, 2'000'000'000},
      {CALC_MOD, MIN32, -1, 0},
      {CALC_AND, 12, 10, 8},
      {7, 5, 5, 0},
      {15, 5, 5, 0},
  };
  for (const CalcCase& c : cases)
    EXPECT_EQ(CalculateInteger(c.kind, c.r1, c.r2), c.expected) << c.kind << ": " << c.r1 << ", " << c.r2;
}

// x is what the target held before, v the right side already calculated.
struct AssignCase {
  int32_t kind, x, v, expected;
};

TEST(VariableArithmetic, AssignmentsFollowTheSameRules) {
  // The absolute value and the sine and cosine use only v and ignore x. Angles are in tenths of a
  // degree and results in thousandths, so the sine of 900 is 1000.
  const std::vector<AssignCase> cases = {
      {ASSIGN_DIV, 5, 0, 5},        {ASSIGN_MOD, 5, 0, 0},
      {ASSIGN_ADD, 1'900'000'000, 200'000'000, 2'000'000'000},
      {ASSIGN_DIV, MIN32, -1, 2'000'000'000},
      {ASSIGN_MOD, MIN32, -1, 0},   {ASSIGN_LOWER_BOUND, 3, 9, 9},
      {ASSIGN_UPPER_BOUND, 3, 9, 3}, {ASSIGN_ABS, 0, MIN32, 2'000'000'000},
      {ASSIGN_SIN, 0, 900, 1000},   {ASSIGN_COS, 0, 900, 0},
  };
  for (const AssignCase& c : cases)
    EXPECT_EQ(AssignInteger(c.kind, c.x, c.v, 0, 0), c.expected) << c.kind << ": " << c.x << ", " << c.v;
  // An empty result tells the caller to leave the target as it was, which differs from writing 0.
  for (int32_t kind = 12; kind <= 15; ++kind) EXPECT_FALSE(AssignInteger(kind, 1, 2, 0, 0).has_value()) << kind;
}

TEST(VariableArithmetic, TheDatabaseAssignmentWrapsEvenTheLowestQuotient) {
  // There is no saturation here: 2,200,000,000 less 2^32 is -2,094,967,296.
  EXPECT_EQ(AssignDatabase(ASSIGN_ADD, 2'000'000'000, 200'000'000), -2'094'967'296);
  EXPECT_EQ(AssignDatabase(ASSIGN_DIV, 9, 0), 9);
  EXPECT_EQ(AssignDatabase(ASSIGN_MOD, 9, 0), 0);
  EXPECT_EQ(AssignDatabase(ASSIGN_DIV, MIN32, -1), MIN32);
  EXPECT_EQ(AssignDatabase(ASSIGN_MOD, MIN32, -1), 0);
  EXPECT_FALSE(AssignDatabase(ASSIGN_ABS, 1, 2).has_value());
}

TEST(VariableArithmetic, RealModeDividesAsRealsAndTruncatesTheResult) {
  // The real quotient 1.5 survives until the assignment, so 10 * 1.5 is 15. The integer path below
  // cuts it to 1 first and gets 10.
  EXPECT_EQ(AssignReal(ASSIGN_MUL, 10, CalculateReal(CALC_DIV, 3, 2), 3, 2), 15);
  EXPECT_EQ(AssignInteger(ASSIGN_MUL, 10, CalculateInteger(CALC_DIV, 3, 2), 3, 2), 10);
  EXPECT_EQ(AssignReal(ASSIGN_SET, 0, CalculateReal(CALC_DIV, 7, 0), 7, 1), 7);
  // The divisor 0.5 is cut to 0, which then counts as 1, and 7 % 1 is 0.
  EXPECT_EQ(AssignReal(ASSIGN_MOD, 7, 0.5, 0, 0), 0);
  EXPECT_EQ(AssignReal(ASSIGN_ADD, 1'999'999'999, 1e12, 0, 0), 2'000'000'000);
  EXPECT_EQ(CalculateReal(CALC_RANDOM, 1, 9), 0.0);
}

TEST(VariableArithmetic, TheLimitClampsToSixDigits) {
  EXPECT_EQ(LimitValue(5'000'000), 999'999);
  EXPECT_EQ(LimitValue(-5'000'000), -999'999);
  EXPECT_EQ(LimitValue(12), 12);
}

TEST(VariableArithmetic, RandomNumbersStayBetweenSidesFurtherApartThan32Bits) {
  // A fixed state makes the same numbers come up in every run.
  g_randomState = 12345;
  for (int i = 0; i < 200; ++i) {
    // The sides are 4 billion apart, more than a signed 32-bit difference can hold, and the larger
    // one comes first, so the order must not matter either.
    const int32_t value = CalculateInteger(CALC_RANDOM, 2'000'000'000, -2'000'000'000);
    EXPECT_GE(value, -2'000'000'000);
    EXPECT_LE(value, 2'000'000'000);
  }
  g_randomState = 12345;
  for (int i = 0; i < 50; ++i) {
    const int32_t value = CalculateInteger(CALC_RANDOM, 9, 3);
    EXPECT_GE(value, 3);
    EXPECT_LE(value, 9);
  }
  // With equal sides just one result is possible, and it lies below -2,000,000,000, so a random
  // number is not cut to the limits of the other kinds.
  EXPECT_EQ(CalculateInteger(CALC_RANDOM, INT32_MIN, INT32_MIN), INT32_MIN);
  g_randomState = 0;
}

// One python3 process gets all the arguments and prints one integer for each. If the pipe cannot
// be opened or the output stops early, the list comes back short and the caller's size check
// fails.
std::vector<int32_t> PythonValues(const std::vector<std::string>& arguments) {
  std::string command = std::string("python3 ") + VIZU_INTERPRETER_TEST_DIR + "/angle_values.py";
  for (const std::string& argument : arguments) command += " " + argument;
  std::vector<int32_t> values;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return values;
  int value = 0;
  while (fscanf(pipe, "%d", &value) == 1) values.push_back(value);
  pclose(pipe);
  return values;
}

TEST(VariableArithmetic, AnglesSinesAndCosinesMatchPythonWithTheSameConstant) {
  // The points cover the four quadrants, the axes and the origin. For (10, -1) the angle is about
  // -57.1 tenths of a degree; cut to -57 and turned by 3600 it gives 3543, while cutting after the
  // turn would give 3542.
  const std::vector<std::pair<int32_t, int32_t>> points = {{0, 10}, {-10, 0}, {0, -10}, {0, 0}, {10, 10},
                                                           {10, -1}, {-3, 7}, {1, -1000}, {-5, -5}};
  const std::vector<int32_t> angles = {900, 1200, 300, 0, 1800, 2700, 3599, -450};
  std::vector<std::string> arguments;
  for (const auto& [x, y] : points) arguments.push_back(std::to_string(x) + "," + std::to_string(y));
  for (int32_t a : angles) arguments.push_back("s" + std::to_string(a));
  for (int32_t a : angles) arguments.push_back("c" + std::to_string(a));
  const std::vector<int32_t> expected = PythonValues(arguments);
  // This must stop the test, since the loops below read 25 values by a running index, in the order
  // in which the arguments were added: points, sines, cosines.
  ASSERT_EQ(expected.size(), points.size() + 2 * angles.size());
  size_t i = 0;
  for (const auto& [x, y] : points) EXPECT_EQ(AngleOfPoint(x, y), expected[i++]) << x << "," << y;
  for (int32_t a : angles) EXPECT_EQ(SineOfAngle(a), expected[i++]) << "sin " << a;
  for (int32_t a : angles) EXPECT_EQ(CosineOfAngle(a), expected[i++]) << "cos " << a;
  // The values the games rely on.
  EXPECT_EQ(AngleOfPoint(10, -1), 3543);
  // The scaled sine falls just short of 500 and is truncated; rounding to the nearest would give
  // 500.
  EXPECT_EQ(SineOfAngle(300), 499);
  EXPECT_EQ(CosineOfAngle(1200), -499);
}

}  // namespace
