// The headless window: frames kept in memory, screenshots, what it records.
#include <gtest/gtest.h>

#include "platform/backend/headless/headless_backend.h"
#include "platform/image/png_reader.h"
#include "temp_folder.h"

namespace platform {
namespace {

// A frame whose every pixel tells its frame number and position apart.
FrameBuffer NumberedFrame(int number, int width = 32, int height = 24) {
  // A FrameBuffer keeps its rows packed, so pixel (x, y) sits at y * width + x. The strided test
  // relies on this when it works out source indexes by hand.
  FrameBuffer frame(width, height);
  // The number goes in bits 16 to 23, the row in bits 8 to 15 and seven times the column below
  // them. Frame 3 at x = 2, y = 1 is 0xFF03010E. The column part stays within its byte up to x =
  // 36 (252), and the number must stay below 256 to leave the alpha byte alone.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      frame.pixels[y * width + x] = 0xFF000000u | (number << 16) | (y << 8) | static_cast<uint32_t>(x * 7);
  return frame;
}

// Each test gets a fresh window, opened at 32 by 24. That is the default size of NumberedFrame, so
// a kept frame and a numbered one can be compared as whole pixel vectors.
class HeadlessWindowTest : public testing::Test {
 protected:
  // EXPECT is used because the fatal ASSERT macros return from the function, which a constructor
  // does not allow.
  HeadlessWindowTest() {
    WindowConfig config;
    config.gameWidth = 32;
    config.gameHeight = 24;
    EXPECT_TRUE(window().Open(config));
  }
  HeadlessWindow& window() { return backend_.window(); }
  // Game frames `from` to `to`, each presenting its own image, then ending.
  void PresentFrames(int from, int to) {
    // The image must be presented before its frame ends, because a screenshot takes what is shown
    // at that moment. The caller gives the numbers, so PresentFrames(1, 2) followed by
    // PresentFrames(3, 5) is one unbroken run.
    for (int n = from; n <= to; ++n) {
      window().Present(NumberedFrame(n).View());
      window().FrameEnded(n);
    }
  }

  HeadlessBackend backend_{nullptr};
  testing_support::TempFolder folder_;
};

TEST_F(HeadlessWindowTest, CountsFramesAndKeepsTheLastAndThoseAskedFor) {
  window().KeepFrame(2);
  window().KeepFrame(9);
  PresentFrames(1, 4);
  EXPECT_EQ(window().PresentedFrames(), 4);
  EXPECT_EQ(window().LastFrame().pixels, NumberedFrame(4).pixels);
  // KeptFrame answers with a null pointer for a frame it does not hold, so this has to be fatal
  // before the next line dereferences it.
  ASSERT_NE(window().KeptFrame(2), nullptr);
  EXPECT_EQ(window().KeptFrame(2)->pixels, NumberedFrame(2).pixels);
  EXPECT_EQ(window().KeptFrame(3), nullptr) << "not asked for";
  EXPECT_EQ(window().KeptFrame(9), nullptr) << "not presented yet";
}

TEST_F(HeadlessWindowTest, KeepsOnlyTheVisiblePartOfAStridedFrame) {
  FrameBuffer wide = NumberedFrame(1, 40, 24);
  // The view is 32 pixels wide over rows 40 pixels apart, so the last 8 of each source row must be
  // left out.
  window().Present(FrameView{wide.pixels.data(), 32, 24, 40});
  ASSERT_EQ(window().LastFrame().width, 32);
  // Column 31 of row 1 is index 63 in the packed copy but 71 in the source. A copy that ignored
  // the stride would hold source pixel 63 there, which is column 23 of that row.
  EXPECT_EQ(window().LastFrame().pixels[31 + 32], wide.pixels[31 + 40]);
}

TEST_F(HeadlessWindowTest, NothingIsPresentedWhileClosed) {
  window().Close();
  PresentFrames(1, 2);
  EXPECT_EQ(window().PresentedFrames(), 0);
  EXPECT_EQ(window().LastFrame().width, 0);
}

TEST_F(HeadlessWindowTest, ScreenshotHoldsTheFrameItWasAskedFor) {
  const auto file = folder_.path() / "shot.png";
  window().RequestScreenshot(3, file);
  PresentFrames(1, 2);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(window().PendingScreenshots().size(), 1u);
  // Frames 4 and 5 come after the requested one, so the comparison below also shows that later
  // images do not replace the file.
  PresentFrames(3, 5);

  FrameBuffer shot;
  std::string error;
  ASSERT_TRUE(LoadPng(file, shot, error)) << error;
  EXPECT_EQ(shot.width, 32);
  EXPECT_EQ(shot.height, 24);
  EXPECT_EQ(shot.pixels, NumberedFrame(3).pixels);
  EXPECT_TRUE(window().PendingScreenshots().empty());
  EXPECT_TRUE(window().ScreenshotErrors().empty());
}

// A screenshot is numbered by the game's frames, not by the images
// presented: a frame that presents nothing (a still screen) shows the image
// before it, one that presents twice shows its last, and before any image
// the window is black.
TEST_F(HeadlessWindowTest, ScreenshotIsTheImageShownWhenItsFrameEnded) {
  const auto shot = [&](int frame) { return folder_.path() / ("frame" + std::to_string(frame) + ".png"); };
  for (int frame = 1; frame <= 4; ++frame) window().RequestScreenshot(frame, shot(frame));
  window().FrameEnded(1);  // nothing presented yet
  window().Present(NumberedFrame(20).View());
  window().Present(NumberedFrame(21).View());
  window().FrameEnded(2);
  window().FrameEnded(3);  // presents nothing
  window().Present(NumberedFrame(40).View());
  window().FrameEnded(4);
  EXPECT_EQ(window().EndedFrames(), 4);
  EXPECT_EQ(window().PresentedFrames(), 3);

  // Entry frame - 1 belongs to each frame: the blank buffer for frame 1, image 21 for frame 2
  // since it replaced 20, 21 again for frame 3, and 40 for frame 4.
  const std::vector<FrameBuffer> expected = {FrameBuffer(32, 24), NumberedFrame(21), NumberedFrame(21),
                                             NumberedFrame(40)};
  for (int frame = 1; frame <= 4; ++frame) {
    FrameBuffer image;
    std::string error;
    ASSERT_TRUE(LoadPng(shot(frame), image, error)) << "frame " << frame << ": " << error;
    EXPECT_EQ(image.pixels, expected[static_cast<size_t>(frame - 1)].pixels) << "frame " << frame;
  }
  EXPECT_TRUE(window().PendingScreenshots().empty());
}

TEST_F(HeadlessWindowTest, UnwritableScreenshotIsReportedAndTheRunGoesOn) {
  // The folders "no" and "such" do not exist, so this write fails. Both requests name frame 1,
  // which shows that one failure does not stop the other file from being written.
  window().RequestScreenshot(1, folder_.path() / "no" / "such" / "folder.png");
  window().RequestScreenshot(1, folder_.path() / "fine.png");
  // The capture has to be running while the frames end, since that is when the failed write prints
  // its message.
  testing::internal::CaptureStderr();
  PresentFrames(1, 2);
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_EQ(window().ScreenshotErrors().size(), 1u);
  EXPECT_NE(window().ScreenshotErrors()[0].find("folder.png"), std::string::npos);
  EXPECT_NE(printed.find("folder.png"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "fine.png"));
  EXPECT_EQ(window().PresentedFrames(), 2);
}

TEST_F(HeadlessWindowTest, RecordsWhatTheGameSetsAndReportsOneMonitor) {
  window().SetCaption("Vizu [テスト]");
  window().SetMode(WindowMode::DesktopFullscreen);
  window().SetScaleFilter(ScaleFilter::Smooth);
  window().SetSizeRate(1.5);
  window().SetCursorVisible(false);
  window().SetIcon(NumberedFrame(7, 16, 16).View());

  EXPECT_EQ(window().Config().caption, "Vizu [テスト]");
  EXPECT_EQ(window().Mode(), WindowMode::DesktopFullscreen);
  EXPECT_EQ(window().Config().filter, ScaleFilter::Smooth);
  EXPECT_EQ(window().Config().sizeRate, 1.5);
  EXPECT_FALSE(window().CursorVisible());
  EXPECT_EQ(window().Icon().pixels, NumberedFrame(7, 16, 16).pixels);

  int width = 0, height = 0;
  window().ClientSize(width, height);
  EXPECT_EQ(width, 1920) << "full screen covers the monitor";
  EXPECT_EQ(height, 1080);
  window().SetMode(WindowMode::Windowed);
  window().ClientSize(width, height);
  // Back in a window, the client area is the game size times the size rate: 32 * 1.5 = 48 and 24 *
  // 1.5 = 36. Full screen ignored that rate.
  EXPECT_EQ(width, 48);
  EXPECT_EQ(height, 36);

  const std::vector<MonitorInfo> monitors = window().Monitors();
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].bounds, (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(monitors[0].usable, (Rect{0, 0, 1920, 1040}));
  EXPECT_EQ(window().MonitorUnderMouse(), 0);
}

TEST_F(HeadlessWindowTest, RefusesAnEmptyScreen) {
  WindowConfig config;
  config.gameWidth = 0;
  EXPECT_FALSE(window().Open(config));
  // The width is made valid again so that the zero size rate is the only reason left to refuse.
  config.gameWidth = 640;
  config.sizeRate = 0.0;
  EXPECT_FALSE(window().Open(config));
}

}  // namespace
}  // namespace platform
