// A map event's frame: the erase fade, its own movement, the move
// operations' touch test, the loop wrap, its parallel interpreter and the
// slide fields.
#include <memory>
#include <vector>

#include "movement_fixture.h"
#include "state/system_state.h"

namespace map_testing {
namespace {

// A run that counts its frames and reports itself running or idle.
struct RunLog {
  int32_t updates = 0;
  int32_t starts = 0;
  std::vector<EventCommand> started;
};
class CountingRun final : public ParallelRun {
 public:
  CountingRun(RunLog* log, bool running) : log_(log), running_(running) {}
  void Update() override { ++log_->updates; }
  bool Running() const override { return running_; }
  std::unique_ptr<ParallelRun> Clone() const override { return std::make_unique<CountingRun>(*this); }

 private:
  RunLog* log_;
  bool running_;
};
class StartingHost final : public MapHost {
 public:
  explicit StartingHost(RunLog* log) : log_(log) {}
  void StartEventRun(ParallelRun& run, int32_t eventId, const std::vector<EventCommand>& commands) override {
    (void)run;
    (void)eventId;
    ++log_->starts;
    log_->started = commands;
  }

 private:
  RunLog* log_;
};

class EventUpdateTest : public MovementTest {
 protected:
  // A solid event (graphic, no page options but walking) at (x, y) that
  // moves by `moveType` with frequency 0.
  static Vizu_Event& Walker(int32_t id, int32_t x, int32_t y, int16_t moveType) {
    Vizu_Event& e = AddEvent(id, x, y);
    e.moveType = moveType;
    e.frequency = 0;
    e.speed = 6;
    e.stepAnime = 0;
    return e;
  }
  static void SeedForDraw(uint32_t modulo, uint32_t remainder) {
    for (uint32_t seed = 1;; ++seed) {
      const uint32_t next = ParkMillerStep(seed);
      if (next <= 2'000'000'000u && next % modulo == remainder) {
        NextRandom(RANDOM_SET, static_cast<int32_t>(seed));
        return;
      }
    }
  }
  // A busy main interpreter.
  static void BusyMain() { g_system.interpreter = std::make_unique<CountingRun>(&busyLog_, true); }
  static inline RunLog busyLog_;
};

TEST_F(EventUpdateTest, EraseFadeThenErased) {
  for (int32_t version : {323, 322}) {
    g_editorVersion = version;
    g_map.events.clear();
    Vizu_Event& e = AddEvent(1, 4, 4);
    e.Refresh(0);
    ASSERT_EQ(e.pageIndex, 0);
    e.eraseLeft = e.eraseTotal = 4;
    e.eraseStartOpacity = 200;
    std::vector<int32_t> opacities;
    for (int32_t i = 0; i < 4; ++i) {
      e.Update();
      opacities.push_back(e.opacity);
    }
    EXPECT_EQ(opacities, (std::vector<int32_t>{150, 100, 50, 0}));
    EXPECT_EQ(e.erased, 0);
    e.Update();
    EXPECT_EQ(e.erased, 1);
    EXPECT_TRUE(e.graphicName.empty());
    EXPECT_EQ(e.pageIndex, version >= 323 ? 0 : -1) << version;
  }
  // With m = 2 the erase passes 0 and lands on -1: the page changes.
  g_editorVersion = 323;
  g_frameMultiplier = 2;
  g_map.events.clear();
  Vizu_Event& e = AddEvent(1, 4, 4);
  e.Refresh(0);
  e.eraseLeft = e.eraseTotal = 3;
  for (int32_t i = 0; i < 3; ++i) e.Update();
  EXPECT_EQ(e.erased, 1);
  EXPECT_EQ(e.pageIndex, -1);
}

TEST_F(EventUpdateTest, OwnMovementWaitsForItsPeriodAndAnIdleInterpreter) {
  Vizu_Event& e = Walker(1, 10, 10, 2);
  e.frequency = 1;  // waits while stopCount <= 20
  e.stopCount = 19;
  e.Update();
  EXPECT_EQ(e.x, 10);
  EXPECT_EQ(e.y, 10);
  EXPECT_EQ(e.stopCount, 20);
  BusyMain();
  e.Update();
  e.Update();
  EXPECT_EQ(e.stopCount, 22) << "the busy interpreter holds it";
  g_system.moveDuringEvents = 1;
  SeedForDraw(6, 0);
  e.Update();
  EXPECT_TRUE(e.x != 10 || e.y != 10) << "moving during events";
}

TEST_F(EventUpdateTest, RandomMoversWaitAgainOnFive) {
  Vizu_Event& e = Walker(1, 10, 10, 2);
  e.stopCount = 5;
  SeedForDraw(6, 5);
  e.Update();
  EXPECT_EQ(e.stopCount, 0);
  EXPECT_EQ(e.x, 10);
  SeedForDraw(6, 4);
  e.direction = 6;
  e.stopCount = 5;
  e.Update();
  EXPECT_EQ(e.x, 11) << "four steps forward";
}

// An approacher 20 or more half tiles from the player (both axes together,
// the short way round a loop) walks at random; one nearer approaches.
TEST_F(EventUpdateTest, ApproachersTwentyHalfTilesAwayWalkAtRandom) {
  g_map.loopX = 1;
  // 36 half tiles apart on a 40-wide loop: 4 the short way round.
  Place(g_player, 36, 10);
  Vizu_Event& near = Walker(1, 0, 10, 3);
  SeedForDraw(6, 0);
  near.Update();
  EXPECT_EQ(near.lastStepDirection, 4) << "toward the player across the seam";

  g_map.loopX = 0;
  // A draw that tells the two apart: its low bits (7) pick up-right as the
  // random step, and its value modulo 6 (at most 3) an approach, which from
  // (10, 10) toward the player below and to the right is down-right.
  uint32_t seed = 1;
  for (;; ++seed) {
    const uint32_t next = ParkMillerStep(seed);
    if (next <= 2'000'000'000u && (next & 7) == 7 && next % 6 <= 3) break;
  }
  const struct {
    int32_t playerX, playerY;  // the event stands at (10, 10)
    int32_t step;
  } cases[] = {
      {22, 18, 9},  // 12 + 8 = 20: at the limit, at random
      {22, 17, 3},  // 12 + 7 = 19: toward the player
  };
  for (const auto& c : cases) {
    Place(g_player, c.playerX, c.playerY);
    g_map.events.clear();
    Vizu_Event& e = Walker(1, 10, 10, 3);
    NextRandom(RANDOM_SET, static_cast<int32_t>(seed));
    e.Update();
    EXPECT_EQ(e.lastStepDirection, c.step) << "player at " << c.playerX << "," << c.playerY;
  }
}

TEST_F(EventUpdateTest, MoveOperationsTouchWhenBlockedOrWithARange) {
  MapEvent record;
  record.id = 1;
  record.x = 5;
  record.y = 5;
  MapEventPage& page = record.pages.front();
  page.trigger = TRIGGER_TOUCH_EITHER;
  page.commands.emplace_back();
  page.route.settings[ROUTE_CHARACTER_OPTIONS] = 0;
  g_map.mapData.events = {record};
  g_map.events.emplace_back(1, record);
  Vizu_Event& e = g_map.events.back();
  e.SetGraphicName("toucher.png");
  g_player.SetGraphicName("hero.png");
  Place(g_player, 12, 10);
  e.MoveRight(true);
  EXPECT_EQ(e.startRequested, 1) << "blocked by the player";
  EXPECT_EQ(e.x, 10);

  e.startRequested = 0;
  Place(g_player, 30, 30);
  e.MoveRight(false);
  EXPECT_EQ(e.startRequested, 0) << "free step, no range";
  EXPECT_EQ(e.x, 11);

  // With a trigger range the touch is tested on every step.
  e.triggerRange = {0, 3, 3};
  Place(g_player, 14, 10);
  e.MoveDown(false);
  EXPECT_EQ(e.startRequested, 1);
  EXPECT_EQ(e.y, 11);
}

TEST_F(EventUpdateTest, LoopWrapsXAtTheStartAndYOnArrival) {
  OpenMap(10, 10);
  g_map.loopX = g_map.loopY = 1;
  Place(g_player, 10, 10);
  Vizu_Event& e = Walker(1, 19, 19, 0);
  e.StepRight(false);
  EXPECT_EQ(e.x, 20);
  e.Update();
  EXPECT_EQ(e.x, 0) << "wrapped as the step starts";
  EXPECT_EQ(e.realX, 19 * 64 - 10 * 32 * 4 + 64) << "one frame of speed 6 along";

  e.speed = 3;  // 8 frames for the half tile
  e.Update();
  e.StepDown(false);
  EXPECT_EQ(e.y, 20);
  e.Update();
  EXPECT_EQ(e.y, 20) << "still on its way";
  for (int32_t i = 0; i < 7; ++i) e.Update();
  EXPECT_EQ(e.y, 0) << "wrapped on arrival";
  EXPECT_EQ(e.realY, 0);
}

TEST_F(EventUpdateTest, ParallelInterpreterRestartsAndPausesDuringAnErase) {
  RunLog log;
  InstallMapHost(std::make_unique<StartingHost>(&log));
  Vizu_Event& e = Walker(1, 4, 4, 0);
  e.commands.assign(3, EventCommand{});
  e.interpreters = std::make_unique<CountingRun>(&log, false);
  e.Update();
  EXPECT_EQ(log.starts, 1);
  EXPECT_EQ(log.updates, 1);
  EXPECT_EQ(log.started.size(), 3u);
  e.interpreters = std::make_unique<CountingRun>(&log, true);
  e.Update();
  EXPECT_EQ(log.starts, 1) << "a run under way goes on";
  EXPECT_EQ(log.updates, 2);
  e.eraseLeft = e.eraseTotal = 10;
  e.Update();
  EXPECT_EQ(log.updates, 2);
}

TEST_F(EventUpdateTest, SlideFieldsLastOneFrame) {
  Vizu_Event& e = Walker(1, 4, 4, 0);
  e.SlideBy(3, 0);
  EXPECT_EQ(e.sliding, 1);
  e.Update();
  EXPECT_EQ(e.sliding, 0);
  EXPECT_EQ(e.slideTotalX, 0);
  EXPECT_EQ(e.slidFrameX, 0);
  EXPECT_EQ(e.slidPrevX, 3) << "the motion kept the frame's slide";
}

}  // namespace
}  // namespace map_testing
