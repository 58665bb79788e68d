// The colour tone, the flash counter, the screen filters and the
// screenshots of the system state: the kit's draw state and pixels they
// leave, their change over frames, and the images they keep.
#include <gtest/gtest.h>

#include "screen_effects_fixture.h"

namespace {

using screen_testing::ScreenEffectsTest;
using Rgb = std::array<int32_t, 3>;

// Helpers to set the tone from plain integers and to read back the brightness that the kit would
// draw with.
class ScreenToneTest : public ScreenEffectsTest {
 protected:
  static Rgb Brightness() {
    const platform::DrawState& s = Kit().State();
    return {s.red, s.green, s.blue};
  }
  static void SetTone(Rgb rgb) {
    for (size_t i = 0; i < 3; ++i) g_system.tone[i] = static_cast<int16_t>(rgb[i]);
  }
};

TEST_F(ScreenToneTest, TheDarkeningPassDimsTheNegativeChannels) {
  struct Case {
    Rgb tone;
    bool changes;
    Rgb brightness;
  };
  // Only negative channels dim: -255 takes red from 255 to 0, while 0 and 100 leave their channels
  // at 255. A tone with no negative channel but some positive ones changes nothing, yet an
  // all-zero tone does set full brightness.
  for (const Case& c : {Case{{-255, 0, 100}, true, {0, 255, 255}}, Case{{10, 20, 30}, false, {17, 17, 17}},
                        Case{{0, 0, 0}, true, {255, 255, 255}}}) {
    SetTone(c.tone);
    // 17 and -1 are markers: they tell values left alone from values written as 255.
    Kit().SetDrawBrightness(17, 17, 17);
    int32_t out[3] = {-1, -1, -1};
    g_system.ApplyColorTone(false, false, out);
    EXPECT_EQ(Brightness(), c.brightness) << c.tone[0];
    const Rgb written = {out[0], out[1], out[2]};
    EXPECT_EQ(written, (c.changes ? c.brightness : Rgb{-1, -1, -1})) << c.tone[0];
  }
  // With the second argument set, the dimming is undone whatever the tone, and the output pointer
  // may be null.
  g_system.ApplyColorTone(false, true, nullptr);
  EXPECT_EQ(Brightness(), (Rgb{255, 255, 255})) << "a reset";
}

TEST_F(ScreenToneTest, TheAdditivePassAddsThePositiveChannels) {
  // Negative channels add nothing here. 10, 20, 30 is 0x0A141E, which over 0x101010 gives
  // 0x1A242E. No channel passes 255, so the plain integer sum carries nothing into its neighbour.
  for (const auto& [tone, added] : {std::pair<Rgb, uint32_t>{{-255, 0, 100}, 0x000064},
                                    std::pair<Rgb, uint32_t>{{10, 20, 30}, 0x0A141E},
                                    std::pair<Rgb, uint32_t>{{0, 0, 0}, 0}}) {
    SetTone(tone);
    ClearGameScreen();
    Kit().DrawBox(0, 0, kWidth, kHeight, 0x101010, true);
    g_system.ApplyColorTone(true, false, nullptr);
    EXPECT_EQ(ScreenAt(5, 5), 0x101010u + added) << tone[0];
    EXPECT_EQ(ScreenAt(kWidth - 1, kHeight - 1), 0x101010u + added) << "over the whole screen";
    EXPECT_EQ(Kit().State().blend, platform::BlendMode::Add) << "the caller puts the blend back";
  }
}

TEST_F(ScreenToneTest, AToneChangeReachesItsTargetAtCounterZero) {
  // Duration 0: left = length = 1.
  g_system.toneStart = {-100, 0, 0};
  // With 1 of 1 frames left the first update still gives the start, -100. The second runs at
  // counter 0, gives the target and moves the counter to -1, which means idle: later updates leave
  // the tone alone.
  g_system.toneTarget = {0, 50, 0};
  g_system.toneFramesLeft = g_system.toneFrames = 1;
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.tone, (std::array<int16_t, 3>{-100, 0, 0}));
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.tone, (std::array<int16_t, 3>{0, 50, 0}));
  EXPECT_EQ(g_system.toneFramesLeft, -1);
  g_system.tone[0] = 7;
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.tone[0], 7) << "idle";

  // At a step of 2 the counter goes from 1 to 0 and not to -1, so the update that sets the exact
  // target is not skipped.
  g_frameMultiplier = 2;
  g_system.toneFramesLeft = g_system.toneFrames = 11;
  std::vector<int16_t> counters;
  for (int i = 0; i < 8; ++i) {
    counters.push_back(g_system.toneFramesLeft);
    g_system.UpdateColorTone();
  }
  EXPECT_EQ(counters, (std::vector<int16_t>{11, 9, 7, 5, 3, 1, 0, -1}));
}

TEST_F(ScreenToneTest, AToneLengthOfZeroFromASaveDoesNotDivideByZero) {
  g_system.toneStart = {-10, -10, -10};
  g_system.toneFramesLeft = 3;
  // A length of 0 counts as 1: the start of -10 times 3 frames left, divided by 1, gives -30. The
  // tone can thus pass its start when the counter exceeds the length.
  g_system.toneFrames = 0;
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.tone[0], -30);
}

// The flash follows the frame multiplier, 5 - 2 = 3, unlike the filter counters tested further
// down.
TEST_F(ScreenToneTest, TheFlashCountsDownByTheFrameStep) {
  g_frameMultiplier = 2;
  g_system.flashFramesLeft = g_system.flashFrames = 5;
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.flashFramesLeft, 3);
}

class ScreenFilterTest : public ScreenEffectsTest {
 protected:
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    g_system.filterEnabled = 1;
    g_system.MakeFilterScreen();
    buffer_ = g_system.filterScreen;
    // A fatal failure in SetUp makes gtest skip the test body, so no test draws into image -1.
    ASSERT_NE(buffer_, -1);
  }
  // Fills `image` with stripes of three colours, so that a blur shows.
  static void Stripes(int image) {
    // The caller's draw target is put back at the end, so later drawing does not land in this
    // image.
    const int target = Kit().DrawTarget();
    Kit().SetDrawTarget(image);
    for (int x = 0; x < kWidth; x += 4) {
      Kit().DrawBox(x, 0, x + 4, kHeight, x % 12 == 0 ? 0xC03020 : x % 12 == 4 ? 0x20C040 : 0x3040E0, true);
    }
    Kit().SetDrawTarget(target);
  }
  // The filter buffer after stage 1 with `filter` as the map filter equals
  // an image given `direct` kit calls.
  template <typename Direct>
  void ExpectLikeDirect(const ScreenFilterState& filter, Direct direct, const char* what) {
    // Both images start from the same stripes, so any difference comes from the filter call. The
    // stripes are vertical, so one row is enough, and steps of 3 across 4-pixel stripes sample
    // them at varying offsets. A mismatch leaves only this helper; the calling test goes on.
    Stripes(buffer_);
    g_system.mapFilter = filter;
    g_system.ApplyScreenFilter(FILTER_STAGE_MAP);
    const int expected = Kit().MakeImage(kWidth, kHeight, false);
    Stripes(expected);
    direct(expected);
    for (int x = 0; x < kWidth; x += 3) ASSERT_EQ(PixelOf(buffer_, x, 20), PixelOf(expected, x, 20)) << what << x;
    Kit().ReleaseImage(expected);
  }
  int buffer_ = -1;
};

TEST_F(ScreenFilterTest, HuesAreBroughtIntoTheRangeOfTheirMode) {
  struct Case {
    int32_t mode, hue, kitHue;
  };
  // Mode 0 ends at -180 to 180 and mode 1 at 0 to 360, by whole turns: 541 - 720 = -179 and -1 +
  // 360 = 359. The upper ends are kept, so 540 becomes 180 and 720 becomes 360, not 0. The other
  // two values pass through unchanged.
  for (const Case& c : {Case{0, 540, 180}, Case{0, 541, -179}, Case{0, -541, 179}, Case{1, -1, 359},
                        Case{1, 720, 360}, Case{1, 361, 1}}) {
    ScreenFilterState f;
    f.hueMode = c.mode;
    f.hsb = {c.hue, 20, -10};
    ExpectLikeDirect(f, [&](int image) { Kit().FilterHsb(image, c.mode, c.kitHue, 20, -10); }, "hue");
  }
}

TEST_F(ScreenFilterTest, AChangingFilterMovesFromItsStart) {
  ScreenFilterState f;
  f.hsb = {0, 0, 40};
  f.hsbFrom = {0, 0, 0};
  // One of four frames is left, so a quarter of the distance remains: 40 - 40 / 4 = 30.
  f.hsbFramesLeft = 1;
  f.hsbFrames = 4;
  ExpectLikeDirect(f, [](int image) { Kit().FilterHsb(image, 0, 0, 0, 30); }, "a quarter of the way left");
}

TEST_F(ScreenFilterTest, BlurStrengthAndPixelWidth) {
  ScreenFilterState f;
  f.blur = 20;
  f.blurFrom = 40;
  f.blurFramesLeft = 1;
  f.blurFrames = 2;  // 2000 + 1000 would pass the limit
  ExpectLikeDirect(f, [](int image) { Kit().FilterBlur(image, 16, 1600); }, "held at 1600");
  // A fresh state clears the change counters, which makes the level a settled one: 5 x 100 = 500,
  // with a pixel width of 8. The limit of 1600 belongs to a running change; the huge level below
  // is held only at the largest 32-bit value.
  f = ScreenFilterState();
  f.blur = 5;
  ExpectLikeDirect(f, [](int image) { Kit().FilterBlur(image, 8, 500); }, "a settled level");
  f.blur = 0x7FFFFFFF;  // from a damaged save: level x 100 in 64 bits
  ExpectLikeDirect(f, [](int image) { Kit().FilterBlur(image, 16, 0x7FFFFFFF); }, "a huge level");
}

TEST_F(ScreenFilterTest, CountersRunDownByOnePerUpdate) {
  // The multiplier of 2 shows that filter counters ignore it: 3 goes to 2. A counter at 0 stays
  // there, and with the filters off the counters stand still.
  g_frameMultiplier = 2;
  g_system.mapFilter.hsbFramesLeft = 3;
  g_system.screenFilter.blurFramesLeft = 1;
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.mapFilter.hsbFramesLeft, 2);
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.screenFilter.blurFramesLeft, 0);
  g_system.filterEnabled = 0;
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.mapFilter.hsbFramesLeft, 1) << "the filters are off";
}

TEST_F(ScreenFilterTest, AFilteredFrameIsDrawnIntoTheBufferAndCopiedToTheScreen) {
  g_system.screenFilter.hsb = {0, 0, -100};  // brightness down to black
  Frame();
  EXPECT_EQ(Kit().DrawTarget(), platform::Renderer::kScreen);
  EXPECT_EQ(ScreenAt(10, 10), 0u) << "the whole-screen filter darkened the copy";
  // The darkening filter stays set; only the switch is cleared, so the map colour shows that the
  // switch alone bypasses the buffer.
  g_system.filterEnabled = 0;
  Frame();
  EXPECT_EQ(ScreenAt(10, 10), steps_->mapColour) << "without filters the frame goes to the screen";
}

class ScreenshotTest : public ScreenEffectsTest {};

TEST_F(ScreenshotTest, TheWholeScreenIsCapturedOnceAFrameOnRequest) {
  ScreenshotImages& shots = g_system.screenshotGraph;
  Kit().DrawBox(0, 0, kWidth, kHeight, 0x123456, true);
  // The first capture needs no request, because no image exists yet.
  EXPECT_EQ(g_system.TakeScreenshot(SCREENSHOT_SCREEN), 1) << "none yet";
  const int first = shots.screenImage.handle();
  EXPECT_EQ(PixelOf(first, 3, 3), 0x123456u);
  // The request made here is refused in this frame but not lost: UpdateColorTone opens the next
  // frame, where the same request gives one capture and is used up.
  shots.screenRequested = 1;
  EXPECT_EQ(g_system.TakeScreenshot(SCREENSHOT_SCREEN), 0) << "one capture a frame";
  EXPECT_EQ(shots.screenImage.handle(), first);
  g_system.UpdateColorTone();  // the next frame
  EXPECT_EQ(g_system.TakeScreenshot(SCREENSHOT_SCREEN), 1);
  EXPECT_EQ(g_system.TakeScreenshot(SCREENSHOT_SCREEN), 0) << "the request was used";
  EXPECT_EQ(g_system.TakeScreenshot(99), 0);
  // baseImages_ was counted after the work graphs were made, so an equal count means that the
  // captured images were released.
  ResetSystemState();
  EXPECT_EQ(Kit().ImageCount(), baseImages_) << "the images go with the state";
  EXPECT_EQ(Kit().SoftImageCount(), 0u);
}

TEST_F(ScreenshotTest, TheMapLayerIsCapturedAtTheFirstDrawnFrameOnly) {
  Frame();
  const int map = g_system.screenshotGraph.mapImage.handle();
  ASSERT_NE(map, -1);
  EXPECT_EQ(PixelOf(map, 1, 1), steps_->mapColour);
  // Only a second capture could bring green into the kept image.
  steps_->mapColour = 0x00FF00;
  Frame();
  EXPECT_EQ(g_system.screenshotGraph.mapImage.handle(), map);
  // 0xC86432 is the first colour, 200, 100, 50, written out because mapColour now holds green.
  EXPECT_EQ(PixelOf(map, 1, 1), 0xC86432u) << "kept from the first frame";
}

}  // namespace
