// The game's random generator: its step, the re-draw and the seeding.
#include <gtest/gtest.h>

#include "fake_kit.h"
#include "runtime/random_generator.h"

namespace {

class RandomGeneratorTest : public ::testing::Test {
 protected:
  // The global replay record reads (and so seeds) the generator when the
  // program starts; each test starts from an unseeded one.
  void SetUp() override { g_randomState = 0; }
  void TearDown() override { g_randomState = 0; }
};

TEST_F(RandomGeneratorTest, TheStepIsTheMinimalStandard) {
  uint32_t state = 1;
  for (int i = 0; i < 10000; ++i) state = ParkMillerStep(state);
  EXPECT_EQ(state, 1043618065u);
  EXPECT_EQ(ParkMillerStep(2147483646u), 2147466840u);  // -16807 mod m: the product needs 64 bits
}

TEST_F(RandomGeneratorTest, DrawsStepTheState) {
  NextRandom(RANDOM_SET, 1);
  EXPECT_EQ(NextRandom(RANDOM_NEXT), 16807);
  EXPECT_EQ(NextRandom(RANDOM_READ), 16807);
  EXPECT_EQ(NextRandom(RANDOM_NEXT), 282475249);
}

TEST_F(RandomGeneratorTest, DrawsAboveTwoBillionAreDrawnAgain) {
  // A state whose next step lands above the limit, and whose step after it
  // does not.
  uint32_t state = 1;
  while (!(ParkMillerStep(state) > 2000000000u && ParkMillerStep(ParkMillerStep(state)) <= 2000000000u)) {
    state = ParkMillerStep(state);
  }
  NextRandom(RANDOM_SET, static_cast<int32_t>(state));
  EXPECT_EQ(static_cast<uint32_t>(NextRandom(RANDOM_NEXT)), ParkMillerStep(ParkMillerStep(state)));
}

TEST_F(RandomGeneratorTest, AnUnseededOrZeroedStateTakesTheTickCount) {
  runtime_testing::ScopedFakeKit kit;
  kit.clock().Advance(233'000);  // the clock now reads 1,233 ms
  EXPECT_EQ(NextRandom(RANDOM_READ), 1233);
  kit.clock().Advance(10'000);
  EXPECT_EQ(NextRandom(RANDOM_SET, 0), 1243);
  g_randomState = 0;
  EXPECT_EQ(NextRandom(RANDOM_NEXT), 1243);  // the first draw of a fresh generator is the seed itself
}

TEST_F(RandomGeneratorTest, ANegativeStateIsTakenAsUnsigned) {
  NextRandom(RANDOM_SET, -1);
  EXPECT_EQ(static_cast<uint32_t>(NextRandom(RANDOM_NEXT)),
            [] {
              uint32_t state = 0xFFFFFFFFu;
              do state = ParkMillerStep(state); while (state > 2000000000u);
              return state;
            }());
}

}  // namespace
