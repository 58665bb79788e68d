// Panorama and fog: the stored text, the self-scroll with the frame
// multiplier, the parallax, the undersized image, the wrapped draw, and the
// map scene's order of planes, pictures, tiles and brightness.
#include <gtest/gtest.h>

#include "map_draw_fixture.h"

namespace map_testing {
namespace {

TEST(StoredPlaneTextTest, NameAndSettingLines) {
  struct Case {
    std::string text, name;
    bool lines;
    int32_t speedX, speedY, parallax;
  };
  // The parallax is clamped to -999..999, so 5000 becomes 999. A carriage return before the
  // newline is dropped, and a setting that is not a number reads as 0.
  const Case cases[] = {
      {"name\n16\n0\n5000", "name", true, 16, 0, 999},
      {"sky.png\r\n-3\r\n7\r\n-4000", "sky.png", true, -3, 7, -999},
      {"plain.png", "plain.png", false, 0, 0, 0},
      {"a\nx9", "a", true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const StoredPlaneText parsed = ParseStoredPlaneText(c.text);
    EXPECT_EQ(parsed.name, c.name) << c.text;
    // The flag tells a name without settings from a speed of zero: plain.png and the x9 case both
    // give speed 0, but only the second has a setting line.
    EXPECT_EQ(parsed.hasSpeedX, c.lines) << c.text;
    EXPECT_EQ(parsed.speedX, c.speedX) << c.text;
    EXPECT_EQ(parsed.speedY, c.speedY) << c.text;
    EXPECT_EQ(parsed.parallax, c.parallax) << c.text;
  }
  // Each speed has its own flag, so a single line after the name leaves the vertical one unset.
  EXPECT_FALSE(ParseStoredPlaneText("a\n1").hasSpeedY);
}

class PlanesTest : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    WriteImage("sky.png", painter::PanoramaImage(800, 600));
    WriteImage("small.png", painter::PanoramaImage(639, 600));
    MakeMap(40, 40, ChipFlags({}));
  }
  // Draw takes up a stored text through its pending byte, so the image and speeds are in place
  // before a test calls Update. A type other than Vizu_Fog is treated as a panorama.
  template <typename Plane>
  void Show(Plane& plane, const std::string& text) {
    if constexpr (std::is_same_v<Plane, Vizu_Fog>) {
      g_system.fogName = text;
      g_runState.fogTextPending = 1;
    } else {
      g_system.panoramaName = text;
      g_runState.panoramaTextPending = 1;
    }
    plane.Draw();
  }
};

TEST_F(PlanesTest, SpeedEightMovesOnePixelAFrameTheFogDividesByTheMultiplier) {
  Vizu_Panorama panorama;
  Vizu_Fog fog;
  Show(panorama, "sky.png\n8\n0");
  Show(fog, "sky.png\n8\n0");
  // drawX counts eighths of a pixel, so a change of 8 is one pixel. Only the change is checked,
  // which makes the position left by Show irrelevant.
  const int32_t p0 = panorama.drawX, f0 = fog.drawX;
  panorama.Update();
  fog.Update();
  EXPECT_EQ(panorama.drawX - p0, 8);
  EXPECT_EQ(fog.drawX - f0, 8);
  // At multiplier 2 the panorama moves 8 x 2 = 16 eighths a frame, the fog 8 / 2 = 4.
  g_frameMultiplier = 2;
  const int32_t p1 = panorama.drawX, f1 = fog.drawX;
  panorama.Update();
  fog.Update();
  EXPECT_EQ(panorama.drawX - p1, 16);  // two pixels
  EXPECT_EQ(fog.drawX - f1, 4);        // half a pixel
}

TEST_F(PlanesTest, ParallaxTwoMovesHalfAPixelAgainstEachPixelOfScroll) {
  Vizu_Panorama panorama;
  Show(panorama, "sky.png\n0\n0\n2");
  EXPECT_EQ(g_system.panoramaParallax, 2);
  // This update settles the position for the present scroll, so that the next one shows only the
  // effect of the 4 units added to displayX.
  panorama.Update();
  const int32_t before = panorama.drawX;
  // displayX is in quarter pixels: 4 are one pixel, and parallax 2 turns that into half a pixel, 4
  // eighths, the other way.
  g_map.displayX += 4;
  panorama.Update();
  // Adding 6400, which is 8 x 800, before the remainder gives 6396 whether or not drawX passed
  // below 0.
  EXPECT_EQ((panorama.drawX - before + 6400) % 6400, 6400 - 4);  // wrapped within 8 x width
}

TEST_F(PlanesTest, AnUndersizedImageIsReportedOnceAndStillDrawn) {
  Vizu_Panorama panorama;
  Show(panorama, "small.png");
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0][0].find("639"), std::string::npos);
  EXPECT_EQ(reports_[0][1], "small.png");
  EXPECT_EQ(g_system.panoramaNumber(), -2);
  // Dropping the calls made by Show leaves only those of the second draw for the region check.
  calls_.clear();
  panorama.Draw();
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_FALSE(Calls("region").empty());
}

// One pixel short in either dimension is reported, for fogs and panoramas
// alike, with the image's size and the size the screen needs; the screen's
// own size is not.
TEST_F(PlanesTest, AnImageOnePixelShortOfTheScreenEitherWayIsReportedForFogsAndPanoramas) {
  struct Case {
    int32_t width, height;
    bool reported;
  };
  const Case cases[] = {{639, 480, true}, {640, 479, true}, {640, 480, false}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
    WriteImage(name, painter::PanoramaImage(c.width, c.height));
    for (const bool fog : {false, true}) {
      const std::string what = name + (fog ? " as a fog" : " as a panorama");
      reports_.clear();
      Vizu_Panorama panorama;
      Vizu_Fog fogPlane;
      if (fog) {
        Show(fogPlane, name);
      } else {
        Show(panorama, name);
      }
      if (!c.reported) {
        EXPECT_TRUE(reports_.empty()) << what;
        continue;
      }
      ASSERT_EQ(reports_.size(), 1u) << what;
      // Width and height are searched as one piece: for 639 x 480 the height alone would also be
      // found in the screen size 640x480.
      const std::string sizes = std::to_string(c.width) + " 縦" + std::to_string(c.height);
      EXPECT_NE(reports_[0][0].find(sizes), std::string::npos) << what << ": " << reports_[0][0];
      EXPECT_NE(reports_[0][0].find("640x480"), std::string::npos) << what << ": " << reports_[0][0];
      EXPECT_NE(reports_[0][0].find(fog ? "フォグ" : "遠景"), std::string::npos) << what << ": " << reports_[0][0];
      EXPECT_EQ(reports_[0][1], name) << what;
    }
  }
}

TEST_F(PlanesTest, FourPartsTileTheImageAndAnOffsetOfZeroLeavesThreeEmpty) {
  Vizu_Fog fog;
  g_system.fogValues[4] = 96;
  Show(fog, "sky.png");
  calls_.clear();
  fog.drawX = fog.drawY = 0;
  fog.Draw();
  ASSERT_EQ(Calls("region").size(), 1u);
  // The arguments are screen x and y, source x and y, then width and height.
  EXPECT_EQ(Calls("region")[0].args, (std::vector<double>{0, 0, 0, 0, 800, 600}));
  EXPECT_EQ(Calls("blend")[0].args, (std::vector<double>{MAP_KIT_BLEND_ALPHA, 96}));
  calls_.clear();
  // Offsets of 100 and 50 pixels cut the image into 700 x 550, 100 x 550, 700 x 50 and 100 x 50,
  // which add up to 480000, the area of the whole image.
  fog.drawX = 8 * 100;
  fog.drawY = 8 * 50;
  fog.Draw();
  const std::vector<KitCall> parts = Calls("region");
  ASSERT_EQ(parts.size(), 4u);
  int64_t area = 0;
  for (const KitCall& part : parts) area += static_cast<int64_t>(part.args[4] * part.args[5]);
  EXPECT_EQ(area, 800 * 600);
  EXPECT_EQ(parts[0].args, (std::vector<double>{100, 50, 0, 0, 700, 550}));
  EXPECT_EQ(parts[1].args, (std::vector<double>{0, 0, 700, 550, 100, 50}));
}

TEST_F(PlanesTest, ZoomedOffsetsFourToSevenBecomeEight) {
  Vizu_Panorama panorama;
  Show(panorama, "sky.png");
  g_map.zoom = 200;
  calls_.clear();
  // In whole pixels 5 / 8 would be 0 and leave a single part. Raised to 8 it is one pixel, which
  // at zoom 200 puts the first part at x = 2.
  panorama.drawX = 5;
  panorama.drawY = 0;
  panorama.Draw();
  const std::vector<KitCall> parts = Calls("stretchf");
  ASSERT_EQ(parts.size(), 2u);  // the offset of one pixel splits it in two
  EXPECT_DOUBLE_EQ(parts[0].args[0], 1.0 + (1 - 0) * 1.0);
}

TEST_F(PlanesTest, SceneDrawsPlanesPicturesAndPassesInOrder) {
  Vizu_CharacterSprite player(&g_player);
  std::vector<Vizu_CharacterSprite> followers, events;
  Vizu_Tilemap tilemap;
  Vizu_Panorama panorama;
  Vizu_Fog fog;
  CharacterDrawLists lists;
  // The -40 lowers red to 255 - 40 = 215, while the positive values leave green and blue at 255.
  g_system.tone = {-40, 10, 10};
  g_system.smoothMap = 1;
  g_drawMode = 1;
  calls_.clear();
  DrawMapScene(MapSceneParts{player, followers, events, tilemap, panorama, fog, lists});
  std::vector<std::string> order;
  // Only pictures and sampling calls are gathered, so the list checks their order among themselves
  // and ignores the calls in between.
  for (const KitCall& call : calls_) {
    if (call.op == "pictures") order.push_back("pictures " + std::to_string(static_cast<int>(call.args[0])));
    if (call.op == "sampling") order.push_back("sampling " + std::to_string(static_cast<int>(call.args[0])));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"pictures -2", "sampling 2", "sampling 1", "pictures -1", "sampling 1"}));
  // The tone's darkening is the brightness of every character and row.
  for (const KitCall& call : calls_) {
    if (call.op == "bright") {
      EXPECT_EQ(call.args, (std::vector<double>{215, 255, 255}));
    }
  }
  // g_drawMode is a global that outlives this test, so it goes back to 0 for the tests after it.
  g_drawMode = 0;
}

}  // namespace
}  // namespace map_testing
