// The SDL window: its size from the size rate, its modes, and the picture
// scaled into it (read back from the renderer).
#include <cmath>
#include <vector>

#include "platform/backend/sdl/sdl_icon.h"
#include "sdl_kit_fixture.h"

namespace platform::sdl {
namespace {

// Opaque 0xAARRGGBB values. ReadBack forces the alpha byte to FF, so a pixel read from the window
// can be compared with these as a whole word.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// Red top left, green top right, blue bottom left, white bottom right, split at half the width and
// height. With four unlike corners, a picture that is flipped, shifted or cropped shows in a few
// sampled pixels.
FrameBuffer Quadrants(int width, int height) {
  FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2, bottom = y >= height / 2;
      frame.pixels[static_cast<size_t>(y) * width + x] = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    }
  }
  return frame;
}

class SdlWindowTest : public SdlKitTest {
 protected:
  // The window's pixels as last presented, 0xAARRGGBB.
  std::vector<uint32_t> ReadBack(int& width, int& height) {
    // The size comes from the renderer, not from ClientSize, because the buffer must hold as many
    // pixels as are read. The caller gets it back to index the rows: pixel (x, y) is at y * width
    // + x.
    SDL_GetRendererOutputSize(window().renderer(), &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    EXPECT_EQ(SDL_RenderReadPixels(window().renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   width * 4),
              0)
        << SDL_GetError();
    for (uint32_t& p : pixels) p |= 0xFF000000u;  // the window has no alpha of its own
    return pixels;
  }
  // Goes to SDL directly, past SetSizeRate, so to the kit it is a resize by hand that leaves the
  // rate as it was.
  void Resize(int width, int height) {
    SDL_SetWindowSize(window().handle(), width, height);
    kit().ProcessMessages();
  }
};

TEST_F(SdlWindowTest, OpensAtGameSizeTimesRate) {
  int width = 0, height = 0;
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(kit().window().Mode(), WindowMode::Windowed);
  EXPECT_STREQ(SDL_GetWindowTitle(window().handle()), "test window");
}

TEST_F(SdlWindowTest, SizeRateResizesTheWindow) {
  // The game is 320x240, so 1.5 times gives 480x360.
  kit().window().SetSizeRate(1.5);
  int width = 0, height = 0;
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 480);
  EXPECT_EQ(height, 360);

  // A rate that makes no window is ignored.
  kit().window().SetSizeRate(0.0);
  // NaN is tried apart from zero because every ordered comparison with it is false: a check
  // written as "rate <= 0" would let it through.
  kit().window().SetSizeRate(std::nan(""));
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 480);
}

TEST_F(SdlWindowTest, SameRateAgainLeavesAHandResizedWindowAlone) {
  Resize(700, 500);
  // 2.0 is the rate the window already has. Applied anew, it would snap the window back to
  // 640x480.
  kit().window().SetSizeRate(2.0);
  int width = 0, height = 0;
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 700);
  EXPECT_EQ(height, 500);
}

TEST_F(SdlWindowTest, DesktopFullscreenCoversTheMonitorAndComesBack) {
  const std::vector<MonitorInfo> monitors = kit().window().Monitors();
  ASSERT_FALSE(monitors.empty());
  kit().window().SetMode(WindowMode::DesktopFullscreen);
  kit().ProcessMessages();
  EXPECT_EQ(kit().window().Mode(), WindowMode::DesktopFullscreen);
  EXPECT_TRUE(SDL_GetWindowFlags(window().handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  int width = 0, height = 0;
  kit().window().ClientSize(width, height);
  // Compared with the first monitor listed, so the test expects the window to have opened there.
  EXPECT_EQ(width, monitors[0].bounds.w);
  EXPECT_EQ(height, monitors[0].bounds.h);

  kit().window().SetMode(WindowMode::Windowed);
  kit().ProcessMessages();
  EXPECT_EQ(kit().window().Mode(), WindowMode::Windowed);
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this rules out both
  // kinds of fullscreen.
  EXPECT_FALSE(SDL_GetWindowFlags(window().handle()) & SDL_WINDOW_FULLSCREEN);
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

// The rate set in fullscreen must be kept without shrinking the window at once: the width stays
// above 320 until the mode changes, then the window is 320x240 and not the 640x480 it had before.
TEST_F(SdlWindowTest, SizeRateInFullscreenTakesEffectBackInAWindow) {
  kit().window().SetMode(WindowMode::DesktopFullscreen);
  kit().window().SetSizeRate(1.0);
  int width = 0, height = 0;
  kit().window().ClientSize(width, height);
  EXPECT_GT(width, 320);
  kit().window().SetMode(WindowMode::Borderless);
  EXPECT_EQ(kit().window().Mode(), WindowMode::Borderless);
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
}

TEST_F(SdlWindowTest, MonitorsHaveBoundsAndTheMouseIsOnOneOrNone) {
  const std::vector<MonitorInfo> monitors = kit().window().Monitors();
  ASSERT_FALSE(monitors.empty());
  for (const MonitorInfo& m : monitors) {
    EXPECT_GT(m.bounds.w, 0);
    EXPECT_GT(m.bounds.h, 0);
    EXPECT_LE(m.usable.w, m.bounds.w);
    EXPECT_LE(m.usable.h, m.bounds.h);
  }
  // An index into the monitor list, or -1 when the mouse is on none of them.
  const int under = kit().window().MonitorUnderMouse();
  EXPECT_GE(under, -1);
  EXPECT_LT(under, static_cast<int>(monitors.size()));
}

TEST_F(SdlWindowTest, PictureFillsTheDoubledWindow) {
  const FrameBuffer frame = Quadrants(kGameWidth, kGameHeight);
  kit().window().Present(frame.View());
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = ReadBack(width, height);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  EXPECT_EQ(pixels[0], kRed);
  EXPECT_EQ(pixels[639], kGreen);
  EXPECT_EQ(pixels[479 * 640], kBlue);
  EXPECT_EQ(pixels[479 * 640 + 639], kWhite);
  // The quadrants' edges stay where the game put them, doubled.
  EXPECT_EQ(pixels[100 * 640 + 319], kRed);
  // Game column 159 covers window columns 318 and 319, and column 160 covers 320 and 321. Red at
  // 319 beside green at 320 means that the edge is neither shifted nor smeared.
  EXPECT_EQ(pixels[100 * 640 + 320], kGreen);
}

TEST_F(SdlWindowTest, PictureKeepsItsAspectInAWideWindowWithBlackBars) {
  // The height limits the scale: 400 / 240 is 1.67 against 800 / 320 = 2.5. The picture ends near
  // x 666 and its halves meet at x 400, y 200, so the points below lie well inside the bars or one
  // quadrant.
  Resize(800, 400);
  const FrameBuffer frame = Quadrants(kGameWidth, kGameHeight);
  kit().window().Present(frame.View());
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = ReadBack(width, height);
  ASSERT_EQ(width, 800);
  ASSERT_EQ(height, 400);
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; };
  // The picture is 533x400 from x 133.
  EXPECT_EQ(at(60, 200), kBlack);
  EXPECT_EQ(at(740, 200), kBlack);
  EXPECT_EQ(at(200, 100), kRed);
  EXPECT_EQ(at(600, 100), kGreen);
  EXPECT_EQ(at(200, 300), kBlue);
  EXPECT_EQ(at(600, 300), kWhite);
}

TEST_F(SdlWindowTest, FrameOfAnotherSizeReplacesTheTexture) {
  // Half the game's size but the same 4:3 shape, so it fills the window without bars and both
  // corners belong to the picture.
  const FrameBuffer frame = Quadrants(160, 120);
  kit().window().Present(frame.View());
  int width = 0, height = 0;
  const std::vector<uint32_t> pixels = ReadBack(width, height);
  EXPECT_EQ(pixels[0], kRed);
  EXPECT_EQ(pixels[static_cast<size_t>(height - 1) * width + width - 1], kWhite);
}

TEST_F(SdlWindowTest, MalformedFrameIsIgnored) {
  kit().window().Present(Quadrants(kGameWidth, kGameHeight).View());
  FrameView bad{nullptr, kGameWidth, kGameHeight, kGameWidth};
  kit().window().Present(bad);
  // All blue, so if the frame with the short stride were drawn, the first pixel would no longer be
  // the red of the good frame.
  const FrameBuffer narrow(kGameWidth, kGameHeight, kBlue);
  FrameView shortStride = narrow.View();
  shortStride.stridePixels = kGameWidth - 1;
  kit().window().Present(shortStride);
  int width = 0, height = 0;
  EXPECT_EQ(ReadBack(width, height)[0], kRed);
}

// A 1-pixel checkerboard enlarged 2.5 times: nearest keeps pure colours,
// smooth filtering blends neighbours.
TEST_F(SdlWindowTest, ScaleFilterChoosesNearestOrSmooth) {
  Resize(800, 600);
  FrameBuffer checker(kGameWidth, kGameHeight);
  for (int y = 0; y < kGameHeight; ++y)
    for (int x = 0; x < kGameWidth; ++x)
      checker.pixels[static_cast<size_t>(y) * kGameWidth + x] = (x + y) % 2 ? kWhite : kBlack;

  // Presents anew on each call, since a changed filter can only show in a picture drawn after it.
  // Any pixel neither pure white nor pure black counts as a blend.
  auto countBlends = [&] {
    kit().window().Present(checker.View());
    int width = 0, height = 0;
    int blends = 0;
    for (uint32_t p : ReadBack(width, height)) blends += (p != kWhite && p != kBlack);
    return blends;
  };
  kit().window().SetScaleFilter(ScaleFilter::Nearest);
  EXPECT_EQ(countBlends(), 0);
  kit().window().SetScaleFilter(ScaleFilter::Smooth);
  // A quarter of the window, 120000 pixels, so blending in a few places is not enough.
  EXPECT_GT(countBlends(), 800 * 600 / 4);
}

TEST_F(SdlWindowTest, CloseAndOpenAgain) {
  kit().window().Close();
  EXPECT_FALSE(kit().window().IsOpen());
  kit().window().Present(Quadrants(kGameWidth, kGameHeight).View());  // nothing to show it in
  // Size, rate and mode all differ from those of the first window, so anything left over from it
  // would show: 100x50 times 3 is 300x150.
  WindowConfig config;
  config.gameWidth = 100;
  config.gameHeight = 50;
  config.sizeRate = 3.0;
  config.mode = WindowMode::Borderless;
  ASSERT_TRUE(kit().window().Open(config));
  int width = 0, height = 0;
  kit().window().ClientSize(width, height);
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 150);
  EXPECT_EQ(kit().window().Mode(), WindowMode::Borderless);
}

TEST_F(SdlWindowTest, CaptionIsUtf8) {
  kit().window().SetCaption("ゲーム – 1");
  EXPECT_STREQ(SDL_GetWindowTitle(window().handle()), "ゲーム – 1");
}

TEST(SdlIcon, UndoesPremultipliedAlpha) {
  FrameBuffer image(2, 2);
  // In reading order. 0x40 at alpha 0x80 becomes 0x40 * 255 / 0x80 = 127.5, rounded up to 0x80,
  // and 0x20 at alpha 0x40 gives the same. The opaque pixel is unchanged, and the one with zero
  // alpha must stay zero without a division by it.
  image.pixels = {0xFFFF8000u, 0x80404040u, 0x00000000u, 0x40200000u};
  const UniqueSurface surface = MakeIconSurface(image.View());
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->format->format, SDL_PIXELFORMAT_ARGB8888);
  // The pitch is in bytes and may be more than the width times 4, so the row is found by bytes
  // before the cast to pixels.
  auto at = [&](int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x];
  };
  EXPECT_EQ(at(0, 0), 0xFFFF8000u);
  EXPECT_EQ(at(1, 0), 0x80808080u);
  EXPECT_EQ(at(0, 1), 0x00000000u);
  EXPECT_EQ(at(1, 1), 0x40800000u);
}

TEST(SdlIcon, RefusesMalformedImages) {
  EXPECT_FALSE(MakeIconSurface(FrameView{}));
  const FrameBuffer image(4, 4);
  FrameView view = image.View();
  view.stridePixels = 3;
  EXPECT_FALSE(MakeIconSurface(view));
  // Starts again from the good view, so that the negative width is the only thing wrong with it.
  view = image.View();
  view.width = -1;
  EXPECT_FALSE(MakeIconSurface(view));
}

TEST_F(SdlWindowTest, CursorShowsAndHides) {
  kit().window().SetCursorVisible(false);
  // SDL_QUERY returns the cursor's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  kit().window().SetCursorVisible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

}  // namespace
}  // namespace platform::sdl
