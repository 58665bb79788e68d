// Filters in place: hue/saturation/brightness, blur, invert and levels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "golden.h"
#include "platform/render/filters.h"
#include "platform/render/renderer.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::FirstDifference;
using render_testing::Hex;
using render_testing::RandomImage;

// The surface points into the buffer, so a filter changes f itself. It must not be used after f is
// gone or its pixels have moved. The width serves as the stride too, as the rows have no gaps.
Surface SurfaceOf(FrameBuffer& f) { return {f.pixels.data(), f.width, f.height, f.width, true}; }

// Returned as an int so that the difference of two channels can be negative before std::abs sees
// it.
int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

void ExpectNear(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    EXPECT_LE(std::abs(Channel(actual, shift) - Channel(expected, shift)), tolerance)
        << Hex(actual) << " vs " << Hex(expected);
  }
}

// A premultiplied colour can't exceed its alpha: 0x80402010 is valid, 0x40802010 is not.
bool ValidPremultiplied(const FrameBuffer& f) {
  for (uint32_t p : f.pixels) {
    const uint32_t a = p >> 24;
    if (((p >> 16) & 0xFF) > a || ((p >> 8) & 0xFF) > a || (p & 0xFF) > a) return false;
  }
  return true;
}

TEST(HsbFilter, NeutralValuesLeaveEveryPixelAlone) {
  FrameBuffer f = RandomImage(23, 7, 1);
  const FrameBuffer before = f;
  FilterHueSaturationBrightness(SurfaceOf(f), HueMode::Relative, 0, 0, 0);
  // A full turn must give back the same bits as no turn, not just nearly the same colour.
  FilterHueSaturationBrightness(SurfaceOf(f), HueMode::Relative, 360, 0, 0);
  EXPECT_EQ(FirstDifference(f.View(), before.View()), "");
}

TEST(HsbFilter, RelativeHueTurnsColoursAroundTheWheel) {
  FrameBuffer f(3, 1);
  // The last pixel is premultiplied, so its red of 80 is the most its alpha of 80 allows. After
  // the turn the green must be 80 and the alpha unchanged.
  f.pixels = {0xFFFF0000, 0xFF00FF00, 0x80800000};  // red, green, half-transparent red
  FilterHueSaturationBrightness(SurfaceOf(f), HueMode::Relative, 120, 0, 0);
  ExpectNear(f.pixels[0], 0xFF00FF00, 1);
  ExpectNear(f.pixels[1], 0xFF0000FF, 1);
  ExpectNear(f.pixels[2], 0x80008000, 1);
}

TEST(HsbFilter, SaturationAndBrightnessReachGreyBlackAndWhite) {
  FrameBuffer f(2, 1);
  f.pixels = {0xFFC86432, 0x80402010};
  // Three copies, so each filter starts from the same colours and not from another's result.
  FrameBuffer grey = f, black = f, white = f;
  FilterHueSaturationBrightness(SurfaceOf(grey), HueMode::Relative, 0, -100, 0);
  for (uint32_t p : grey.pixels) {
    // Grey is tested only as equal channels, within 1 for rounding; which grey comes out is left
    // open.
    EXPECT_NEAR(Channel(p, 16), Channel(p, 8), 1);
    EXPECT_NEAR(Channel(p, 8), Channel(p, 0), 1);
  }
  FilterHueSaturationBrightness(SurfaceOf(black), HueMode::Relative, 0, 0, -100);
  EXPECT_EQ(Hex(black.pixels[0]), "FF000000");
  EXPECT_EQ(Hex(black.pixels[1]), "80000000");
  FilterHueSaturationBrightness(SurfaceOf(white), HueMode::Relative, 0, 0, 100);
  EXPECT_EQ(Hex(white.pixels[0]), "FFFFFFFF");
  EXPECT_EQ(Hex(white.pixels[1]), "80808080");  // white, still half transparent
}

TEST(HsbFilter, AbsoluteHueColoursKeepsGreysGreyAndANegativeBrightnessDarkens) {
  const struct {
    int brightness;
    const char* expected[3];
  } cases[] = {{0, {"FF0000FF", "FF808080", "FF0000C0"}}, {-50, {"FF000080", "FF404040", "FF000060"}}};
  for (const auto& c : cases) {
    FrameBuffer f(3, 1);
    f.pixels = {0xFFFF0000, 0xFF808080, 0xFF00C000};
    FilterHueSaturationBrightness(SurfaceOf(f), HueMode::Absolute, 240, 0, c.brightness);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Hex(f.pixels[i]), c.expected[i]) << "brightness " << c.brightness;
  }
}

TEST(HsbFilter, ResultsStayValidPremultiplied) {
  FrameBuffer f = RandomImage(40, 10, 5);
  FilterHueSaturationBrightness(SurfaceOf(f), HueMode::Relative, 73, 80, 30);
  EXPECT_TRUE(ValidPremultiplied(f));
  // Runs on the result of the first filter, so it also covers pixels that have been rounded once.
  FilterHueSaturationBrightness(SurfaceOf(f), HueMode::Absolute, 300, -30, -20);
  EXPECT_TRUE(ValidPremultiplied(f));
}

// The vector build against the plain loop, on rows of every tail length
// and on settings that push channels below 0 and above alpha.
TEST(HsbFilter, BothBuildsOfTheRelativeLoopAgreeBitForBit) {
  if (!BlendKernelLevelAvailable(BlendKernelLevel::Avx2)) GTEST_SKIP() << "no AVX2 here";
  const int settings[][3] = {{0, 30, 10}, {73, 80, 30}, {200, -100, -40}, {300, 250, 100}, {45, 0, -100}};
  // An AVX2 register holds 8 pixels, so these widths give rows with no full vector (1 to 7), one
  // (8 to 15) and two (16 to 19).
  for (int width = 1; width <= 19; ++width) {
    for (const auto& setting : settings) {
      // The width is also the seed, so a failure repeats with the same pixels. Three rows show
      // whether a row's tail runs into the next row.
      FrameBuffer plain = RandomImage(width, 3, width);
      FrameBuffer vector = plain;
      FilterHueSaturationBrightness(SurfaceOf(plain), HueMode::Relative, setting[0], setting[1], setting[2],
                                    BlendKernelLevel::Baseline);
      FilterHueSaturationBrightness(SurfaceOf(vector), HueMode::Relative, setting[0], setting[1], setting[2],
                                    BlendKernelLevel::Avx2);
      ASSERT_EQ(FirstDifference(vector.View(), plain.View()), "") << "width " << width << " hue " << setting[0];
    }
  }
}

TEST(InvertFilter, InvertsTheStraightColourAndTwiceIsNothing) {
  FrameBuffer f(2, 1);
  f.pixels = {0xFF102030, 0x80402010};
  FilterInvert(SurfaceOf(f));
  EXPECT_EQ(Hex(f.pixels[0]), "FFEFDFCF");
  // Each channel is taken from the alpha, not from 255: 80 - 40 = 40, 80 - 20 = 60, 80 - 10 = 70.
  // Subtracting from 255 would give colours above the alpha.
  EXPECT_EQ(Hex(f.pixels[1]), "80406070");
  FilterInvert(SurfaceOf(f));
  EXPECT_EQ(Hex(f.pixels[0]), "FF102030");
  EXPECT_EQ(Hex(f.pixels[1]), "80402010");
}

TEST(LevelsFilter, StretchesTheInputRangeOntoTheOutputRange) {
  FrameBuffer f(4, 1);
  f.pixels = {0xFF646464, 0xFFC8C8C8, 0xFF969696, 0xFF000000};  // 100, 200, 150, 0
  FrameBuffer same = f;
  // Full ranges with a middle value of 100 are the neutral setting and must be exact.
  FilterLevels(SurfaceOf(same), 0, 255, 100, 0, 255);
  EXPECT_EQ(FirstDifference(same.View(), f.View()), "");
  FilterLevels(SurfaceOf(f), 100, 200, 100, 0, 255);
  EXPECT_EQ(Hex(f.pixels[0]), "FF000000");
  EXPECT_EQ(Hex(f.pixels[1]), "FFFFFFFF");
  // 150 lies halfway between 100 and 200, which is 127.5 of 255, so either rounding is accepted.
  EXPECT_NEAR(Channel(f.pixels[2], 0), 128, 1);
  FrameBuffer inverted(1, 1, 0xFF000000);
  // An output range given from high to low turns the scale round, and black becomes white.
  FilterLevels(SurfaceOf(inverted), 0, 255, 100, 255, 0);
  EXPECT_EQ(Hex(inverted.pixels[0]), "FFFFFFFF");
  FrameBuffer brighter(1, 1, 0xFF808080);
  // A middle value above 100 lifts the tones between the ends. How far is not fixed here, only
  // that 80 gets brighter.
  FilterLevels(SurfaceOf(brighter), 0, 255, 200, 0, 255);
  EXPECT_GT(Channel(brighter.pixels[0], 0), 0x80);
}

TEST(LevelsFilter, AnEmptyInputRangeIsAThresholdItsOwnValuePasses) {
  FrameBuffer f(3, 1);
  f.pixels = {0xFF636363, 0xFF646464, 0xFF656565};  // 99, 100, 101
  // With both input ends at 100 there is no range to divide by. 99 goes to the low output, 20 (hex
  // 14); 100 and 101 go to the high one, 240 (hex F0).
  FilterLevels(SurfaceOf(f), 100, 100, 100, 20, 240);
  EXPECT_EQ(Hex(f.pixels[0]), "FF141414");
  EXPECT_EQ(Hex(f.pixels[1]), "FFF0F0F0");
  EXPECT_EQ(Hex(f.pixels[2]), "FFF0F0F0");
}

TEST(BlurFilter, FlatImagesAndZeroStrengthStayTheSame) {
  FrameBuffer flat(30, 20, 0xFF336699);
  const FrameBuffer before = flat;
  std::vector<uint32_t> scratch;
  // Box rounding must not drift on a flat image. A box of 5 over the value 51 gives (255 + 2) *
  // 13108 >> 16 = 51.
  FilterBlur(SurfaceOf(flat), 16, 800, scratch);
  EXPECT_EQ(FirstDifference(flat.View(), before.View()), "");
  FrameBuffer random = RandomImage(30, 20, 9);
  const FrameBuffer randomBefore = random;
  FilterBlur(SurfaceOf(random), 16, 0, scratch);
  EXPECT_EQ(FirstDifference(random.View(), randomBefore.View()), "");
}

TEST(BlurFilter, ADotSpreadsEvenlyAndNoFurtherThanItsWidthAllows) {
  std::vector<uint32_t> scratch;
  for (int width : {8, 16, 32}) {
    FrameBuffer f(41, 41, 0xFF000000);
    f.pixels[20 * 41 + 20] = 0xFFFFFFFF;
    // The strength asks for a sigma of 100, but the width holds it to width / 6. For 16 the boxes
    // have radii 2, 2 and 3, so the dot reaches 7 pixels, and the pixel 9 away must still be 0.
    FilterBlur(SurfaceOf(f), width, 10000, scratch);  // strength far above what the width allows
    const auto at = [&](int x, int y) { return Channel(f.pixels[y * 41 + x], 0); };
    EXPECT_LT(at(20, 20), 255);
    EXPECT_EQ(at(18, 20), at(22, 20)) << width;
    EXPECT_EQ(at(20, 17), at(20, 23)) << width;
    // The spread down must equal the spread across, although the two are separate passes.
    EXPECT_EQ(at(17, 20), at(20, 17)) << width;
    EXPECT_EQ(at(20 - width / 2 - 1, 20), 0) << width;
  }
}

TEST(BlurFilter, KeepsPremultipliedPixelsValidAndViewsSeeIt) {
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  const int image = renderer.AddImagePixels(RandomImage(50, 40, 3).View(), true);
  const int view = renderer.DeriveImage(image, 10, 10, 5, 5);
  // The view shares the image's pixels, so its old content has to be copied before the blur.
  const FrameBuffer viewBefore = FrameBuffer::CopyOf(renderer.PixelsOf(view).View());
  ASSERT_TRUE(renderer.FilterBlur(image, 16, 400));
  const FrameBuffer after = FrameBuffer::CopyOf(renderer.PixelsOf(image).View());
  EXPECT_TRUE(ValidPremultiplied(after));
  // The filter on the source shows through the view.
  EXPECT_NE(FirstDifference(renderer.PixelsOf(view).View(), viewBefore.View()), "");
  EXPECT_EQ(Hex(renderer.PixelsOf(view).At(0, 0)), Hex(renderer.PixelsOf(image).At(10, 10)));
  EXPECT_FALSE(renderer.FilterBlur(999, 16, 400));
  // Hue mode 2 is refused; the scenes below use 0 for relative and 1 for absolute.
  EXPECT_FALSE(renderer.FilterHsb(image, 2, 0, 0, 0));
}

// --- Golden scenes -------------------------------------------------------------

struct FilterScene {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture anything; all they need
  // comes through the renderer.
  void (*apply)(Renderer&);
};

void PrintTo(const FilterScene& c, std::ostream* out) { *out << c.name; }


class FilterGolden : public ::testing::TestWithParam<FilterScene> {};

TEST_P(FilterGolden, MatchesItsGoldenImage) {
  HandleRegistry handles;
  Renderer renderer(handles, 96, 64);
  // The temporary background lives until the end of this statement, so its view is still valid
  // while the call reads it.
  renderer.DrawImage(0, 0, renderer.AddImagePixels(render_testing::GoldenBackground(96, 64).View(), false), false);
  renderer.SetBlendMode(1, 255);
  renderer.DrawImage(20, 12, renderer.AddImagePixels(render_testing::GoldenSprite(40, 30).View(), true), true);
  // The filter comes after both draws and works on the finished screen, background and blended
  // sprite together.
  GetParam().apply(renderer);
  EXPECT_TRUE(render_testing::MatchesGolden(std::string("filter_") + GetParam().name, renderer.Screen(), 1));
}

// Each name becomes both the golden image's suffix and the test's name, so it must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Filters, FilterGolden,
    ::testing::Values(FilterScene{"hsb_relative", [](Renderer& r) { r.FilterHsb(Renderer::kScreen, 0, 90, 40, -20); }},
                      FilterScene{"hsb_absolute", [](Renderer& r) { r.FilterHsb(Renderer::kScreen, 1, 200, 0, 10); }},
                      FilterScene{"blur", [](Renderer& r) { r.FilterBlur(Renderer::kScreen, 16, 250); }},
                      FilterScene{"invert", [](Renderer& r) { r.FilterInvert(Renderer::kScreen); }},
                      FilterScene{"levels", [](Renderer& r) { r.FilterLevels(Renderer::kScreen, 40, 210, 150, 20, 240); }}),
    [](const ::testing::TestParamInfo<FilterScene>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
