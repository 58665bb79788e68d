// Golden images of the screen effects in whole drawn frames: the tone over
// a map with pictures below and above it, the flash, the two screen
// filters, screenshot pictures, the fade and the rule transition, both runs
// of a capture-pending transition, and the mask screen under pictures.
#include <gtest/gtest.h>

#include <functional>

#include "data/data_paths.h"
#include "golden.h"
#include "picture/pictures.h"
#include "screen_effects_fixture.h"
#include "test_images.h"

namespace {

using screen_testing::ScreenEffectsTest;
using screen_testing::StandInSteps;

// A map of stripes that move with `shift`, then the pictures below the map
// and the real picture layers; `onUpdate` runs as the interpreter would.
class GoldenSteps : public StandInSteps {
 public:
  // Goes through the std::function, so a test can queue work for a chosen frame. An empty function
  // is skipped, so tests that set none run a plain frame.
  void MainInterpreter() override {
    if (onUpdate) onUpdate();
  }
  // The parent's step is empty; here the pictures are really updated on each frame.
  void PicturesUpdate() override { UpdatePictures(); }
  void DrawMapScene(Vizu_Scene&) override {
    ++mapsDrawn;
    platform::Renderer& kit = platform::TheKit().renderer();
    // Starting at -16 keeps the left edge covered when the stripes shift right. At shift 4 the
    // stripe for x = -8 spans -4 to 4, so columns 0 to 3 are still painted. Adding 16 also keeps
    // the stripe index from going negative: -16 gives 0 and -8 gives 1.
    for (int x = -16; x < g_screenWidth; x += 8) {
      const uint32_t colour = ((x + 16) / 8) % 2 == 0 ? 0x806040 : 0x40A0C0;
      kit.DrawBox(x + shift, 0, x + shift + 8, g_screenHeight, colour, true);
    }
    // Drawn after the stripes, or they would paint over the pictures below the map.
    DrawPictureLayer(-1);
  }
  void DrawPictures(int32_t layer) override { DrawPictureLayer(layer); }
  std::function<void()> onUpdate;
  int shift = 0;
};

render_testing::Bytes FlatPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  render_testing::PngLayout layout;
  layout.width = width;
  layout.height = height;
  // PNG colour type 2 is RGB, so each pixel adds three samples; a 16 x 16 image has 768.
  layout.colourType = 2;
  for (int i = 0; i < width * height; ++i) layout.samples.insert(layout.samples.end(), {r, g, b});
  return render_testing::EncodePng(layout);
}

// A grey image: white above the diagonal, black below.
render_testing::Bytes DiagonalPng(int size) {
  render_testing::PngLayout layout;
  layout.width = layout.height = size;
  // Colour type 0 is greyscale with one sample per pixel. Pixels on the diagonal itself (x equal
  // to y) are white.
  layout.colourType = 0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) layout.samples.push_back(x >= y ? 255 : 0);
  }
  return render_testing::EncodePng(layout);
}

class ScreenGoldenTest : public ScreenEffectsTest {
 protected:
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    auto steps = std::make_unique<GoldenSteps>();
    golden_ = steps.get();
    steps_ = golden_;
    InstallFrameSteps(std::move(steps));
    // The data path and the files have to be in place before ShowPictures, which is given bare
    // file names.
    g_dataPath = "Data/";
    Write("Data/red.png", FlatPng(16, 16, 220, 40, 40));
    Write("Data/green.png", FlatPng(16, 16, 40, 200, 60));
    Write("Data/diagonal.png", DiagonalPng(24));
    PictureShowArgs below;
    below.x = 6;
    below.y = 6;
    ShowPictures(-5, -5, "red.png", below, false);
    PictureShowArgs above;
    above.x = 40;
    above.y = 26;
    ShowPictures(3, 3, "green.png", above, false);
  }
  // Pictures, cached graphs and masks go first, while the kit still exists; the parent's TearDown
  // removes it.
  void TearDown() override {
    g_pictureList.Clear(true);
    ReleaseGraphCache();
    ResetMaskScreen();
    Kit().DeleteMaskScreen();
    Kit().ReleaseAllMasks();
    g_dataPath.clear();
    ScreenEffectsTest::TearDown();
  }
  void Write(const std::string& path, const render_testing::Bytes& bytes) {
    game_.Write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  static ::testing::AssertionResult Golden(const std::string& name) {
    return render_testing::MatchesGolden(name, Kit().Screen());
  }
  GoldenSteps* golden_ = nullptr;
};

TEST_F(ScreenGoldenTest, ToneDarkensTheMapAndLayerBelowAndBrightensUnderLayerZero) {
  g_system.tone = {-255, 0, 100};
  Frame();
  EXPECT_TRUE(Golden("screen_tone_dark"));
  g_system.tone = {10, 20, 30};
  Frame();
  EXPECT_TRUE(Golden("screen_tone_bright"));
}

TEST_F(ScreenGoldenTest, TheFlashAtHalfItsLength) {
  g_system.flashColor = {255, 255, 255};
  g_system.flashFramesLeft = 11;  // 10 of 20 once the frame's update ran
  g_system.flashFrames = 20;
  Frame();
  EXPECT_TRUE(Golden("screen_flash_half"));
}

TEST_F(ScreenGoldenTest, TheMapFilterLeavesLayerZeroAndTheScreenFilterChangesAll) {
  g_system.filterEnabled = 1;
  g_system.mapFilter.hsb = {120, 0, 0};
  Frame();
  EXPECT_TRUE(Golden("screen_filter_map"));
  // The map filter is reset so that the second image shows the whole-screen filter alone.
  g_system.mapFilter = ScreenFilterState();
  g_system.screenFilter.hsb = {120, 0, 0};
  Frame();
  EXPECT_TRUE(Golden("screen_filter_screen"));
}

TEST_F(ScreenGoldenTest, ScreenshotPicturesShowTheScreenAndTheMapAsCaptured) {
  Frame();  // the map layer is captured here
  // Moving the stripes by 4 pixels between the frames lets the image tell a map captured in the
  // first frame from one captured in the second.
  golden_->shift = 4;
  golden_->onUpdate = [] {
    PictureShowArgs small;
    // A quarter of the 64 x 48 screen is 16 x 12, so copies 18 pixels apart do not overlap.
    small.zoomX = small.zoomY = 25;
    small.x = 2;
    small.y = 34;
    ShowPictures(10, 10, "<SCREENSHOT>", small, false);
    small.x = 20;
    ShowPictures(11, 11, "<MAP_SCREENSHOT>", small, false);
  };
  Frame();
  golden_->onUpdate = nullptr;
  EXPECT_TRUE(Golden("screen_screenshot_pictures"));
}

TEST_F(ScreenGoldenTest, TheFirstFrameOfAFade) {
  Frame();
  // The old frame is kept in work graph 0 before the stripes and the tone change; captured later,
  // both sides of the fade would look alike.
  Kit().CaptureToImage(0, 0, kWidth, kHeight, g_runState.workGraphs[0]);
  golden_->shift = 4;
  g_system.tone = {0, 0, 120};
  g_runState.LoadTransitionRule(-1, 30, 0);
  g_runState.StartTransition();
  Frame();
  EXPECT_TRUE(Golden("screen_fade_first"));
}

TEST_F(ScreenGoldenTest, ARuleTransitionAtBorder128) {
  Write("Data/rule.png", DiagonalPng(kWidth));
  class Rules final : public DatabaseSeam {
    std::string SystemString(int32_t, int32_t, int32_t) override { return "rule.png"; }
  };
  // Answers "rule.png" to any system string query, so rule 0 resolves without a database. It must
  // be installed before LoadTransitionRule.
  InstallDatabaseSeam(std::make_unique<Rules>());
  Frame();
  Kit().CaptureToImage(0, 0, kWidth, kHeight, g_runState.workGraphs[0]);
  g_system.tone = {-120, -120, -40};
  g_runState.LoadTransitionRule(0, 60, 0);
  g_runState.StartTransition();
  g_runState.transitionFramesLeft = 32;  // 30 to draw once the frame's update ran
  Frame();
  // Checked first, so that a wrong frame count is not reported as a wrong image: 30 of 60 frames
  // is half way.
  ASSERT_EQ(g_runState.transitionFramesDrawn, 30);
  EXPECT_TRUE(Golden("screen_rule_border"));
}

TEST_F(ScreenGoldenTest, BothRunsOfACapturePendingTransition) {
  Frame();
  Kit().CaptureToImage(0, 0, kWidth, kHeight, g_runState.workGraphs[0]);
  golden_->shift = 4;
  g_runState.LoadTransitionRule(-1, 4, 0);
  g_runState.StartTransition();
  g_runState.captureRequest = 1;
  Frame();
  EXPECT_TRUE(Golden("screen_capture_first_run"));
  // Four more frames, as many as the length given to LoadTransitionRule, lead from the first run
  // to the second.
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_TRUE(Golden("screen_capture_second_run"));
}

TEST_F(ScreenGoldenTest, TheMaskScreenUnderPicturesWithAndWithoutMaskUse) {
  FillMaskScreen(1);
  LoadMask(2, 2, 0, 0, "diagonal.png");
  LoadMask(34, 2, 1, 0, "diagonal.png");
  PictureShowArgs wide;
  // The 16 x 16 green picture becomes 64 x 32, large enough to lie over both 24 x 24 masks, which
  // differ in their third argument. The red one becomes 64 x 16 and sits lower down.
  wide.zoomX = 400;
  wide.zoomY = 200;
  wide.y = 0;
  ShowPictures(20, 20, "green.png", wide, false);
  wide.y = 30;
  wide.zoomY = 100;
  ShowPictures(21, 21, "red.png", wide, false);
  // Only picture 20 uses the mask; the two pictures from SetUp are set to 0 as well.
  for (Vizu_Picture& p : g_pictureList.pictures) p.useMask = p.number == 20 ? 1 : 0;
  Frame();
  EXPECT_TRUE(Golden("screen_mask"));
}

}  // namespace
