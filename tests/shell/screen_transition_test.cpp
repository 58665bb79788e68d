// Screen transitions: the captured screen fading or vanishing through a
// rule image over the frames drawn after the start, the settings with
// their rule images (released when no transition uses them any more), the
// second run of a capture-pending transition, and the frozen screen.
#include <gtest/gtest.h>

#include "data/data_paths.h"
#include "screen_effects_fixture.h"
#include "state/database_seam.h"
#include "test_images.h"

namespace {

using screen_testing::ScreenEffectsTest;

// The system database names rule image 0 "rule.png".
class RuleNames final : public DatabaseSeam {
 public:
  // Only type 11, data 0, item 0 yields a name; any other request gets an empty string.
  std::string SystemString(int32_t type, int32_t data, int32_t item) override {
    return type == 11 && data == 0 && item == 0 ? "rule.png" : "";
  }
};

// Shared set-up: workGraphs[0] is painted white in place of a real capture, so expected pixels
// depend only on the map colour and the blend.
class TransitionTest : public ScreenEffectsTest {
 protected:
  static constexpr uint32_t kOld = 0xFFFFFF;  // the captured screen
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    InstallDatabaseSeam(std::make_unique<RuleNames>());
    // Joined with the seam's "rule.png" this gives "Data/rule.png", the path written below, so the
    // two must stay in step.
    g_dataPath = "Data/";
    render_testing::PngLayout rule;  // grey rising from left to right
    rule.width = kWidth;
    rule.height = 1;
    rule.colourType = 0;
    // Column 10 gets grey 40. The grey only keeps rising while x is below 64; from there the cast
    // to a byte would wrap round to 0.
    for (int x = 0; x < kWidth; ++x) rule.samples.push_back(static_cast<uint8_t>(x * 4));
    const render_testing::Bytes png = render_testing::EncodePng(rule);
    game_.Write("Data/rule.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    Paint(g_runState.workGraphs[0], kOld);
    // Taken last, so images made during set-up are already counted and a test sees only what its
    // transitions load or release.
    baseImages_ = Kit().ImageCount();
  }
  void TearDown() override {
    // The path is a global, so it is emptied to keep it from reaching later tests.
    g_dataPath.clear();
    ScreenEffectsTest::TearDown();
  }
  static void Paint(int image, uint32_t rgb) {
    const int target = Kit().DrawTarget();
    Kit().SetDrawTarget(image);
    Kit().DrawBox(0, 0, kWidth, kHeight, rgb, true);
    Kit().SetDrawTarget(target);
  }
  // The captured screen drawn over `under` with `alpha`, by direct kit calls.
  static uint32_t Faded(uint32_t under, int alpha) {
    // Blending through the same kit makes the expected pixel share its rounding. The draw target
    // is left at the screen, not at whatever it was before.
    const int image = FlatImage(under);
    Kit().SetDrawTarget(image);
    Kit().SetBlendMode(1, alpha);
    Kit().DrawImage(0, 0, g_runState.workGraphs[0], false);
    Kit().SetState(platform::DrawState());
    Kit().SetDrawTarget(platform::Renderer::kScreen);
    const uint32_t pixel = PixelOf(image, 5, 5);
    Kit().ReleaseImage(image);
    return pixel;
  }
  uint32_t Map() const { return steps_->mapColour; }
};

TEST_F(TransitionTest, AFadeStartsOneStepInAndEndsTheFrameAfterAlphaZero) {
  g_runState.LoadTransitionRule(-1, 30, 0);
  g_runState.StartTransition();
  Frame();
  // With 28 of 30 frames left the alpha is 255 * 28 / 30 = 238, the value expected below.
  EXPECT_EQ(g_runState.transitionFramesDrawn, 28);
  EXPECT_EQ(ScreenAt(5, 5), Faded(Map(), 238));
  while (g_runState.transitionFramesDrawn > 0) Frame();
  EXPECT_EQ(ScreenAt(5, 5), Map()) << "the last drawn frame: alpha 0";
  // Reaching a count of 0 does not end the transition; the next frame does.
  EXPECT_EQ(g_runState.transferBusy, 1);
  Frame();
  EXPECT_EQ(g_runState.transferBusy, 0);
  EXPECT_EQ(g_runState.transitionMode, -1);
}

TEST_F(TransitionTest, ARuleTransitionHalfWayDrawsAtBorder128) {
  g_runState.LoadTransitionRule(0, 60, 0);
  const int rule = g_runState.ruleGraphKept;
  ASSERT_GE(rule, 1);
  g_runState.StartTransition();
  // Sets the count straight to half of 60 rather than running the frames before it.
  g_runState.transitionFramesDrawn = 30;
  ClearGameScreen();
  g_runState.DrawTransition();
  const int expected = Kit().MakeImage(kWidth, kHeight, false);
  Kit().SetDrawTarget(expected);
  Kit().SetBlendMode(1, 255);
  Kit().DrawWithRule(0, 0, g_runState.workGraphs[0], rule, 128, 64, false);
  Kit().SetState(platform::DrawState());
  Kit().SetDrawTarget(platform::Renderer::kScreen);
  for (int x = 0; x < kWidth; x += 2) ASSERT_EQ(ScreenAt(x, 3), PixelOf(expected, x, 3)) << x;
  // Without this, two evenly coloured pictures would pass the loop above.
  EXPECT_NE(ScreenAt(0, 3), ScreenAt(kWidth - 1, 3)) << "the rule image splits the screen";
  Kit().ReleaseImage(expected);
}

TEST_F(TransitionTest, SettingsLoadTheirRuleImagesAndMinusTwoReloadsTheKeptName) {
  g_runState.LoadTransitionRule(-1, 12, 1);
  EXPECT_EQ(g_runState.transitionEnabled, 1);
  EXPECT_EQ(g_runState.transitionRuleName, "");
  // -2 keeps the earlier settings: the length stays 12, and 99 is ignored.
  g_runState.LoadTransitionRule(-2, 99, 0);
  EXPECT_EQ(g_runState.ruleGraphKept, 0) << "no name: nothing reloaded";
  EXPECT_EQ(g_runState.transitionFramesSetting, 12);
  EXPECT_EQ(Kit().ImageCount(), baseImages_);

  g_runState.LoadTransitionRule(0, 40, 1);
  // This follows the rule number, not the last argument: that was 1 in both loads, yet the value
  // was 1 after -1 and is 0 here.
  EXPECT_EQ(g_runState.transitionEnabled, 0);
  EXPECT_EQ(g_runState.transitionRuleName, "Data/rule.png");
  EXPECT_GE(g_runState.ruleGraphKept, 1);
  EXPECT_EQ(Kit().ImageCount(), baseImages_ + 1);
  g_runState.LoadTransitionRule(-2, 5, 0);
  EXPECT_GE(g_runState.ruleGraphKept, 1) << "reloaded by name";
  EXPECT_EQ(g_runState.transitionFramesSetting, 40);
  EXPECT_EQ(g_runState.transitionWaits, 1);
  EXPECT_EQ(Kit().ImageCount(), baseImages_ + 1) << "the old one released";
  g_runState.LoadTransitionRule(-1, 20, 0);
  EXPECT_EQ(Kit().ImageCount(), baseImages_);
}

TEST_F(TransitionTest, ARunningTransitionKeepsItsRuleImageUntilItEnds) {
  Frame();  // the map screenshot of the first drawn frame stays
  // Counted again, because the first drawn frame left its screenshot image behind.
  baseImages_ = Kit().ImageCount();
  g_runState.LoadTransitionRule(0, 3, 0);
  const int first = g_runState.ruleGraphKept;
  g_runState.StartTransition();
  // Loading the same rule again makes a second image, since the running transition still holds the
  // first: hence two above the baseline.
  g_runState.LoadTransitionRule(0, 3, 0);
  int w = 0, h = 0;
  EXPECT_TRUE(Kit().ImageSize(first, w, h)) << "still in use";
  EXPECT_EQ(Kit().ImageCount(), baseImages_ + 2);
  while (g_runState.transferBusy) Frame();
  EXPECT_FALSE(Kit().ImageSize(first, w, h));
  EXPECT_EQ(g_runState.transitionRuleGraph, -1);
  EXPECT_EQ(Kit().ImageCount(), baseImages_ + 1) << "the new setting's image stays";
}

TEST_F(TransitionTest, ACapturePendingTransitionRunsTwice) {
  g_runState.LoadTransitionRule(-1, 4, 0);
  g_runState.StartTransition();
  g_runState.captureRequest = 1;
  Frame();
  // Two of 4 frames are left after the first one, so the alpha is 255 * 2 / 4 = 127.
  EXPECT_EQ(ScreenAt(5, 5), Faded(0, 127)) << "the old screen over the cleared target";
  Frame();
  Frame();
  EXPECT_EQ(ScreenAt(5, 5), 0u);
  EXPECT_EQ(steps_->mapsDrawn, 0) << "nothing else is drawn in the first run";
  // The three frames before took the count through 2, 1 and 0; this fourth one closes the run and
  // starts the second with the same length.
  Frame();  // the first run ends: the cleared screen is captured
  EXPECT_EQ(g_runState.captureRequest, 0);
  EXPECT_EQ(g_runState.transferBusy, 1);
  EXPECT_EQ(PixelOf(g_runState.workGraphs[0], 5, 5), 0u);
  EXPECT_EQ(g_runState.transitionFrames, 4);
  Frame();
  EXPECT_EQ(steps_->mapsDrawn, 1);
  EXPECT_EQ(ScreenAt(5, 5), Faded(Map(), 127)) << "the new frame appears through the captured one";
}

TEST_F(TransitionTest, ALengthOfZeroEndsAtTheFirstDrawnFrame) {
  g_runState.LoadTransitionRule(-1, 0, 0);
  g_runState.StartTransition();
  Frame();
  EXPECT_EQ(g_runState.transferBusy, 0);
  EXPECT_EQ(ScreenAt(5, 5), Map()) << "nothing drawn over the frame";
}

TEST_F(TransitionTest, APreparedTransitionFreezesTheScreen) {
  Frame();
  g_runState.screenFrozen = 1;
  // A new colour makes any redraw visible. The check below needs the old colour as a literal,
  // because Map() now returns the new one.
  steps_->mapColour = 0x0000FF;
  Frame();
  EXPECT_EQ(scene_->pacing.lastDrawn, 0);
  EXPECT_EQ(ScreenAt(5, 5), 0xC86432u) << "the window keeps the last frame";
  g_runState.StartTransition();
  EXPECT_EQ(g_runState.screenFrozen, 0);
}

}  // namespace
