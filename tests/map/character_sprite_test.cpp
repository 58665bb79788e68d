// Character sprites against a recording kit: blending by opacity and soft
// mode, the bush fade, the flash's passes, forced frames, culling, overlays
// of the wrong size, and reloading only what changed.
#include <gtest/gtest.h>

#include "map_draw_fixture.h"
#include "runtime/vizu_ini.h"

namespace map_testing {
namespace {

class CharacterSpriteTest : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    g_vizuSettings.byteSettings[7] = 3;
    WriteImage("walker.png", painter::CharacterSheet(32, 48, 6, 4, 1));
    WriteImage("small.png", painter::CharacterSheet(16, 48, 6, 4, 2));
    MakeMap(10, 10, ChipFlags({0, TILE_BUSH}), 0);
    Put(4, 4);
  }
  void TearDown() override {
    g_softModeFlag = 0;
    MapDrawTest::TearDown();
  }
  static void Put(int32_t x, int32_t y) {
    g_player.x = x;
    g_player.y = y;
    g_player.realX = x * 64;
    g_player.realY = y * 64;
    g_player.SetGraphicName("walker.png");
  }
  std::vector<KitCall> DrawOnce() {
    calls_.clear();
    Vizu_CharacterSprite sprite(&g_player);
    sprite.Draw();
    return calls_;
  }
  static std::vector<double> FirstBlend(const std::vector<KitCall>& calls) {
    for (const KitCall& call : calls)
      if (call.op == "blend") return call.args;
    return {};
  }
};

TEST_F(CharacterSpriteTest, OpaqueIsUnblendedSoftModeGivesAlpha254) {
  EXPECT_EQ(FirstBlend(DrawOnce()), (std::vector<double>{MAP_KIT_BLEND_NONE, 255}));
  g_softModeFlag = 1;
  EXPECT_EQ(FirstBlend(DrawOnce()), (std::vector<double>{MAP_KIT_BLEND_ALPHA, 254}));
  g_softModeFlag = 0;
  g_player.opacity = 100;
  g_player.blendMode = 1;
  EXPECT_EQ(FirstBlend(DrawOnce()), (std::vector<double>{MAP_KIT_BLEND_ADD, 100}));
  g_player.opacity = 0;
  DrawOnce();
  EXPECT_TRUE(Calls("draw").empty());
}

TEST_F(CharacterSpriteTest, InTallGrassTheLowerHalfTileIsDrawnAtAThird) {
  SetChip(1, 2, 2, 1);  // both lower half cells of (4, 4) are on tile (2, 2)
  const std::vector<KitCall> calls = DrawOnce();
  std::vector<KitCall> regions, blends;
  for (const KitCall& call : calls) {
    if (call.op == "region") regions.push_back(call);
    if (call.op == "blend") blends.push_back(call);
  }
  ASSERT_EQ(regions.size(), 2u);
  ASSERT_EQ(blends.size(), 2u);
  EXPECT_EQ(blends[0].args, (std::vector<double>{MAP_KIT_BLEND_ALPHA, 85}));
  EXPECT_EQ(regions[0].args[3], 48 - 16);  // the bottom 16 rows first
  EXPECT_EQ(regions[0].args[5], 16);
  EXPECT_EQ(blends[1].args, (std::vector<double>{MAP_KIT_BLEND_ALPHA, 255}));
  EXPECT_EQ(regions[1].args[3], 0);
  EXPECT_EQ(regions[1].args[5], 32);
  // A jumping character is not faded.
  g_player.jumpCount = 3;
  EXPECT_EQ(FirstBlend(DrawOnce()), (std::vector<double>{MAP_KIT_BLEND_NONE, 255}));
  // Nor is one with a single foot in the grass: x 3 has its left foot on
  // tile (1, 2), x 5 its right foot on tile (3, 2).
  g_player.jumpCount = 0;
  for (const int32_t x : {3, 5}) {
    Put(x, 4);
    EXPECT_EQ(FirstBlend(DrawOnce()), (std::vector<double>{MAP_KIT_BLEND_NONE, 255})) << "x " << x;
  }
}

TEST_F(CharacterSpriteTest, FlashAtItsStartAdds254ToRed) {
  g_player.flashColor = (200 << 16) | (100 << 8) | 100;
  g_player.flashTotal = 30;
  g_player.flashLeft = 30;
  const std::vector<KitCall> calls = DrawOnce();
  std::vector<std::vector<double>> brightness;
  for (const KitCall& call : calls)
    if (call.op == "bright") brightness.push_back(call.args);
  ASSERT_GE(brightness.size(), 2u);
  EXPECT_EQ(brightness[0], (std::vector<double>{255, 255, 255}));  // the darkening stays
  EXPECT_EQ(brightness[1], (std::vector<double>{254, 0, 0}));
  EXPECT_EQ(Calls("draw").size(), 2u);  // the frame, then its additive pass
  EXPECT_EQ(Calls("blend").back().args, (std::vector<double>{MAP_KIT_BLEND_ADD, 255}));
}

TEST_F(CharacterSpriteTest, ForcedFrameWithinTheSheetOnly) {
  const std::vector<int32_t> cells = [] {
    Vizu_CharacterSprite sprite(&g_player);
    sprite.LoadGraphics();
    return CellsOfFile("walker.png");
  }();
  ASSERT_EQ(cells.size(), 25u);
  g_player.drawValueA = 5;
  EXPECT_EQ(Calls("draw").size(), 0u);
  DrawOnce();
  ASSERT_EQ(Calls("draw").size(), 1u);
  EXPECT_EQ(Calls("draw")[0].image, cells[5]);
  g_player.drawValueA = 25;  // past the sheet: the facing's frame
  DrawOnce();
  EXPECT_EQ(Calls("draw")[0].image, cells[2]);
}

TEST_F(CharacterSpriteTest, CulledFarAboveTheScreenDrawnWhenReachingInFromBelow) {
  g_map.displayY = 4 * 64 * 4 + 4 * 32 * 5;  // the feet 5 tiles above the screen
  EXPECT_TRUE(Calls("draw").empty());
  DrawOnce();
  EXPECT_TRUE(Calls("draw").empty());
  g_map.displayY = 4 * (4 * 64 - 480 + 8);  // the feet just below the bottom edge
  DrawOnce();
  EXPECT_EQ(Calls("draw").size(), 1u);
}

TEST_F(CharacterSpriteTest, OverlaysOfTheWrongSizeOrOnATileAreReportedAndDropped) {
  g_player.SetOverlayGraphicName("small.png", 1);
  g_player.SetOverlayGraphicName("walker.png", 2);
  g_player.overlayChanged = 1;
  DrawOnce();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0][0].find("96"), std::string::npos);  // the overlay's width
  EXPECT_EQ(reports_[0][1], "small.png");
  EXPECT_EQ(g_player.overlayNames[0], "");
  EXPECT_EQ(Calls("draw").size(), 2u);  // the frame and the good overlay

  g_map.baseImageName = "walker.png";
  g_player.tileGraphic = 3;
  g_player.SetOverlayGraphicName("walker.png", 1);
  g_player.overlayChanged = 1;
  DrawOnce();
  ASSERT_EQ(reports_.size(), 3u);  // both names on a tile graphic
  EXPECT_EQ(reports_[1][0], "タイル画像には重ねキャラチップは使えません！");
}

// An overlay that cannot be loaded: over a single-image character it is
// reported and dropped and the character keeps drawing; over a sheet the
// sprite fails and draws nothing.
TEST_F(CharacterSpriteTest, AMissingOverlayIsDroppedFromASingleImageButFailsASheet) {
  WriteImage("statue$.png", painter::CharacterSheet(32, 48, 1, 1, 3));
  struct Case {
    const char* name;
    const char* graphic;
    bool drawn;
  };
  for (const Case& c : {Case{"single image", "statue$.png", true}, Case{"sheet", "walker.png", false}}) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    g_player.SetGraphicName(c.graphic);
    g_player.SetOverlayGraphicName("missing.png", 1);
    g_player.overlayChanged = 1;
    Vizu_CharacterSprite sprite(&g_player);
    for (int frame = 0; frame < 2; ++frame) {
      calls_.clear();
      sprite.Draw();
      EXPECT_EQ(Calls("draw").size(), c.drawn ? 1u : 0u) << "frame " << frame;
    }
    if (c.drawn) {
      EXPECT_FALSE(reports_.empty()) << "the overlay is reported";
      EXPECT_TRUE(g_player.overlayNames.empty() || g_player.overlayNames[0].empty()) << "and dropped";
    }
  }
}

TEST_F(CharacterSpriteTest, ReloadsOnlyWhenSomethingChanged) {
  g_runState.eventGraphicsReload = 0;
  Vizu_CharacterSprite sprite(&g_player);
  sprite.Draw();
  const int32_t first = sprite.graphic;
  ASSERT_GE(first, 0);
  ReleaseGraphCache();  // a reload would have to load the file again
  sprite.Draw();
  EXPECT_TRUE(g_graphCacheIndex.empty());
  g_player.SetGraphicName("small.png");
  g_runState.eventGraphicsReload = 0;
  sprite.Draw();
  EXPECT_EQ(g_graphCacheIndex.count("small.png"), 1u);
  EXPECT_EQ(sprite.frameWidth, 16);
  EXPECT_EQ(g_player.cellWidth, 16);
  EXPECT_EQ(g_player.cellHeight, 48);
}

}  // namespace
}  // namespace map_testing
