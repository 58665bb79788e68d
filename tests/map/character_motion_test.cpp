// The per-frame motion of characters: frames per step by speed, tile size,
// frame multiplier and table; the diagonal percentages; the walk animation.
#include <vector>

#include "movement_fixture.h"
#include "state/system_state.h"

namespace map_testing {
namespace {

class MotionTest : public MovementTest {};

struct TimingCase {
  const char* name;
  // stepHalfTiles is the distance in the units of x: 2 is a whole tile, 1 half of one.
  int32_t speed, multiplier, tileSize, stepHalfTiles;
  bool player;
  int32_t frames;
};

class MotionTiming : public MotionTest, public ::testing::WithParamInterface<TimingCase> {};

// The distance in quarter pixels is stepHalfTiles * tileSize * 2, and a frame covers the table's
// entry times the multiplier. Speed 3 on a 32-pixel tile: 128 / 8 = 16 frames; with the player's
// table 128 / 16 = 8.
TEST_P(MotionTiming, FramesFromStepToArrival) {
  const TimingCase& c = GetParam();
  g_tileSize = c.tileSize;
  g_frameMultiplier = c.multiplier;
  // The player's table doubles the events' defaults, so the two differ.
  for (int32_t s = 0; s < 7; ++s) SetShort(2 * s + 1, 2 << s);
  Vizu_Event walker;
  Vizu_Character& c2 = walker;
  if (c.player) c2.isPlayer = 1;
  c2.speed = static_cast<int16_t>(c.speed);
  Place(c2, 4, 4);
  // Moving x alone after Place leaves realX behind by the step; that gap is what the frames close.
  c2.x += c.stepHalfTiles;
  EXPECT_EQ(FramesToArrive(c2), c.frames) << c.name;
  EXPECT_EQ(c2.realX, c2.x * c.tileSize * 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, MotionTiming,
    ::testing::Values(TimingCase{"speed 3 whole tile", 3, 1, 32, 2, false, 16},
                      TimingCase{"speed 6 whole tile", 6, 1, 32, 2, false, 2},
                      TimingCase{"m = 2 halves speed 3", 3, 2, 32, 2, false, 8},
                      TimingCase{"m = 2 halves speed 6", 6, 2, 32, 2, false, 1},
                      TimingCase{"half tile takes half", 3, 1, 32, 1, false, 8},
                      TimingCase{"16-pixel tiles", 3, 1, 16, 2, false, 8},
                      TimingCase{"48-pixel tiles", 3, 1, 48, 2, false, 24},
                      TimingCase{"player table", 3, 1, 32, 2, true, 8},
                      TimingCase{"speed above the table reads entry 6", 9, 1, 32, 2, false, 2},
                      TimingCase{"speed below the table reads entry 0", -4, 1, 32, 2, false, 128}));

// The range is applied where the table is read, so the stored speed must come through a walk
// unchanged.
TEST_F(MotionTest, OutOfRangeSpeedIsKeptAsStored) {
  Vizu_Event walker;
  walker.speed = 40;
  Place(walker, 2, 2);
  walker.x += 2;
  FramesToArrive(walker);
  EXPECT_EQ(walker.speed, 40);
}

// Per-frame movement of a diagonal step (speed 3: 8 quarter pixels).
struct DiagonalCase {
  int32_t percentX, percentY;
  std::vector<std::pair<int32_t, int32_t>> deltas;  // realX, realY after frames 1, 16, 17
  int32_t frames;
};

TEST_F(MotionTest, DiagonalPercentsSlowOneAxisWhileTheOtherMoves) {
  // With 50 percent on x, x makes 4 a frame for 15 frames. In frame 16 y arrives and x already
  // moves its full 8, so 60 + 8 = 68; the 60 left take 8 more frames, 24 in all. With 50 percent
  // on y, y still makes 4 in frame 16 (64) and speeds up only in frame 17 (72), because y moves
  // before x within a frame.
  const std::vector<DiagonalCase> cases = {
      {100, 100, {{8, 8}, {128, 128}, {128, 128}}, 16},
      {50, 100, {{4, 8}, {68, 128}, {76, 128}}, 24},
      {100, 50, {{8, 4}, {128, 64}, {128, 72}}, 24},
  };
  for (const DiagonalCase& c : cases) {
    g_system.systemValue129 = c.percentX;
    g_system.systemValue130 = c.percentY;
    Vizu_Event walker;
    Place(walker, 4, 4);
    const int32_t x0 = walker.realX, y0 = walker.realY;
    walker.x += 2;
    walker.y += 2;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // Frame 17 is the first after the faster axis has arrived, so it shows the slowed axis back at
    // full speed.
    for (int32_t frame = 1; frame <= 17; ++frame) {
      walker.UpdateMovement();
      if (frame == 1 || frame == 16 || frame == 17) seen.emplace_back(walker.realX - x0, walker.realY - y0);
    }
    EXPECT_EQ(seen, c.deltas) << c.percentX << " " << c.percentY;
    // Back to the start, since the 17 frames above have used up part of the step and the whole of
    // it is counted here.
    Place(walker, 4, 4);
    walker.x += 2;
    walker.y += 2;
    EXPECT_EQ(FramesToArrive(walker), c.frames) << c.percentX << " " << c.percentY;
  }
  // Straight steps never feel the percentages.
  g_system.systemValue129 = g_system.systemValue130 = 50;
  Vizu_Event walker;
  Place(walker, 4, 4);
  walker.x += 2;
  EXPECT_EQ(FramesToArrive(walker), 16);
}

// The patterns a walking (or standing) character shows, frame by frame.
std::vector<int32_t> Patterns(Vizu_Character& c, int32_t frames) {
  std::vector<int32_t> seen;
  for (int32_t i = 0; i < frames; ++i) {
    c.UpdateMovement();
    seen.push_back(c.pattern);
  }
  return seen;
}

// A character on a long, slow walk that animates every frame.
void StartLongWalk(Vizu_Character& c) {
  c.animSpeed = 0;
  c.speed = 0;
  c.x = 40;
}

TEST_F(MotionTest, WalkCyclesAroundTheBasePattern) {
  {
    Vizu_Event walker;
    StartLongWalk(walker);
    EXPECT_EQ(Patterns(walker, 8), (std::vector<int32_t>{2, 1, 0, 1, 2, 1, 0, 1})) << "three patterns";
  }
  {
    // Set before the walker is built, as its animBase is checked right after construction. The
    // patterns then swing around 2 instead of 1, out to 4 and back to 0.
    SetByte(7, 5);
    Vizu_Event walker;
    ASSERT_EQ(walker.animBase, 2);
    StartLongWalk(walker);
    EXPECT_EQ(Patterns(walker, 8), (std::vector<int32_t>{3, 4, 3, 2, 1, 0, 1, 2})) << "five patterns";
  }
  {
    SetByte(7, 3);
    // With this byte set the three patterns wrap from 2 to 0 instead of turning back through 1.
    SetByte(34, 1);
    Vizu_Event walker;
    StartLongWalk(walker);
    EXPECT_EQ(Patterns(walker, 6), (std::vector<int32_t>{2, 0, 1, 2, 0, 1})) << "cyclic sheet";
  }
}

TEST_F(MotionTest, StandingCharactersReturnToBaseOrKeepAnimating) {
  {
    Vizu_Event stopped;
    stopped.stepAnime = 0;
    stopped.animSpeed = 0;
    // Pattern and step start away from rest, so that the return to base shows.
    stopped.pattern = 2;
    stopped.animStep = 1;
    stopped.stopCount = 5;
    stopped.UpdateMovement();
    EXPECT_EQ(stopped.pattern, stopped.basePattern);
    EXPECT_EQ(stopped.animStep, 0);
  }
  {
    // Three quarters of a frame per frame: the wait of 6 passes at frame 9.
    Vizu_Event stepping;
    stepping.walkAnime = 0;
    stepping.stepAnime = 1;
    stepping.animSpeed = 1;
    const std::vector<int32_t> seen = Patterns(stepping, 9);
    // Index 7 is frame 8, where 8 * 0.75 = 6 only equals the wait; the count has to exceed it, as
    // 6.75 does a frame later.
    EXPECT_EQ(seen[7], 1);
    EXPECT_EQ(seen[8], 2);
  }
  {
    // standAnime with walkAnime: a whole frame per frame, past 6 at frame 7.
    Vizu_Event standing;
    standing.standAnime = 1;
    standing.animSpeed = 1;
    const std::vector<int32_t> seen = Patterns(standing, 14);
    EXPECT_EQ(seen[5], 1);
    EXPECT_EQ(seen[6], 2);
    // The count starts again after each change, so the second one comes seven frames after the
    // first, at frame 14.
    EXPECT_EQ(seen[13], 1);
  }
}

// The first update fills the table from byte 7 and later updates leave it alone, whichever way the
// byte changes. Only a reset lets the next update choose again.
TEST_F(MotionTest, FivePatternGamesHalveTheWaitsOnceForTheProcess) {
  SetByte(7, 5);
  Vizu_Event walker;
  walker.UpdateMovement();
  // Not every wait is halved: 6, 10, 16 and 24 are, but 60 becomes 40 and 84 becomes 63.
  const std::array<int32_t, 7> fivePattern = {0, 3, 5, 8, 12, 40, 63};
  EXPECT_EQ(AnimWaitTable(), fivePattern);
  SetByte(7, 3);
  walker.UpdateMovement();
  EXPECT_EQ(AnimWaitTable(), fivePattern);

  ResetAnimWaitTableForTests();
  walker.UpdateMovement();
  const std::array<int32_t, 7> threePattern = {0, 6, 10, 16, 24, 60, 84};
  EXPECT_EQ(AnimWaitTable(), threePattern);
  SetByte(7, 5);
  walker.UpdateMovement();
  EXPECT_EQ(AnimWaitTable(), threePattern);
}

TEST_F(MotionTest, AnimationSpeedOutsideTheTableReadsItsEnds) {
  EXPECT_EQ(AnimWaitEntry(-3), 0);
  // 84 is the last entry of the three-pattern table; a table filled for five patterns would give
  // 63.
  EXPECT_EQ(AnimWaitEntry(99), 84);
}

TEST_F(MotionTest, JumpArcReachesTheLandingCell) {
  Vizu_Event jumper;
  Place(jumper, 4, 4);
  jumper.stepSize = 2;
  // Jump takes its distances in steps: with stepSize 2, x goes 4 + 2 * 2 = 8 and y 4 + 1 * 2 = 6.
  jumper.Jump(2, 1);
  EXPECT_EQ(jumper.x, 8);
  EXPECT_EQ(jumper.y, 6);
  EXPECT_EQ(jumper.jumpPeak, 8);
  EXPECT_EQ(jumper.jumpCount, 16);
  int32_t frames = 0;
  // One count goes per frame, so the loop runs as often as jumpCount said at the start.
  while (jumper.jumpCount > 0) {
    jumper.UpdateMovement();
    ++frames;
  }
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(jumper.realX, 8 * 64);
  EXPECT_EQ(jumper.realY, 6 * 64);
}

TEST_F(MotionTest, EffectCountersRunDown) {
  Vizu_Event c;
  c.flashLeft = 2;
  c.cyclePeriod = 2;
  // 3 is the last position of a back-and-forth cycle of period 2, so one update wraps it to 0.
  c.cyclePos = 3;
  c.fadeLeft = 1;
  c.UpdateMovement();
  EXPECT_EQ(c.flashLeft, 1);
  EXPECT_EQ(c.cyclePos, 0);  // back and forth: modulo 4
  EXPECT_EQ(c.fadeLeft, 0);
  c.cycleMode = 1;
  // Two updates go 0, 1, 0; a cycle still taken modulo 4 would stand at 2 here.
  c.UpdateMovement();
  c.UpdateMovement();
  EXPECT_EQ(c.cyclePos, 0);  // repeating: modulo 2
}

TEST_F(MotionTest, OscillationSwingsAndEndlessOnesNeverEnd) {
  Vizu_Event c;
  c.shakeAmpX = 10;
  c.shakeAmpY = 4;
  c.shakePeriod = 2;
  c.shakePhase = 4;
  c.shakeCount = 1;
  std::vector<int32_t> xs;
  for (int32_t i = 0; i < 5; ++i) {
    c.UpdateMovement();
    xs.push_back(c.offsetX);
  }
  // Phases 4 and 3 rise, 2 is the peak; the swing ends in the frame of
  // phase 1, which already shows rest.
  EXPECT_EQ(xs, (std::vector<int32_t>{0, 5, 10, 0, 0}));
  EXPECT_EQ(c.shakeCount, 0);

  // A count this high marks a swing without end. Phase 1 ends a swing in the very next frame, and
  // the 50 frames finish several more, so a count that ran down would fall below its start.
  c.shakeCount = 100'000;
  c.shakePhase = 1;
  for (int32_t i = 0; i < 50; ++i) c.UpdateMovement();
  EXPECT_GE(c.shakeCount, 100'000);
}

TEST_F(MotionTest, RouteWaitCountsDownByTheMultiplier) {
  g_frameMultiplier = 2;
  Vizu_Event c;
  c.waitCount = 5;
  c.UpdateMovement();
  // One update takes the multiplier off the wait: 5 - 2 = 3.
  EXPECT_EQ(c.waitCount, 3);
}

}  // namespace
}  // namespace map_testing
