// The whole map drawing against golden images: a builder-painted map with
// every kind of tile (chips of each pass, autotiles showing all five blocks
// in every quarter, empty cells over the panorama, a row tile, an upper
// tile), characters in depth order (pass-through, on top, in tall grass,
// with shadows, raised over a shrunken shadow, flashing, colour-cycling),
// the panorama and a fog with parallax after a scroll; the same scene at
// 16-pixel tiles doubled, at 48-pixel tiles, zoomed and in the image-list
// mode.
#include <gtest/gtest.h>

#include "golden.h"
#include "map_draw_fixture.h"
#include "state/database_seam.h"

namespace map_testing {
namespace {

enum Chip : int32_t { GRASS = 0, TALL_GRASS, CROWN, ROOF, PATH, WALL };

class ShadowDatabase final : public DatabaseSeam {
 public:
  std::string SystemString(int32_t type, int32_t data, int32_t item) override {
    return type == 9 && data == 0 && item == 0 ? "shadow.png" : "";
  }
};

class MapSceneGoldenTest : public MapDrawTest {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    InstallDatabaseSeam(std::make_unique<ShadowDatabase>());
    g_vizuSettings.byteSettings[5] = 1;  // shadows
    g_vizuSettings.byteSettings[7] = 3;  // three patterns
  }
  void TearDown() override {
    InstallDatabaseSeam(nullptr);
    sprites_.clear();
    MapDrawTest::TearDown();
  }

  // Paints the sheets for tile size t and builds the 14 x 10 map.
  void BuildScene(int32_t t) {
    g_tileSize = t;
    const int32_t fw = t, fh = t * 3 / 2;
    WriteImage("chips.png", painter::NumberedChipSheet(t, 8));
    WriteImage("auto.png", painter::AutotileSheet(t, 3, 2));
    WriteImage("hero.png", painter::CharacterSheet(fw, fh, 6, 4, 0));
    WriteImage("villager.png", painter::CharacterSheet(fw, fh, 6, 4, 3));
    WriteImage("shadow.png", painter::ShadowSheet(fw, fh, 6, 4));
    WriteImage("sky.png", painter::PanoramaImage(20 * t, 16 * t));
    WriteImage("fog.png", painter::FogImage(20 * t, 16 * t));
    std::vector<int32_t> flags = ChipFlags({0, TILE_BUSH, TILE_ROW_DRAW, TILE_ABOVE, 0, TILE_WALL});
    MakeMap(14, 10, flags);
    auto& layers = g_map.mapData.layers;
    for (auto& column : layers[0]) std::fill(column.begin(), column.end(), GRASS);
    for (int32_t x = 0; x < 14; ++x) layers[0][static_cast<size_t>(x)][0] = EMPTY_MAP_CELL;  // the panorama shows
    for (int32_t x = 0; x < 14; ++x) layers[0][static_cast<size_t>(x)][6] = PATH;
    // Autotiles: every block in every quarter.
    const int32_t pieces[] = {1234, 4321, 0, 1111, 2222, 3333, 4444, 210, 3042};
    for (int32_t i = 0; i < 9; ++i) layers[1][static_cast<size_t>(1 + i % 3)][static_cast<size_t>(2 + i / 3)] = 200000 + pieces[i];
    layers[1][6][3] = CROWN;  // over the hero on row 3, not the villager on row 4
    layers[1][6][2] = WALL;
    layers[2][10][4] = ROOF;  // over everything
    for (int32_t x = 9; x <= 11; ++x) layers[1][static_cast<size_t>(x)][7] = TALL_GRASS;
    g_map.baseImageName = "chips.png";
    g_map.autotileImageNames[0] = "auto.png";
    g_map.frameCounter = 20;

    g_player.SetGraphicName("hero.png");
    Place(g_player, 12, 5);  // feet on row 3, under the crown
    g_player.direction = 2;
    auto add = [](int32_t x, int32_t y, int32_t direction) -> Vizu_Event& {
      g_map.events.emplace_back();
      Vizu_Event& e = g_map.events.back();
      e.id = static_cast<int32_t>(g_map.events.size()) - 1;
      e.SetGraphicName("villager.png");
      Place(e, x, y);
      e.direction = static_cast<int16_t>(direction);
      return e;
    };
    add(12, 7, 4);                           // a row below the crown: drawn over it
    add(13, 7, 6).passThrough = 1;           // under everything else
    add(20, 13, 8);                          // in tall grass
    add(8, 13, 2).height = 24;               // raised over its shadow
    add(16, 9, 3).drawOnTop = 1;             // over the roof's neighbours
    Vizu_Event& flash = add(4, 13, 1);
    flash.flashColor = (200 << 16) | (100 << 8) | 100;
    flash.flashTotal = 20;
    flash.flashLeft = 10;
    Vizu_Event& cycle = add(24, 11, 7);
    cycle.cycleColor = (100 << 16) | (100 << 8) | 200;
    cycle.cyclePeriod = 40;
    cycle.cyclePos = 10;
    g_system.panoramaValues = {-2, 0, 0};
    g_system.panoramaName = "sky.png";
    g_system.fogValues = {-2, 8, 0, 0, 128};
    g_system.fogName = "fog.png";
    g_system.fogParallax = 2;
  }

  // Scrolls by (dx, dy) pixels, draws the scene once and returns the screen.
  platform::FrameView Render(int32_t dx = 0, int32_t dy = 0) {
    g_map.displayX = 4 * dx;
    g_map.displayY = 4 * dy;
    sprites_.clear();
    sprites_.reserve(g_map.events.size());
    for (Vizu_Event& e : g_map.events) sprites_.emplace_back(&e);
    player_ = Vizu_CharacterSprite(&g_player);
    followers_.clear();
    for (Vizu_Character& f : g_followers) followers_.emplace_back(&f);
    tilemap_ = std::make_unique<Vizu_Tilemap>();
    tilemap_->scrollX = g_map.displayX / 4;
    tilemap_->scrollY = g_map.displayY / 4;
    lists_.bucketHeight = BucketHeightOfTileSize(g_tileSize);
    panorama_.Update();
    fog_.Update();
    platform::Renderer& kit = platform::TheKit().renderer();
    kit.SetDrawTarget(platform::Renderer::kScreen);
    kit.Clear();
    DrawMapScene(MapSceneParts{player_, followers_, sprites_, *tilemap_, panorama_, fog_, lists_});
    // The planes scroll one more frame so the fog's parallax shows.
    return kit.Screen();
  }
  static void Place(Vizu_Character& c, int32_t x, int32_t y) {
    c.x = x;
    c.y = y;
    c.realX = x * g_tileSize * 2;
    c.realY = y * g_tileSize * 2;
  }

  std::vector<Vizu_CharacterSprite> sprites_, followers_;
  Vizu_CharacterSprite player_;
  std::unique_ptr<Vizu_Tilemap> tilemap_;
  Vizu_Panorama panorama_;
  Vizu_Fog fog_;
  CharacterDrawLists lists_;
};

void SetScreen(int32_t width, int32_t height, int32_t scale) {
  g_screenWidth = width;
  g_screenHeight = height;
  g_screenScale = scale;
  platform::TheKit().renderer().SetScreenSize(width, height);
}

TEST_F(MapSceneGoldenTest, ThirtyTwoPixelTiles) {
  SetScreen(448, 320, 1);
  BuildScene(32);
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_32", Render()));
  // After a scroll the fog moves by half the map's distance.
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_32_scrolled", Render(40, 24)));
}

TEST_F(MapSceneGoldenTest, SixteenPixelTilesDoubled) {
  SetScreen(448, 320, 2);
  BuildScene(16);
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_16_doubled", Render()));
}

TEST_F(MapSceneGoldenTest, FortyEightPixelTiles) {
  SetScreen(672, 480, 1);
  BuildScene(48);
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_48", Render()));
}

TEST_F(MapSceneGoldenTest, FortyPixelTiles) {
  SetScreen(560, 400, 1);
  BuildScene(40);
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_40", Render()));
}

TEST_F(MapSceneGoldenTest, ZoomedAboutACentreWithAndWithoutSmoothing) {
  SetScreen(448, 320, 1);
  BuildScene(32);
  g_map.zoom = 150;
  g_map.zoomX = 200;
  g_map.zoomY = 150;
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_zoom150", Render()));
  g_system.smoothMap = 1;
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_zoom150_smooth", Render(), 2));
}

TEST_F(MapSceneGoldenTest, ImageListMode) {
  SetScreen(448, 320, 1);
  BuildScene(32);
  // Entry i of the list draws chip value i - 33 and autotile number i.
  MapSettingTable& list = g_system.mapSettings;
  list.names.assign(40, "");
  list.offsetX.assign(40, 0);
  list.offsetY.assign(40, 0);
  list.frames.assign(40, 1);
  list.waits.assign(40, 1);
  for (int32_t i : {2, 33, 34, 35, 36, 37, 38}) {
    const std::string name = "list" + std::to_string(i) + ".png";
    WriteImage(name, painter::FrameStack(32, 32, 3, i));
    list.names[static_cast<size_t>(i)] = name;
    list.frames[static_cast<size_t>(i)] = 3;
    list.waits[static_cast<size_t>(i)] = 10;
  }
  list.offsetY[38] = -8;  // the roof sits higher
  g_system.tileImageMode = 1;
  EXPECT_TRUE(render_testing::MatchesGolden("map_scene_image_list", Render()));
}

}  // namespace
}  // namespace map_testing
