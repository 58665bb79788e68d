// The map's frame: scroll, shake, zoom, the events in order and the frame
// counter.
#include <memory>
#include <vector>

#include "movement_fixture.h"
#include "state/run_state.h"

namespace map_testing {
namespace {

class MapUpdateTest : public MovementTest {
 protected:
  // MovementTest::SetUp() opens a 20 x 20 map, so the larger one has to replace it afterwards. The
  // origin is kept in quarter pixels: (1280 - 640) x 4 = 2560 is as far as it goes on a map that
  // does not loop.
  void SetUp() override {
    MovementTest::SetUp();
    OpenMap(40, 40);  // 1280 pixels: the origin runs 0 .. 2560 on a 640 screen
  }
  // Frames until both scroll distances are spent.
  static std::pair<int32_t, int32_t> FramesToScroll() {
    // Frames count from 1, so 0 still means that an axis has not arrived. An axis with nothing to
    // scroll is noted in frame 1 while the other one runs; if neither has a distance, both stay 0.
    // The cap ends the loop should a distance never run out.
    int32_t framesX = 0, framesY = 0;
    for (int32_t frame = 1; frame < 10'000 && (g_map.scrollRestX > 0 || g_map.scrollRestY > 0); ++frame) {
      g_map.Update();
      if (g_map.scrollRestX == 0 && framesX == 0) framesX = frame;
      if (g_map.scrollRestY == 0 && framesY == 0) framesY = frame;
    }
    return {framesX, framesY};
  }
};

TEST_F(MapUpdateTest, OpensTheCommandBudget) {
  g_runState.commandCounter = 77;
  g_map.Update();
  EXPECT_EQ(g_runState.commandCounter, 0);
}

TEST_F(MapUpdateTest, ScrollRightStopsAtTheEdgeWhileItsDistanceCountsDown) {
  g_map.displayX = 2500;
  g_map.StartScroll(200, 0, 4);  // 32 quarter pixels a frame
  EXPECT_EQ(g_map.scrollSpeedX, 32);
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 2532);
  // 2532 + 32 would be 2564, so the origin is held at 2560, yet the distance still loses its full
  // step: 200 - 2 x 32 = 136.
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 2560);
  EXPECT_EQ(g_map.scrollRestX, 136);
  FramesToScroll();
  EXPECT_EQ(g_map.displayX, 2560);
  EXPECT_EQ(g_map.scrollRestX, 0);
}

TEST_F(MapUpdateTest, LoopingScrollsWrapLeftAndGrowRight) {
  g_map.loopX = 1;
  g_map.displayX = 10;
  // The first step gives 10 - 32 = -22, which wraps by the map's 5120 quarter pixels to 5098. The
  // second has only 8 left to go and ends at 5090.
  g_map.StartScroll(-40, 0, 4);
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 40 * 32 * 4 - 32 + 10);
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 40 * 32 * 4 - 40 + 10);
  EXPECT_EQ(g_map.scrollRestX, 0);

  g_map.displayX = 5100;
  g_map.StartScroll(100, 0, 8);
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 5200) << "speed 8 arrives at once, past the map's width";
  EXPECT_EQ(g_map.scrollRestX, 0);
}

TEST_F(MapUpdateTest, ScrollSpeedsAndArrival) {
  g_map.StartScroll(10 * 32 * 4, 0, 8);
  EXPECT_EQ(FramesToScroll().first, 1);
  EXPECT_EQ(g_map.displayX, 1280);

  g_map.displayX = g_map.displayY = 0;
  // A scroll over no distance still gets a speed of 1 on both axes, but with nothing left to
  // travel the origin stays put.
  g_map.StartScroll(0, 0, 3);
  EXPECT_EQ(g_map.scrollSpeedX, 1);
  EXPECT_EQ(g_map.scrollSpeedY, 1);
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 0);
  EXPECT_EQ(g_map.displayY, 0);

  g_map.StartScroll(300, 400, 3);  // 16 along the diagonal: 9 and 12
  EXPECT_EQ(g_map.scrollSpeedX, 9);
  EXPECT_EQ(g_map.scrollSpeedY, 12);
  // The shares of 16 are 9.6 and 12.8, cut to 9 and 12. Both axes then need 34 frames, with a
  // shorter last step that lands on the target.
  const auto frames = FramesToScroll();
  EXPECT_EQ(frames.first, frames.second);
  EXPECT_EQ(g_map.displayX, 300);
  EXPECT_EQ(g_map.displayY, 400);

  g_map.displayY = 100;
  g_map.StartScroll(0, -300, 4);
  FramesToScroll();
  EXPECT_EQ(g_map.displayY, 0) << "up stops at the top of a plain map";
}

TEST_F(MapUpdateTest, AMapWithoutSizeScrollsWithoutWrapping) {
  // A map of width 0 has no length to wrap by, even with looping on. The distance is spent in one
  // frame and the origin stays at 8.
  OpenMap(0, 0);
  g_map.loopX = 1;
  g_map.displayX = 8;
  g_map.StartScroll(-4, 0, 4);
  g_map.Update();
  EXPECT_EQ(g_map.displayX, 8);
  EXPECT_EQ(g_map.scrollRestX, 0);
}

TEST_F(MapUpdateTest, ShakeStepsBouncesAndStops) {
  g_frameMultiplier = 2;
  g_map.shakeX.power = 2;
  g_map.shakeX.speed = 3;
  g_map.shakeX.framesLeft = 30;
  g_map.Update();
  EXPECT_EQ(g_map.shakeX.position, 19);
  EXPECT_EQ(g_map.shakeOffsetX, 32 * 19 / 2048);
  int32_t highest = 0, lowest = 0;
  // 200 updates outlast the 30 frames of the shake. In steps of 19 the position is 247 after 13
  // steps, still within 256, so the turn comes at 266.
  for (int32_t i = 0; i < 200; ++i) {
    g_map.Update();
    highest = std::max(highest, g_map.shakeX.position);
    lowest = std::min(lowest, g_map.shakeX.position);
  }
  EXPECT_EQ(highest, 19 * 14) << "turns once past 2 x 128";
  EXPECT_LT(lowest, 0);
  EXPECT_EQ(g_map.shakeX.position, 0) << "stops at rest after its time";
  EXPECT_EQ(g_map.shakeX.framesLeft, 0);
  EXPECT_EQ(g_map.shakeY.position, 0);

  g_map.shakeY.power = 8;
  g_map.shakeY.speed = 8;
  // A time of 100,000 is not counted down, so this shake goes on after 500 updates.
  g_map.shakeY.framesLeft = 100'000;
  for (int32_t i = 0; i < 500; ++i) g_map.Update();
  EXPECT_EQ(g_map.shakeY.framesLeft, 100'000);
  EXPECT_NE(g_map.shakeY.position, 0);
  EXPECT_EQ(g_map.shakeOffsetY, 32 * g_map.shakeY.position / 2048);
}

TEST_F(MapUpdateTest, ZoomInterpolatesToItsTarget) {
  g_map.zoomStart = 100;
  g_map.zoomTarget = 200;
  g_map.zoomStartX = 0;
  g_map.zoomTargetX = 40;
  g_map.zoomFrames = g_map.zoomLeft = 4;
  std::vector<int32_t> zooms, xs;
  for (int32_t i = 0; i < 5; ++i) {
    g_map.Update();
    zooms.push_back(g_map.zoom);
    xs.push_back(g_map.zoomX);
  }
  EXPECT_EQ(zooms, (std::vector<int32_t>{125, 150, 175, 200, 200}));
  EXPECT_EQ(xs, (std::vector<int32_t>{10, 20, 30, 40, 40}));

  // A damaged save: frames left without a length.
  g_map.zoomTarget = 100;
  g_map.zoomStart = 300;
  // With a length of 0 there is nothing to divide by, and the zoom takes its start value.
  g_map.zoomFrames = 0;
  g_map.zoomLeft = 2;
  g_map.Update();
  EXPECT_EQ(g_map.zoom, 300);
}

// A parallel run that ends the frame as a load does.
class StoppingRun final : public ParallelRun {
 public:
  void Update() override { g_stopFrame = 1; }
  bool Running() const override { return true; }
  std::unique_ptr<ParallelRun> Clone() const override { return std::make_unique<StoppingRun>(*this); }
};

TEST_F(MapUpdateTest, AStoppedFrameSkipsLaterEventsAndTheCounter) {
  // Events update in list order, so the first one stops the frame before the second is reached.
  // The second AddEvent() may move the list's storage, which is why the events are reached by
  // index below.
  AddEvent(1, 4, 4).interpreters = std::make_unique<StoppingRun>();
  AddEvent(2, 8, 4);
  g_map.events[1].stopCount = 0;
  g_map.frameCounter = 7;
  g_map.Update();
  EXPECT_EQ(g_map.events[1].stopCount, 0);
  EXPECT_EQ(g_map.frameCounter, 7);

  g_stopFrame = 0;
  g_map.events[0].interpreters.reset();
  // One more frame makes 2,400,000, where the counter goes back to 0.
  g_map.frameCounter = 2'399'999;
  g_map.Update();
  EXPECT_EQ(g_map.events[1].stopCount, 1);
  EXPECT_EQ(g_map.frameCounter, 0);
}

}  // namespace
}  // namespace map_testing
