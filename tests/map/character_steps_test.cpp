// Steps, turns, jumps and slides of characters against the map, the map
// events and the player.
#include <vector>

#include "movement_fixture.h"
#include "state/system_state.h"

namespace map_testing {
namespace {

// Positions here are in half tiles. By default a character covers two cells across and one row, so
// one at x 6 fills cells 6 and 7. Directions follow the numeric keypad: 2 down, 4 left, 6 right, 8
// up, with 1, 3, 7 and 9 as the diagonals between them. The helpers supply a mover that stands
// apart from the map's events and a way to fix the next random draw.
class StepsTest : public MovementTest {
 protected:
  // A solid event mover with a graphic at (x, y), not in the map's list.
  static Vizu_Event Mover(int32_t x, int32_t y) {
    // The mover is returned by value and stays outside g_map.events, so a test can clear or refill
    // that list without losing it. Its id 99 stays clear of the small ids passed to AddEvent.
    Vizu_Event mover;
    mover.id = 99;
    mover.passThrough = 0;
    mover.stepAnime = 0;
    mover.SetGraphicName("mover.png");
    Place(mover, x, y);
    return mover;
  }
  // The first seed whose next draw has `bits` in its low bits under `mask`.
  static void SeedForDraw(int32_t mask, int32_t bits) {
    // The search has no upper limit, so bits must fit inside mask: mask 3 with bits 4 would match
    // no seed. Call this right before the code under test, because any draw in between would use
    // up the prepared value.
    for (uint32_t seed = 1;; ++seed) {
      const uint32_t next = ParkMillerStep(seed);
      // A result above 2,000,000,000 is passed over even when its low bits match, so the prepared
      // draw stays within that bound.
      if (next <= 2'000'000'000u && static_cast<int32_t>(next & static_cast<uint32_t>(mask)) == bits) {
        NextRandom(RANDOM_SET, static_cast<int32_t>(seed));
        return;
      }
    }
  }
};

// --- CanMove and IsCellFreeOfEvents -------------------------------------

enum class MoverKind { Event, EventWithoutGraphic, Player, Follower, PassThrough };
// The three event kinds are added to g_map.events with id 1, while Player and Follower move the
// global party objects into the way instead.
enum class ObstacleKind { None, Event, EventWithoutGraphic, FullTileEvent, Player, Follower };

// x, y, d and step describe the attempted move, and ox, oy place the obstacle; with
// ObstacleKind::None they are ignored. loopX comes last with a default, so plain-map rows can
// leave it out.
struct CanMoveCase {
  const char* name;
  MoverKind mover;
  int32_t x, y, d, step;
  bool fullTile;
  ObstacleKind obstacle;
  int32_t ox, oy;
  bool expected;
  bool loopX = false;
};

class CanMoveTable : public StepsTest, public ::testing::WithParamInterface<CanMoveCase> {};

TEST_P(CanMoveTable, AnswersForMapAndCharacters) {
  const CanMoveCase& c = GetParam();
  g_map.loopX = c.loopX ? 1 : 0;
  // The player blocks events, so it is parked far from the cells in the table first. The switch
  // below, or the mover's own placement, brings it back when a row needs it.
  Place(g_player, 30, 30);
  g_player.SetGraphicName("hero.png");
  switch (c.obstacle) {
    case ObstacleKind::Event: AddEvent(1, c.ox, c.oy); break;
    case ObstacleKind::EventWithoutGraphic: AddEvent(1, c.ox, c.oy, false); break;
    case ObstacleKind::FullTileEvent: AddEvent(1, c.ox, c.oy).fullTileCollision = 1; break;
    case ObstacleKind::Player: Place(g_player, c.ox, c.oy); break;
    case ObstacleKind::Follower: Place(g_followers[0], c.ox, c.oy); break;
    case ObstacleKind::None: break;
  }
  Vizu_Event event = Mover(c.x, c.y);
  // The event is built for every row, but for a player or follower row the pointer moves on to the
  // party object. The unused event cannot get in the way, as it is not in the map's list.
  Vizu_Character* mover = &event;
  switch (c.mover) {
    case MoverKind::EventWithoutGraphic: event.SetGraphicName(""); break;
    case MoverKind::PassThrough: event.passThrough = 1; break;
    case MoverKind::Player:
      mover = &g_player;
      Place(g_player, c.x, c.y);
      break;
    case MoverKind::Follower:
      mover = &g_followers[0];
      // The follower is made solid so that its row tests the rule about events without a graphic.
      // If it passed through characters anyway, the row would succeed for the wrong reason.
      g_followers[0].passThrough = 0;
      Place(g_followers[0], c.x, c.y);
      break;
    case MoverKind::Event: break;
  }
  // Set through the pointer after the switch, so the values reach whichever object was chosen.
  mover->stepSize = c.step;
  mover->fullTileCollision = c.fullTile ? 1 : 0;
  EXPECT_EQ(mover->CanMove(c.x, c.y, c.d), c.expected) << c.name;
}

// From x 4 a step of 1 to the right lands on cells 5 and 6: an event at x 6 overlaps, one at x 7
// does not. Full-tile collision adds the row above, so a target in row 4 also meets row 3, and a
// full-tile event in row 5 also closes row 4. The plain map is 40 half tiles wide, which makes x
// 38 the last column where both cells fit; with looping, 38 plus 2 wraps to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanMoveTable,
    ::testing::Values(
        CanMoveCase{"open floor", MoverKind::Event, 4, 4, 6, 1, false, ObstacleKind::None, 0, 0, true},
        CanMoveCase{"event on the target", MoverKind::Event, 4, 4, 6, 1, false, ObstacleKind::Event, 6, 4, false},
        CanMoveCase{"event a column beyond still overlaps", MoverKind::Event, 4, 4, 6, 1, false,
                    ObstacleKind::Event, 6, 4, false},
        CanMoveCase{"event two columns beyond is clear", MoverKind::Event, 4, 4, 6, 1, false, ObstacleKind::Event,
                    7, 4, true},
        CanMoveCase{"full tile, step 1: the row above counts", MoverKind::Event, 4, 4, 6, 1, true,
                    ObstacleKind::Event, 6, 3, false},
        CanMoveCase{"half-tile collision ignores the row above", MoverKind::Event, 4, 4, 6, 1, false,
                    ObstacleKind::Event, 6, 3, true},
        CanMoveCase{"a full-tile event one row below the target blocks", MoverKind::Event, 4, 4, 6, 1, false,
                    ObstacleKind::FullTileEvent, 6, 5, false},
        CanMoveCase{"a half-tile event one row below the target does not", MoverKind::Event, 4, 4, 6, 1, false,
                    ObstacleKind::Event, 6, 5, true},
        CanMoveCase{"top edge, full tile, step 2: y -1 allowed", MoverKind::PassThrough, 4, 1, 8, 2, true,
                    ObstacleKind::None, 0, 0, true},
        CanMoveCase{"top edge, full tile, step 1: refused", MoverKind::PassThrough, 4, 0, 8, 1, true,
                    ObstacleKind::None, 0, 0, false},
        CanMoveCase{"top edge, half tile, step 2: refused", MoverKind::PassThrough, 4, 1, 8, 2, false,
                    ObstacleKind::None, 0, 0, false},
        CanMoveCase{"right edge", MoverKind::Event, 38, 4, 6, 1, false, ObstacleKind::None, 0, 0, false},
        CanMoveCase{"no graphic: blocks an event", MoverKind::Event, 4, 4, 6, 1, false,
                    ObstacleKind::EventWithoutGraphic, 5, 4, false},
        CanMoveCase{"no graphic: the player passes", MoverKind::Player, 4, 4, 6, 1, false,
                    ObstacleKind::EventWithoutGraphic, 5, 4, true},
        CanMoveCase{"no graphic: a follower passes", MoverKind::Follower, 4, 4, 6, 1, false,
                    ObstacleKind::EventWithoutGraphic, 5, 4, true},
        CanMoveCase{"the player blocks events", MoverKind::Event, 4, 4, 6, 1, false, ObstacleKind::Player, 5, 4,
                    false},
        CanMoveCase{"the player lets a mover without a graphic pass", MoverKind::EventWithoutGraphic, 4, 4, 6, 1,
                    false, ObstacleKind::Player, 5, 4, true},
        CanMoveCase{"followers never block", MoverKind::Event, 4, 4, 6, 1, false, ObstacleKind::Follower, 5, 4,
                    true},
        CanMoveCase{"pass-through skips characters", MoverKind::PassThrough, 4, 4, 6, 1, false, ObstacleKind::Event,
                    5, 4, true},
        CanMoveCase{"plain map: no step past the edge", MoverKind::Event, 38, 4, 6, 2, false, ObstacleKind::None, 0,
                    0, false},
        CanMoveCase{"looping map: the target wraps", MoverKind::Event, 38, 4, 6, 2, false, ObstacleKind::None, 0, 0,
                    true, true},
        CanMoveCase{"looping map: an event across the seam blocks", MoverKind::Event, 38, 4, 6, 2, false,
                    ObstacleKind::Event, 0, 4, false, true}));

TEST_F(StepsTest, WallsOfTheMapBlock) {
  Wall(3, 2);  // half tiles 6..7, 4..5
  // A step of 2 to the right would land on cells 6 and 7, which are the wall, while the step left
  // lands on the open cells 2 and 3. Pass-through lifts the wall as well as characters, though the
  // table above shows that it does not lift the map's edge.
  Vizu_Event mover = Mover(4, 4);
  mover.stepSize = 2;
  EXPECT_FALSE(mover.CanMove(4, 4, 6));
  EXPECT_TRUE(mover.CanMove(4, 4, 4));
  mover.passThrough = 1;
  EXPECT_TRUE(mover.CanMove(4, 4, 6));
}

TEST_F(StepsTest, CellFreeOfEvents) {
  AddEvent(1, 6, 4);
  AddEvent(2, 10, 4).fullTileCollision = 1;
  AddEvent(3, 14, 4, false);
  AddEvent(4, 18, 4).passThrough = 1;
  struct Case {
    int32_t x, y;
    bool free;
  };
  // The query is about one half cell, not a character's width: the event at (6, 4) closes x 6 and
  // 7 but leaves 5 and 8 free. The full-tile event at (10, 4) closes row 5 and leaves row 3 free.
  // An event without a graphic or with pass-through leaves its cell free.
  const std::vector<Case> cases = {{6, 4, false},  {7, 4, false}, {5, 4, true},  {8, 4, true},
                                   {6, 5, true},   {10, 5, false}, {10, 3, true}, {14, 4, true},
                                   {18, 4, true}};
  for (const Case& c : cases) EXPECT_EQ(IsCellFreeOfEvents(c.x, c.y), c.free) << c.x << "," << c.y;
}

// --- Straight and diagonal steps ----------------------------------------

TEST_F(StepsTest, StraightStepsMoveTurnAndKeepOrDropShifts) {
  Vizu_Event mover = Mover(4, 4);
  mover.stopCount = 9;
  // The argument is false, yet the facing becomes 6: a step that succeeds turns the mover whatever
  // the flag says. The flag matters when the step is blocked.
  mover.StepRight(false);
  EXPECT_EQ(mover.x, 5);
  EXPECT_EQ(mover.direction, 6);
  EXPECT_EQ(mover.stopCount, 0);
  EXPECT_EQ(mover.lastStepDirection, 6);

  // Blocked: the turn flag still turns; left drops shiftX, right keeps it.
  AddEvent(1, 7, 4);
  // The mover is now at x 5, so another step right needs cells 6 and 7 and meets the event at 7.
  // The facing is set to down first so that the turn can be seen.
  mover.shiftX = 5;
  mover.direction = 2;
  mover.StepRight(true);
  EXPECT_EQ(mover.x, 5);
  EXPECT_EQ(mover.direction, 6);
  EXPECT_EQ(mover.shiftX, 5);
  g_map.events.clear();
  AddEvent(1, 3, 4);
  // The landing cells would be 4 and 5, and the event at x 3 fills 3 and 4, so this step is
  // blocked too.
  mover.StepLeft(false);
  EXPECT_EQ(mover.x, 5);
  EXPECT_EQ(mover.shiftX, 0);

  // A step right with a shift toward a closed side drops the shift.
  g_map.events.clear();
  Place(mover, 4, 4);
  // The landing cells 5 and 6 are open, so the step itself succeeds. Keeping a shift to the right
  // there would reach into cell 7, where the event stands, so the shift has to go.
  mover.shiftX = 3;
  AddEvent(1, 7, 4);
  mover.StepRight(false);
  EXPECT_EQ(mover.x, 5);
  EXPECT_EQ(mover.shiftX, 0);

  // A fixed direction never turns.
  g_map.events.clear();
  mover.directionFix = 1;
  mover.direction = 2;
  // Passing true asks for a turn, and the step up succeeds as well; directionFix overrides both.
  mover.StepUp(true);
  EXPECT_EQ(mover.direction, 2);
  EXPECT_EQ(mover.y, 3);
}

TEST_F(StepsTest, DiagonalNeedsAllFourTests) {
  // Each obstacle closes one of the four tests of a down-right step from
  // (4, 4); the diagonal is refused in every case.
  const std::vector<std::pair<int32_t, int32_t>> blockers = {{4, 6}, {6, 4}};
  // Neither blocker touches the landing position (6, 6): one fills cells 4 and 5 of row 6, the
  // other cells 6 and 7 of row 4. A diagonal therefore needs the cells beside its path open, not
  // just its destination, or characters would cut corners.
  for (const auto& [bx, by] : blockers) {
    g_map.events.clear();
    AddEvent(1, bx, by);
    Vizu_Event mover = Mover(4, 4);
    mover.stepSize = 2;
    mover.StepDownRight(false);
    EXPECT_EQ(mover.x, 4) << bx << "," << by;
    EXPECT_EQ(mover.y, 4) << bx << "," << by;
  }
  g_map.events.clear();
  Vizu_Event mover = Mover(4, 4);
  mover.stepSize = 2;
  mover.eightDirFacing = 1;
  mover.StepDownRight(false);
  EXPECT_EQ(mover.x, 6);
  EXPECT_EQ(mover.y, 6);
  EXPECT_EQ(mover.direction, 3);
  EXPECT_EQ(mover.lastStepDirection, 3);
}

TEST_F(StepsTest, DiagonalFacingWithoutEightDirections) {
  struct Case {
    int32_t diagonal, facing, expected;
  };
  // A facing opposed to the diagonal flips, so down-left while facing right gives left, and while
  // facing up gives down. Down-right while facing down keeps down, but up-right while facing right
  // turns up. Check such pairs one by one rather than deriving them from a single symmetric rule.
  const std::vector<Case> cases = {{1, 6, 4}, {1, 8, 2}, {3, 4, 6}, {3, 2, 2}, {7, 6, 4}, {7, 2, 8}, {9, 4, 6}, {9, 6, 8}};
  for (const Case& c : cases) {
    Vizu_Event mover = Mover(10, 10);
    mover.eightDirFacing = 0;
    mover.direction = static_cast<int16_t>(c.facing);
    mover.StepInDirection(c.diagonal, false);
    EXPECT_EQ(mover.direction, c.expected) << c.diagonal << " from " << c.facing;
  }
}

TEST_F(StepsTest, BlockedDiagonalFallsBackInOrder) {
  // Down-right from (4, 4) with the cell to the right closed: vertical.
  AddEvent(1, 6, 4);
  // The event fills cells 6 and 7 of row 4, which closes the way right and with it the diagonal.
  // The way down to (4, 6) stays open for the fallback.
  Vizu_Event mover = Mover(4, 4);
  mover.stepSize = 2;
  mover.StepDownRight(false);
  EXPECT_EQ(mover.y, 4) << "no fallback without the flags";
  // This flag or approachFallback, used in the shift test below, lets a refused diagonal become a
  // straight step.
  mover.diagonalFallback = 1;
  mover.StepDownRight(false);
  EXPECT_EQ(mover.x, 4);
  EXPECT_EQ(mover.y, 6);
  EXPECT_EQ(mover.lastStepDirection, 2);

  // The last step was down and the way down is closed too: horizontal.
  g_map.events.clear();
  AddEvent(1, 4, 8);
  AddEvent(2, 8, 8);
  AddEvent(3, 6, 9);
  // The mover starts from (4, 6). The event at (4, 8) closes its two-row step down, and the cells
  // at (6, 6) are open.
  mover.StepDownRight(false);
  EXPECT_EQ(mover.x, 6);
  EXPECT_EQ(mover.y, 6);
  EXPECT_EQ(mover.lastStepDirection, 6);
}

TEST_F(StepsTest, DiagonalShiftRules) {
  // Up-left after its vertical fallback drops shiftX.
  AddEvent(1, 2, 4);
  // The event at x 2 closes the left side, so the up-left step falls back to going up, from y 4 to
  // y 2. Of the two shifts, the one along the abandoned axis is dropped and the vertical one is
  // kept.
  Vizu_Event mover = Mover(4, 4);
  mover.stepSize = 2;
  mover.approachFallback = 1;
  mover.shiftX = 4;
  mover.shiftY = 4;
  mover.StepUpLeft(false);
  EXPECT_EQ(mover.y, 2);
  EXPECT_EQ(mover.shiftX, 0);
  EXPECT_EQ(mover.shiftY, 4);
}

TEST_F(StepsTest, RandomStepsByDraw) {
  // Indexed by the low three bits of the draw, with the straight directions first: bits 5 give
  // direction 3. Because of that order the four-direction setting can use the same table with two
  // bits.
  const int32_t eight[8] = {2, 4, 6, 8, 1, 3, 7, 9};
  for (int32_t r = 0; r < 8; ++r) {
    SeedForDraw(7, r);
    Vizu_Event mover = Mover(10, 10);
    mover.eightDirFacing = 1;
    mover.StepRandom();
    EXPECT_EQ(mover.lastStepDirection, eight[r]) << r;
    EXPECT_EQ(mover.direction, eight[r]) << r;
  }
  SetByte(2, 4);
  for (int32_t r = 0; r < 4; ++r) {
    SeedForDraw(3, r);
    Vizu_Event mover = Mover(10, 10);
    mover.StepRandom();
    EXPECT_EQ(mover.lastStepDirection, eight[r]) << r;
  }
  // With this setting a random step leaves the mover where it is.
  SetByte(2, 6);
  Vizu_Event mover = Mover(10, 10);
  mover.StepRandom();
  EXPECT_EQ(mover.x, 10);
  EXPECT_EQ(mover.y, 10);
}

TEST_F(StepsTest, ApproachAndFlee) {
  Place(g_player, 20, 10);
  {
    // The player is 10 columns right and 4 rows up, so the approach goes up-right. It also
    // switches on the fallback, which lets a blocked diagonal continue along one axis.
    Vizu_Event mover = Mover(10, 14);
    mover.StepTowardPlayer();
    EXPECT_EQ(mover.lastStepDirection, 9) << "eight directions: the diagonal";
    EXPECT_EQ(mover.approachFallback, 1);
  }
  {
    Vizu_Event mover = Mover(10, 10);
    mover.StepTowardPlayer();
    EXPECT_EQ(mover.lastStepDirection, 6) << "same row: straight";
  }
  {
    // From version 220 the flee goes diagonally unless one axis is more than
    // three times the other.
    Vizu_Event mover = Mover(14, 12);
    // The distances are 6 and 2. Six is exactly three times two, not more, so the flee still goes
    // diagonally, away from a player who is up and to the right.
    mover.StepAwayFromPlayer();
    EXPECT_EQ(mover.lastStepDirection, 1);
    Vizu_Event far = Mover(10, 12);
    far.StepAwayFromPlayer();
    EXPECT_EQ(far.lastStepDirection, 4) << "10 against 2: straight";
    // The older version stays in force for the remaining blocks of this test.
    g_editorVersion = 219;
    SetByte(2, 8);
    Vizu_Event old = Mover(14, 12);
    old.StepAwayFromPlayer();
    EXPECT_EQ(old.lastStepDirection, 4) << "older data: one axis";
  }
  SetByte(2, 4);
  {
    // A tie is broken by the generator: even draw the vertical axis first.
    for (int32_t bit = 0; bit < 2; ++bit) {
      // The player is 4 columns right and 4 rows up, so neither axis is longer. A draw with its
      // low bit set steps up, and one with it clear steps right.
      SeedForDraw(1, bit);
      Vizu_Event mover = Mover(16, 14);
      mover.StepTowardPlayer();
      EXPECT_EQ(mover.lastStepDirection, bit == 1 ? 8 : 6) << bit;
    }
  }
  {
    // The first axis is blocked: the other axis follows in the same frame.
    AddEvent(1, 8, 12);
    // The player is 10 columns left and 2 rows up, so left is tried first. That step needs cells 9
    // and 10, and the event fills 8 and 9; the mover then goes up in the same call.
    Vizu_Event mover = Mover(10, 12);
    Place(g_player, 0, 10);
    mover.StepTowardPlayer();
    EXPECT_EQ(mover.x, 10);
    EXPECT_EQ(mover.y, 11);
  }
}

TEST_F(StepsTest, ApproachTakesTheShortWayAroundALoop) {
  g_map.loopX = 1;
  Place(g_player, 2, 10);
  Vizu_Event mover = Mover(36, 10);
  // Directly the player is 34 half tiles to the left, but across the seam it is 40 - 34 = 6 to the
  // right. Without looping only the direct way exists.
  mover.StepTowardPlayer();
  EXPECT_EQ(mover.lastStepDirection, 6);
  g_map.loopX = 0;
  Vizu_Event plain = Mover(36, 10);
  plain.StepTowardPlayer();
  EXPECT_EQ(plain.lastStepDirection, 4);
}

// Exactly half the loop (20 half tiles of 40) either way is a tie: the
// difference as it stands wins, so the step goes the way it points.
TEST_F(StepsTest, ApproachAtExactlyHalfALoopKeepsTheDirectWay) {
  g_map.loopX = 1;
  const struct {
    int32_t player, mover, direction;
  } cases[] = {{10, 30, 4}, {30, 10, 6}};
  // The differences are -20 and +20. If the wrap also applied at exactly half the loop, both
  // expected directions would be reversed.
  for (const auto& c : cases) {
    Place(g_player, c.player, 10);
    Vizu_Event mover = Mover(c.mover, 10);
    mover.StepTowardPlayer();
    EXPECT_EQ(mover.lastStepDirection, c.direction) << "mover at " << c.mover;
  }
}

TEST_F(StepsTest, StepTowardPoint) {
  Vizu_Event mover = Mover(10, 10);
  // With true the second argument names a target by id; with false the last two are a tile
  // position. The id form returns false when the map has no events, whatever the id.
  EXPECT_FALSE(mover.StepTowardPoint(true, 1, 0)) << "a map without events";
  // The event is in the mover's row, so without this shift of a quarter tile the step would go
  // straight right. Counted in row 11, the event is approached diagonally.
  AddEvent(1, 14, 10).shiftY = g_tileSize / 4;
  EXPECT_FALSE(mover.StepTowardPoint(true, -1, 0));
  EXPECT_FALSE(mover.StepTowardPoint(true, 7, 0)) << "an absent event";
  EXPECT_FALSE(mover.StepTowardPoint(true, -8, 0)) << "below the followers";
  EXPECT_EQ(mover.x, 10);
  EXPECT_TRUE(mover.StepTowardPoint(true, 1, 0));
  EXPECT_EQ(mover.lastStepDirection, 3) << "the target's shift counts it one half tile lower";
  Place(mover, 10, 10);
  // The tile position is doubled into half tiles, so tile (5, 5) is the mover's own (10, 10) and
  // there is nowhere to go. Tile (5, 4) is (10, 8), straight up.
  EXPECT_FALSE(mover.StepTowardPoint(false, 5, 5)) << "already on tile (5, 5)";
  EXPECT_TRUE(mover.StepTowardPoint(false, 5, 4));
  EXPECT_EQ(mover.y, 9);
}

TEST_F(StepsTest, EveryPartyMemberIdIsATargetOfItsOwn) {
  AddEvent(1, 30, 30);  // a map with events; far from the party
  struct Case {
    int32_t id;
    Vizu_Character* member;
    int32_t x, y, direction;
  };
  // Each member stands on another side, so a wrong member steps the wrong way.
  const Case cases[] = {
      {-2, &g_player, 14, 10, 6},      {-3, &g_followers[0], 6, 10, 4},  {-4, &g_followers[1], 10, 14, 2},
      {-5, &g_followers[2], 10, 6, 8}, {-6, &g_followers[3], 14, 14, 3}, {-7, &g_followers[4], 6, 6, 7},
  };
  // Everyone is placed before the first step is tried, so an id that resolved to the wrong member
  // would find it on a different side. Id -2 is the player, and follower ids count down from -3:
  // id -5 is g_followers[2].
  for (const Case& c : cases) Place(*c.member, c.x, c.y);
  for (const Case& c : cases) {
    Vizu_Event mover = Mover(10, 10);
    EXPECT_TRUE(mover.StepTowardPoint(true, c.id, 0)) << c.id;
    EXPECT_EQ(mover.lastStepDirection, c.direction) << c.id;
  }
}

TEST_F(StepsTest, APlayerShiftedAQuarterTileCountsHalfATileFurther) {
  // The player at (10, 10) shifted right; the mover at (11, 12). Unshifted,
  // the player lies up-left; from a quarter tile (8 pixels) on, straight up.
  AddEvent(1, 30, 30);
  struct Case {
    int32_t shiftX, direction;
  };
  for (const Case c : {Case{7, 7}, Case{8, 8}, Case{9, 8}}) {
    Place(g_player, 10, 10);
    g_player.shiftX = c.shiftX;
    // At shift 7 the player counts at column 10, one to the left; at 8 it counts at column 11,
    // directly above the mover.
    Vizu_Event stepper = Mover(11, 12);
    EXPECT_TRUE(stepper.StepTowardPoint(true, -2, 0));
    EXPECT_EQ(stepper.lastStepDirection, c.direction) << "step, shift " << c.shiftX;
    // Stepping moved the first mover off (11, 12), so the turn is measured with a new one.
    Vizu_Event turner = Mover(11, 12);
    turner.eightDirFacing = 1;
    turner.TurnTowardPlayer();
    EXPECT_EQ(turner.direction, c.direction) << "turn, shift " << c.shiftX;
  }
}

TEST_F(StepsTest, StepBackwardKeepsTheFacing) {
  Vizu_Event mover = Mover(10, 10);
  mover.direction = 6;
  mover.StepBackward();
  EXPECT_EQ(mover.x, 9);
  EXPECT_EQ(mover.direction, 6);
  // The facing is kept without leaving the mover locked: directionFix must be as it was before the
  // step, or later turns would be ignored.
  EXPECT_EQ(mover.directionFix, 0);
  mover.direction = 9;
  mover.StepBackward();
  EXPECT_EQ(mover.x, 8);
  EXPECT_EQ(mover.y, 11);
  // Direction 5 has no opposite to step to, so the position does not change.
  mover.direction = 5;
  mover.StepBackward();
  EXPECT_EQ(mover.x, 8);
}

TEST_F(StepsTest, Jumps) {
  Vizu_Event mover = Mover(10, 10);
  mover.speed = 3;
  mover.restoreDirection = 4;
  mover.Jump(0, 0);
  // With speed 3 this is 2 * 6 = 12. The division drops any remainder before doubling, so the
  // count is even, and faster characters get shorter jumps. A jump on the spot counts as a full
  // jump.
  EXPECT_EQ(mover.jumpCount, 2 * ((15 - 3) / 2));
  EXPECT_EQ(mover.restoreDirection, 0);
  EXPECT_EQ(mover.x, 10);

  AddEvent(1, 14, 10);
  Vizu_Event blocked = Mover(10, 10);
  blocked.stepSize = 2;
  // The landing cell is (14, 10), where the event stands, so the jump does not start and its count
  // stays 0.
  blocked.Jump(2, 0);
  EXPECT_EQ(blocked.x, 10);
  EXPECT_EQ(blocked.jumpCount, 0);
  EXPECT_EQ(blocked.direction, 6) << "the facing turns even when the landing is closed";
}

// --- Turns --------------------------------------------------------------

TEST_F(StepsTest, TurnRightAndLeft) {
  // Indexed by the current direction; entry 0 is filler. With eight directions a turn right runs
  // 2, 1, 4, 7, 8, 9, 6, 3 and back to 2. With four it runs 2, 4, 8, 6, and diagonals stay as they
  // are. The left tables undo the right ones.
  const int32_t right8[10] = {0, 4, 1, 2, 7, 5, 3, 8, 9, 6}, right4[10] = {0, 1, 4, 3, 8, 5, 2, 7, 6, 9};
  const int32_t left8[10] = {0, 2, 3, 6, 1, 5, 9, 4, 7, 8}, left4[10] = {0, 1, 6, 3, 2, 5, 8, 7, 4, 9};
  for (int32_t d = 1; d <= 9; ++d) {
    for (int32_t eight = 0; eight < 2; ++eight) {
      Vizu_Event c = Mover(4, 4);
      c.eightDirFacing = static_cast<uint8_t>(eight);
      c.direction = static_cast<int16_t>(d);
      c.TurnRight();
      EXPECT_EQ(c.direction, (eight ? right8 : right4)[d]) << d << " eight " << eight;
      // The facing is put back first, since TurnRight has already changed it.
      c.direction = static_cast<int16_t>(d);
      c.TurnLeft();
      EXPECT_EQ(c.direction, (eight ? left8 : left4)[d]) << d << " eight " << eight;
    }
  }
}

TEST_F(StepsTest, TurnTowardAndAwayFromThePlayer) {
  struct Case {
    int32_t px, py;
    uint8_t eight;
    int32_t toward, away;
  };
  // The character stands at (10, 10) facing down.
  const std::vector<Case> cases = {
      {14, 10, 1, 6, 4}, {10, 4, 1, 8, 2},  {14, 14, 1, 3, 7}, {14, 12, 1, 3, 7},
      {17, 12, 1, 6, 4}, {14, 14, 0, 2, 8}, {6, 14, 0, 2, 8},  {10, 10, 1, 2, 2},
  };
  // With eight directions a turn is diagonal unless one distance exceeds three times the other: 4
  // against 2 gives 3, but 7 against 2 gives 6. With four, equal distances of 4 and 4 resolve to
  // the vertical axis. On the player's own cell both turns leave the facing alone.
  for (const Case& c : cases) {
    Place(g_player, c.px, c.py);
    Vizu_Event mover = Mover(10, 10);
    mover.eightDirFacing = c.eight;
    mover.TurnTowardPlayer();
    EXPECT_EQ(mover.direction, c.toward) << c.px << "," << c.py;
    // Both turns are tested from the same facing, down; otherwise the second would start from the
    // result of the first.
    mover.direction = 2;
    mover.TurnAwayFromPlayer();
    EXPECT_EQ(mover.direction, c.away) << c.px << "," << c.py;
  }
  // Older data never turns away diagonally.
  g_editorVersion = 219;
  Place(g_player, 14, 14);
  Vizu_Event mover = Mover(10, 10);
  mover.TurnAwayFromPlayer();
  EXPECT_EQ(mover.direction, 8);
  // Around a loop the short way wins.
  g_map.loopX = 1;
  Place(g_player, 38, 10);
  Vizu_Event looped = Mover(2, 10);
  // The player is 36 columns to the right directly, but only 4 to the left across the seam.
  looped.TurnTowardPlayer();
  EXPECT_EQ(looped.direction, 4);
}

// Facings for (dx, dy) in -3..3, rows by dy, made by
// scripts/direction_from_angle.py.
constexpr int32_t ANGLE_TABLE[7][7] = {
    {7, 7, 8, 8, 8, 9, 9},  // dy = -3
    {7, 7, 7, 8, 9, 9, 9},  // dy = -2
    {4, 7, 7, 8, 9, 9, 6},  // dy = -1
    {4, 4, 4, 8, 6, 6, 6},  // dy = 0
    {4, 1, 1, 2, 3, 3, 6},  // dy = 1
    {1, 1, 1, 2, 3, 3, 3},  // dy = 2
    {1, 1, 2, 2, 2, 3, 3},  // dy = 3
};

TEST_F(StepsTest, DirectionFromAngleMatchesTheScript) {
  for (int32_t dy = -3; dy <= 3; ++dy)
    for (int32_t dx = -3; dx <= 3; ++dx) {
      Vizu_Event c = Mover(4, 4);
      c.eightDirFacing = 1;
      c.SetDirectionFromAngle(dx, dy);
      // Adding 3 turns the offsets -3..3 into indices 0..6, row first: dx 3 with dy -1 reads row
      // 2, column 6, which is 6. The zero offset is covered too and expects 8.
      EXPECT_EQ(c.direction, ANGLE_TABLE[dy + 3][dx + 3]) << dx << "," << dy;
    }
  Vizu_Event four = Mover(4, 4);
  four.eightDirFacing = 0;
  four.SetDirectionFromAngle(3, 0);
  EXPECT_EQ(four.direction, 2) << "four-direction facing keeps its direction";
}

// --- Slides -------------------------------------------------------------

TEST_F(StepsTest, SlidesCrossHalfTilesAndStopAtWalls) {
  Vizu_Event c = Mover(4, 4);
  c.shiftX = 10;
  // realX holds four units per pixel, so a shift of 10 pixels needs 40 more units. Setting the
  // shift alone would leave the two positions out of step.
  c.realX += 40;
  // The shift would reach 30 pixels. One half tile of 16 moves into x and 14 remain; realX grows
  // by 80 units.
  c.SlideBy(20, 0);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.shiftX, 14);
  EXPECT_EQ(c.realX, 5 * 64 + 56);
  EXPECT_EQ(c.slideCrossed, 1);
  EXPECT_EQ(c.slidFrameX, 20);
  EXPECT_EQ(c.sliding, 1);

  // Left across a half tile, then up.
  c.SlideBy(-20, 0);
  EXPECT_EQ(c.x, 4);
  EXPECT_EQ(c.shiftX, 10);
  c.SlideBy(0, -5);
  EXPECT_EQ(c.y, 3);
  EXPECT_EQ(c.shiftY, 11);
  EXPECT_EQ(c.realY, 3 * 64 + 44);

  // A wall: the slide stops at it with the shift cleared.
  Vizu_Event w = Mover(4, 4);
  AddEvent(1, 7, 4);
  // The 40 pixels would cross two cells. The first crossing lands on cells 5 and 6, which are
  // open; going on would need cell 7, where the event stands.
  w.SlideBy(40, 0);
  EXPECT_EQ(w.x, 5);
  EXPECT_EQ(w.shiftX, 0);
  EXPECT_EQ(w.realX, 5 * 64);

  // The cross check: with a vertical shift the cell below must be open too.
  g_map.events.clear();
  AddEvent(1, 5, 5);
  Vizu_Event crossed = Mover(4, 4);
  crossed.shiftY = 3;
  crossed.realY += 12;
  // Sliding right touches cell 6, and the vertical shift reaches into row 5, where the event fills
  // cells 5 and 6. Row 4 alone would have been open, so testing one row would let the mover clip
  // the event.
  crossed.SlideBy(8, 0);
  EXPECT_EQ(crossed.x, 4);
  EXPECT_EQ(crossed.shiftX, 0);
}

TEST_F(StepsTest, TheDisplayOriginFollowsOnlyThePlayer) {
  OpenMap(60, 60);
  Place(g_player, 40, 40);  // well right of the screen's middle
  g_player.SlideBy(10, 0);
  // The origin uses the same four units per pixel as realX, so 10 pixels scroll it by 40.
  EXPECT_EQ(g_map.displayX, 40);
  Vizu_Event other = Mover(40, 40);
  other.SlideBy(10, 0);
  EXPECT_EQ(g_map.displayX, 40);
  g_system.scrollLocked = 1;
  g_player.SlideBy(10, 0);
  EXPECT_EQ(g_map.displayX, 40);
  // The lock is a global, so it is released before the slides below, which need scrolling to work.
  g_system.scrollLocked = 0;

  // Plain maps keep the origin inside; looping ones wrap it.
  g_map.displayX = 0;
  Place(g_player, 2, 40);
  g_player.SlideBy(-10, 0);
  EXPECT_EQ(g_map.displayX, 0);
  g_map.loopX = 1;
  Place(g_player, 2, 40);
  // The origin starts at 0 and moves left by 40 units. It was held at 0 on the plain map; here it
  // wraps to the map's width of 60 * 32 * 4 = 7680 less 40.
  g_player.SlideBy(-10, 0);
  EXPECT_EQ(g_map.displayX, 60 * 32 * 4 - 40);
}

}  // namespace
}  // namespace map_testing
