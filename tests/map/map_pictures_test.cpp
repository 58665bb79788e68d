// What the map puts on the screen, pixel for pixel: the water's animation at
// map frames 0, 20, 40 and 60 against golden images, and three facts checked
// against ImageMagick, independent of our drawing code (skipped when
// convert is missing): the wrapped plane equals `convert -roll`, an autotile
// cell equals the mosaic of four crops of its sheet, and a character's frame
// equals a crop of its sheet.
#include <gtest/gtest.h>

#include <string>

#include "golden.h"
#include "map_draw_fixture.h"
#include "platform/image/image_decoder.h"
#include "test_images.h"

namespace map_testing {
namespace {

constexpr int32_t WATER = 2 * EMPTY_MAP_CELL;  // autotile image 1

class MapPicturesTest : public MapDrawTest {
 protected:
  static void SetScreen(int32_t width, int32_t height) {
    g_screenWidth = width;
    g_screenHeight = height;
    platform::TheKit().renderer().SetScreenSize(width, height);
  }
  // Draws the three tile passes of one frame onto a cleared screen.
  static platform::FrameView DrawTiles(int32_t frameCounter) {
    g_map.frameCounter = frameCounter;
    platform::Renderer& kit = platform::TheKit().renderer();
    kit.SetDrawTarget(platform::Renderer::kScreen);
    kit.Clear();
    Vizu_Tilemap tilemap;
    g_runState.tileDrawCache.colStart = RANGE_NOT_COMPUTED;
    tilemap.DrawPass(TILE_PASS_LOWER, -1);
    for (int32_t row = 0; row < g_map.Height(); ++row) tilemap.DrawPass(TILE_PASS_ROW, row);
    tilemap.DrawPass(TILE_PASS_UPPER, -1);
    return kit.Screen();
  }
  std::string DataFile(const std::string& name) const { return (folder_.path() / "Data" / name).string(); }
  // ImageMagick's picture: `convert ARGUMENTS out.png`, decoded; nullopt
  // when convert is missing or fails.
  static std::optional<platform::FrameBuffer> Convert(const std::string& arguments) {
    const auto bytes = render_testing::RunConvert(arguments, "out.png");
    if (!bytes) return std::nullopt;
    std::string error;
    auto image = platform::DecodeImage(*bytes, error);
    if (!image) return std::nullopt;
    return std::move(image->frame);
  }
  static platform::FrameView Region(const platform::FrameView& view, int x, int y, int width, int height) {
    return {view.pixels + static_cast<size_t>(y) * view.stridePixels + x, width, height, view.stridePixels};
  }
};

// The water of the demo's kind: three frames, the animation advancing every
// 20 map frames and starting over after 60. The test sheet marks each
// quarter with its block and quarter and the frame with a bar.
TEST_F(MapPicturesTest, WaterFramesCycleEveryTwentyMapFrames) {
  SetScreen(128, 96);
  WriteImage("water.png", painter::AutotileSheet(32, 3, 4));
  MakeMap(4, 3, ChipFlags({}));
  const int32_t pieces[] = {0, 2222, 2222, 0, 1111, 4444, 3333, 1111, 210, 2222, 1234, 3042};
  for (int32_t i = 0; i < 12; ++i)
    g_map.mapData.layers[0][static_cast<size_t>(i % 4)][static_cast<size_t>(i / 4)] = WATER + pieces[i];
  g_map.autotileImageNames[0] = "water.png";
  EXPECT_TRUE(render_testing::MatchesGolden("map_water_frame_0", DrawTiles(0)));
  EXPECT_TRUE(render_testing::MatchesGolden("map_water_frame_20", DrawTiles(20)));
  EXPECT_TRUE(render_testing::MatchesGolden("map_water_frame_40", DrawTiles(40)));
  // Frame 60 is frame 0 again; 19 is still frame 0.
  EXPECT_TRUE(render_testing::MatchesGolden("map_water_frame_0", DrawTiles(60)));
  EXPECT_TRUE(render_testing::MatchesGolden("map_water_frame_0", DrawTiles(19)));
}

TEST_F(MapPicturesTest, WrappedPlaneEqualsImageMagicksRoll) {
  SetScreen(160, 120);
  WriteImage("sky.png", painter::PanoramaImage(160, 120));
  MakeMap(10, 10, ChipFlags({}));
  if (!Convert("-size 1x1 xc:black")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  Vizu_Panorama panorama;
  g_system.panoramaName = "sky.png";
  g_runState.panoramaTextPending = 1;
  panorama.Draw();
  struct Case {
    int dx, dy;
  };
  for (const Case c : {Case{0, 0}, Case{37, 0}, Case{0, 55}, Case{80, 60}, Case{159, 119}, Case{1, 118}}) {
    panorama.drawX = 8 * c.dx;
    panorama.drawY = 8 * c.dy;
    platform::Renderer& kit = platform::TheKit().renderer();
    kit.Clear();
    panorama.Draw();
    const auto rolled =
        Convert("'" + DataFile("sky.png") + "' -roll +" + std::to_string(c.dx) + "+" + std::to_string(c.dy));
    ASSERT_TRUE(rolled) << "convert -roll failed";
    EXPECT_EQ(render_testing::FirstDifference(kit.Screen(), rolled->View()), "") << c.dx << ", " << c.dy;
  }
}

TEST_F(MapPicturesTest, AutotileCellEqualsTheMosaicOfFourCropsOfItsSheet) {
  SetScreen(32, 32);
  WriteImage("auto.png", painter::AutotileSheet(32, 3, 6));
  MakeMap(1, 1, ChipFlags({}));
  g_map.autotileImageNames[0] = "auto.png";
  if (!Convert("-size 1x1 xc:black")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  struct Case {
    int32_t digits, frameCounter;
  };
  for (const Case c : {Case{1234, 0}, Case{4321, 20}, Case{3042, 40}, Case{210, 59}, Case{4444, 65}}) {
    g_map.mapData.layers[0][0][0] = WATER + c.digits;
    const platform::FrameView drawn = DrawTiles(c.frameCounter);
    // Quarter q (top-left, top-right, bottom-left, bottom-right) is the same
    // quarter of block d in the frame's column of the sheet.
    const int frame = c.frameCounter / 20 % 3;
    const std::string digits = std::to_string(10000 + c.digits).substr(1);
    std::string crops[4];
    for (int q = 0; q < 4; ++q) {
      const int block = digits[static_cast<size_t>(q)] - '0';
      crops[q] = "\\( mpr:sheet -crop 16x16+" + std::to_string(frame * 32 + q % 2 * 16) + "+" +
                 std::to_string(block * 32 + q / 2 * 16) + " +repage \\)";
    }
    const auto mosaic = Convert("'" + DataFile("auto.png") + "' -write mpr:sheet +delete \\( " + crops[0] + " " +
                                crops[1] + " +append \\) \\( " + crops[2] + " " + crops[3] + " +append \\) -append");
    ASSERT_TRUE(mosaic) << "convert failed";
    EXPECT_EQ(render_testing::FirstDifference(drawn, mosaic->View()), "") << c.digits << " at " << c.frameCounter;
  }
}

TEST_F(MapPicturesTest, CharacterFrameEqualsACropOfItsSheet) {
  SetScreen(96, 96);
  g_vizuSettings.byteSettings[7] = 3;
  WriteImage("walker.png", painter::CharacterSheet(32, 48, 6, 4, 2));
  WriteImage("keeperT.png", painter::StandingColumnSheet(32, 48, 3, 5));
  WriteImage("sign$.png", painter::CharacterSheet(32, 48, 1, 1, 7));
  MakeMap(3, 3, ChipFlags({}));
  if (!Convert("-size 1x1 xc:black")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  // The character stands on tile (1, 1): its frame's top-left corner is at
  // (32, 16), the feet on the tile's bottom edge.
  g_player.x = g_player.y = 2;
  g_player.realX = g_player.realY = 128;
  struct Case {
    std::string sheet;
    int16_t direction;
    int16_t pattern;
    uint8_t moving;
    int column, row;  // of the frame in the sheet
  };
  const Case cases[] = {
      {"walker.png", 2, 1, 0, 1, 0},   // down, middle pattern
      {"walker.png", 9, 0, 0, 3, 3},   // up-right: the right half of row 3
      {"walker.png", 4, 2, 0, 2, 1},
      {"keeperT.png", 6, 1, 0, 0, 2},  // standing: column 0 of its half
      {"keeperT.png", 6, 1, 1, 2, 2},  // walking with pattern 1
      {"keeperT.png", 1, 2, 1, 7, 0},  // down-left walking, right half
      {"sign$.png", 8, 2, 1, 0, 0},    // one picture, whatever the facing
  };
  for (const Case& c : cases) {
    g_player.SetGraphicName(c.sheet);
    g_player.direction = c.direction;
    g_player.pattern = c.pattern;
    g_player.moving = c.moving;
    platform::Renderer& kit = platform::TheKit().renderer();
    kit.Clear();
    Vizu_CharacterSprite sprite(&g_player);
    sprite.Draw();
    const auto crop = Convert("'" + DataFile(c.sheet) + "' -crop 32x48+" + std::to_string(c.column * 32) + "+" +
                              std::to_string(c.row * 48) + " +repage -background black -flatten");
    ASSERT_TRUE(crop) << "convert failed";
    EXPECT_EQ(render_testing::FirstDifference(Region(kit.Screen(), 32, 16, 32, 48), crop->View()), "")
        << c.sheet << " facing " << c.direction << " pattern " << c.pattern;
  }
}

}  // namespace
}  // namespace map_testing
