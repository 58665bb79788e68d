// What the colour-filter effects ask of the kit (each filtered copy equals
// the kit's filter called directly with the documented parameters), and the
// movie effects and clock properties on a generated movie.
#include <gtest/gtest.h>

#include <functional>

#include "platform/image/png_writer.h"

#include "picture/picture_effects.h"
#include "picture_fixture.h"
#include "test_images.h"
#include "theora_fixture.h"

namespace {

using picture_testing::PictureTest;

class PictureFilterTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    // A picture of varied colour, so that every filter changes it.
    platform::FrameBuffer colours = render_testing::RandomImage(24, 16, 5);
    for (uint32_t& p : colours.pixels) p |= 0xFF000000u;
    std::string error;
    WriteFile("Data/colours.png", platform::EncodePngBytes(colours.View(), 6, error));
  }
  static Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
};

TEST_F(PictureFilterTest, EachFilterIsTheKitFilterWithItsParameters) {
  using Direct = std::function<void(platform::Renderer&, int image)>;
  struct Case {
    const char* what;
    int32_t op, p1, p2, p3, frames, frameStep;
    Direct direct;
  };
  const Case cases[] = {
      {"hue 200 wraps to -160", 21, 200, 10, 0, 0, 1, [](auto& r, int i) { r.FilterHsb(i, 0, -160, 10, 0); }},
      {"hue -400 wraps to -40", 21, -400, 0, 0, 0, 1, [](auto& r, int i) { r.FilterHsb(i, 0, -40, 0, 0); }},
      {"hue -190 stays", 21, -190, 0, 0, 0, 1, [](auto& r, int i) { r.FilterHsb(i, 0, -190, 0, 0); }},
      {"absolute HSB as given", 22, 200, 50, -20, 0, 1, [](auto& r, int i) { r.FilterHsb(i, 1, 200, 50, -20); }},
      {"blur 5: width 8, strength 300", 23, 5, 0, 0, 0, 1, [](auto& r, int i) { r.FilterBlur(i, 8, 300); }},
      {"blur 7: still width 8, strength 560", 23, 7, 0, 0, 0, 1, [](auto& r, int i) { r.FilterBlur(i, 8, 560); }},
      {"blur 8: width 16, strength 720", 23, 8, 0, 0, 0, 1, [](auto& r, int i) { r.FilterBlur(i, 16, 720); }},
      {"blur 20: width 32, strength 3360", 23, 20, 0, 0, 0, 1, [](auto& r, int i) { r.FilterBlur(i, 32, 3360); }},
      {"blur at the int's end: strength held there", 23, INT32_MAX, 0, 0, 0, 1,
       [](auto& r, int i) { r.FilterBlur(i, 32, INT32_MAX); }},
      {"invert", 24, 0, 0, 0, 0, 1, [](auto& r, int i) { r.FilterInvert(i); }},
      {"levels: output maximum 255 at step 2 is 127", 26, 10, 240, 20, 255, 2,
       [](auto& r, int i) { r.FilterLevels(i, 10, 240, 100, 20, 127); }},
  };
  for (const Case& c : cases) {
    g_frameMultiplier = c.frameStep;
    PictureShowArgs args;
    ShowPictures(1, 2, "colours.png", args, false);
    ApplyPictureEffect(1, 1, c.op, c.p1, c.p2, c.p3, c.frames);
    Vizu_Picture& byHand = Picture(2);
    byHand.PrepareFilterCopy();
    ASSERT_NE(byHand.filter.Read().graph, -1) << c.what;
    c.direct(Kit().renderer(), byHand.graph);
    const platform::Surface filtered = Kit().renderer().PixelsOf(Picture(1).graph);
    const platform::Surface expected = Kit().renderer().PixelsOf(byHand.graph);
    EXPECT_EQ(render_testing::FirstDifference(expected.View(), filtered.View()), "") << c.what;
    const platform::Surface original = Kit().renderer().PixelsOf(Picture(1).filter.Read().unfilteredGraph);
    EXPECT_NE(render_testing::FirstDifference(original.View(), filtered.View()), "") << c.what << ": the filter changed nothing";
    g_pictureList.Clear(true);
    ResetPictureList();
  }
}

// The blur at each level as the kit is asked it, the weakest included: at
// level 1 (strength 20, a spread of 0.2 pixel) the kit's blur changes no
// pixel; from level 2 (strength 60) on it changes the pixels at an edge.
TEST(PictureBlurLevels, GiveTheKitsPixelWidthAndStrength) {
  const struct {
    int32_t level;
    int pixelWidth, strength;
  } cases[] = {
      {-5, 8, 0},   {0, 8, 0},        {1, 8, 20},       {2, 8, 60},       {7, 8, 560},
      {8, 16, 720}, {11, 16, 1320},   {12, 32, 1560},   {16, 32, 2720},   {17, 32, 2880},
      {20, 32, 3360}, {INT32_MAX, 32, INT32_MAX},
  };
  for (const auto& c : cases) {
    const PictureBlur blur = PictureBlurOfLevel(c.level);
    EXPECT_EQ(blur.pixelWidth, c.pixelWidth) << c.level;
    EXPECT_EQ(blur.strength, c.strength) << c.level;
  }
}

class PictureMovieTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    render_testing::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    layout.framesPerSecond = 10;
    for (uint32_t i = 0; i < 12; ++i) layout.frameColours.push_back(0x101010u * (i + 1));
    WriteFile("Data/clip.ogv", render_testing::EncodeTheoraMovie(layout));
    PictureShowArgs args;
    ShowPictures(1, 1, "clip.ogv", args, false);
  }
  static Vizu_Picture& Movie() { return g_pictureList.pictures.at(0); }
};

TEST_F(PictureMovieTest, TheLengthIsTheFramesTimesTheFrameTime) {
  EXPECT_EQ(Movie().GetProperty(22), 1200);  // 12 frames of 100 ms
}

TEST_F(PictureMovieTest, SpeedPositionAndVolumeEffects) {
  ApplyPictureEffect(1, 1, 18, 0, 0, 0, 0);  // stopped
  EXPECT_EQ(Movie().movie.Read().playing, 0);
  EXPECT_FALSE(ThePictureHost().MovieIsPlaying(Movie().graph));
  ApplyPictureEffect(1, 1, 19, 400, 0, 0, 0);
  EXPECT_EQ(Movie().GetProperty(21), 400);
  // Stopped within 24 ms of the end: the position reads as the length.
  ApplyPictureEffect(1, 1, 19, 1190, 0, 0, 0);
  EXPECT_EQ(Movie().GetProperty(21), 1200);
  ApplyPictureEffect(1, 1, 18, 150, 0, 0, 0);
  EXPECT_EQ(Movie().movie.Read().playing, 1);
  EXPECT_EQ(Movie().movie.Read().speed, 150);
  EXPECT_TRUE(ThePictureHost().MovieIsPlaying(Movie().graph));
  ApplyPictureEffect(1, 1, 20, 50, 0, 0, 0);
  EXPECT_EQ(Movie().movie.Read().volume, 50);
}

// A stopped movie up to 24 ms from its end reads as its length; from 25 ms,
// as where it stands.
TEST_F(PictureMovieTest, AStoppedMovieReadsItsLengthOnlyWithin24MsOfTheEnd) {
  ApplyPictureEffect(1, 1, 18, 0, 0, 0, 0);
  for (const auto& [position, read] : {std::pair{1175, 1175}, std::pair{1176, 1200}}) {
    ApplyPictureEffect(1, 1, 19, position, 0, 0, 0);
    EXPECT_EQ(Movie().GetProperty(21), read) << position;
  }
}

TEST_F(PictureMovieTest, AFilterOnAMovieChangesNothing) {
  ApplyPictureEffect(1, 1, 24, 0, 0, 0, 0);
  EXPECT_EQ(Movie().filter.Read().graph, -1);
  EXPECT_TRUE(Movie().filter.Read().ops.empty());
}

}  // namespace
