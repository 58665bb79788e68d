// Drawing pictures: the frame fraction, the cell choice, the rotated and
// unrotated paths, the colour passes and their brightness, the erase fade,
// culling, the scroll link on a looping map, the layers and the kit state
// each picture leaves behind.
#include <gtest/gtest.h>

#include "data/basic_settings.h"
#include "picture/picture_draw_geometry.h"
#include "picture_fixture.h"
#include "runtime/vizu_ini.h"

namespace {

using picture_testing::PictureTest;

class PictureDrawTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    g_editorVersion = 320;
    g_softModeFlag = 0;
    WritePng("white.png", 16, 16, 0xffffffff);
  }
  void TearDown() override {
    g_softModeFlag = 0;
    PictureTest::TearDown();
  }
  Vizu_Picture& Show(int32_t number, int32_t x, int32_t y, int32_t divX = 1, int32_t divY = 1) {
    PictureShowArgs args;
    args.divX = divX;
    args.divY = divY;
    args.x = x;
    args.y = y;
    return ShowFile(number, "white.png", args);
  }
  // Picture `number` shown from `file`: its entry in the list.
  Vizu_Picture& ShowFile(int32_t number, const char* file, const PictureShowArgs& args) {
    ShowPictures(number, number, file, args, false);
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  uint32_t Screen(int x, int y) { return Kit().renderer().Screen().At(x, y); }
  void ClearScreen() {
    auto& r = Kit().renderer();
    r.SetBlendMode(0, 255);
    r.DrawBox(0, 0, 640, 480, platform::Renderer::Colour(0, 0, 0), true);
  }
  static uint32_t Rgb(uint32_t argb) { return argb & 0xffffff; }
};

TEST_F(PictureDrawTest, AtRestItIsDrawnFromItsTargetsAndTheTotalBecomesOne) {
  Vizu_Picture& p = Show(1, 10, 20);
  p.xFrom = 500;
  p.framesLeft = 0;
  p.framesTotal = 0;
  p.Draw(false);
  EXPECT_EQ(p.framesTotal, 1);
  EXPECT_EQ(p.drawnBounds, (std::array<double, 4>{10, 26, 20, 36}));
}

TEST_F(PictureDrawTest, HalfwayThroughAMoveTheBoxIsBetweenOriginAndTarget) {
  Vizu_Picture& p = Show(1, 100, 0);
  p.xFrom = 0;
  p.framesLeft = 10;
  p.framesTotal = 20;
  p.Draw(false);
  EXPECT_DOUBLE_EQ(p.drawnBounds[0], 50);
}

TEST_F(PictureDrawTest, PatternsChooseTheCell) {
  struct Case {
    int32_t divX, pattern;
    bool drawn;
  };
  for (const Case c : {Case{1, 0, false}, Case{4, 9, true}, Case{1, 5, true}}) {
    ClearScreen();
    Vizu_Picture& p = Show(1, 0, 0, c.divX, 1);
    p.pattern = c.pattern;
    p.Draw(true);
    EXPECT_EQ(Rgb(Screen(1, 1)), c.drawn ? 0xffffffu : 0u) << c.divX << " " << c.pattern;
    g_pictureList.Clear(true);
    ResetPictureList();
  }
}

TEST_F(PictureDrawTest, AWholeTurnAtRestIsUnrotatedAndATurningOneIsNot) {
  Vizu_Picture& p = Show(1, 100, 100);
  p.angle = 3600;
  p.angleFrom = 3600;
  p.Draw(false);
  EXPECT_EQ(p.drawnBounds, (std::array<double, 4>{100, 116, 100, 116}));
  p.angleFrom = 0;
  p.opacity = p.opacityFrom = 255;
  p.framesLeft = 5;
  p.framesTotal = 10;
  ClearScreen();
  p.Draw(true);
  // Turned about the box centre (108, 108): the centre stays covered.
  EXPECT_EQ(Rgb(Screen(108, 108)), 0xffffffu);
}

TEST_F(PictureDrawTest, ColoursDarkenInOnePassAndBrightenInTwo) {
  WritePng("grey.png", 16, 16, 0xff808080);
  struct Case {
    std::array<int32_t, 3> color;
    int32_t number, tone, version;
    uint32_t expected;
  };
  // White image: brightness alone decides the colour.
  for (const auto& [color, number, tone, version, expected] :
       {Case{{-100, 0, 0}, 1, 0, 320, 0x9bffff}, Case{{-100, 0, 0}, -5, -55, 306, 0x79ffff},
        Case{{-100, 0, 0}, -5, -55, 305, 0x9bffff}, Case{{0, 0, 0}, 1, 0, 320, 0xffffff}}) {
    ClearScreen();
    g_editorVersion = version;
    g_system.tone = {static_cast<int16_t>(tone), 0, 0};
    Vizu_Picture& p = Show(number, 0, 0);
    p.color = color;
    p.colorFrom = color;
    p.Draw(true);
    EXPECT_EQ(Rgb(Screen(2, 2)), expected) << number << " " << version;
    g_pictureList.Clear(true);
    ResetPictureList();
  }
  // Grey image with red +100: drawn, then added again at brightness (100, 0, 0).
  ClearScreen();
  g_system.tone = {0, 0, 0};
  PictureShowArgs args;
  ShowPictures(2, 2, "grey.png", args, false);
  Vizu_Picture& p = g_pictureList.pictures.back();
  p.color = {100, 0, 0};
  p.colorFrom = p.color;
  p.Draw(true);
  const uint32_t twoPasses = Rgb(Screen(2, 2));
  ClearScreen();
  auto& r = Kit().renderer();
  r.SetBlendMode(1, 255);
  r.StretchImage(0, 0, 16, 16, p.cells[0], true);
  r.SetDrawBrightness(100, 0, 0);
  r.SetBlendMode(2, 255);
  r.StretchImage(0, 0, 16, 16, p.cells[0], true);
  EXPECT_EQ(twoPasses, Rgb(Screen(2, 2)));
  EXPECT_GT((twoPasses >> 16) & 0xff, 0x80u);
}

TEST_F(PictureDrawTest, AnErasingPictureFadesWithTheFramesLeft) {
  Vizu_Picture& p = Show(1, 0, 0);
  p.opacity = p.opacityFrom = 200;
  p.erasing = true;
  p.framesLeft = 10;
  p.framesTotal = 20;
  p.Draw(true);
  EXPECT_EQ(p.lastDrawOpacity, 100);
}

// The erase fade from its first frame to its last: the blend parameter is
// the opacity times the frames left over the frames in all, truncated, so
// it falls (a fade in would rise) and never rounds up.
TEST_F(PictureDrawTest, AnErasingPictureFadesOutFromTheFirstFrameToTheLast) {
  struct Case {
    int32_t opacity, left, total, expected;
  };
  const Case cases[] = {
      {200, 20, 20, 200}, {200, 19, 20, 190}, {200, 2, 20, 20}, {200, 1, 20, 10},
      {250, 3, 3, 250},   {250, 2, 3, 166},   {250, 1, 3, 83},
  };
  for (const Case& c : cases) {
    Vizu_Picture& p = Show(1, 0, 0);
    p.opacity = p.opacityFrom = c.opacity;
    p.erasing = true;
    p.framesLeft = c.left;
    p.framesTotal = c.total;
    p.Draw(true);
    EXPECT_EQ(p.lastDrawOpacity, c.expected) << c.left << " of " << c.total << " frames left";
  }
}

// Each anchor puts its point of the 20 x 10 box on the position (100, 100):
// the drawn box [left, right, top, bottom].
TEST_F(PictureDrawTest, EachAnchorPutsItsPointOfTheBoxOnThePosition) {
  WritePng("wide.png", 20, 10, 0xffffffff);
  struct Case {
    int32_t anchor;
    std::array<double, 4> box;
  };
  const Case cases[] = {
      {PICTURE_ANCHOR_TOP_LEFT, {100, 120, 100, 110}},    {PICTURE_ANCHOR_CENTER, {90, 110, 95, 105}},
      {PICTURE_ANCHOR_BOTTOM_LEFT, {100, 120, 90, 100}},  {PICTURE_ANCHOR_TOP_RIGHT, {80, 100, 100, 110}},
      {PICTURE_ANCHOR_BOTTOM_RIGHT, {80, 100, 90, 100}},  {PICTURE_ANCHOR_TOP_CENTER, {90, 110, 100, 110}},
      {PICTURE_ANCHOR_BOTTOM_CENTER, {90, 110, 90, 100}},
  };
  for (const Case& c : cases) {
    g_pictureList.Clear(false);
    PictureShowArgs args;
    args.x = 100;
    args.y = 100;
    args.anchor = c.anchor;
    Vizu_Picture& p = ShowFile(1, "wide.png", args);
    p.framesLeft = 0;
    p.Draw(false);
    EXPECT_EQ(p.drawnBounds, c.box) << "anchor " << c.anchor;
  }
}

// A picture turned half round lands where its anchor and the data version
// put it: from version 2.30 a top- or bottom-centre picture is drawn half
// its drawn width left and half its drawn height down of the centre of its
// anchored box; older data turns those two about a point half the box right
// and up of that centre. The 20 x 10 picture stands at (100, 100); the box
// is the white pixels' [left, right) x [top, bottom).
TEST_F(PictureDrawTest, ATurnedPictureLandsWhereItsAnchorAndVersionPutIt) {
  WritePng("wide.png", 20, 10, 0xffffffff);
  struct Case {
    int32_t anchor, version;
    double zoom;
    std::array<int, 4> box;
  };
  const Case cases[] = {
      {PICTURE_ANCHOR_TOP_LEFT, 320, 100, {100, 120, 100, 110}},
      {PICTURE_ANCHOR_BOTTOM_CENTER, 320, 100, {80, 100, 95, 105}},
      {PICTURE_ANCHOR_BOTTOM_CENTER, 320, 200, {60, 100, 90, 110}},
      {PICTURE_ANCHOR_TOP_CENTER, 320, 100, {80, 100, 105, 115}},
      {PICTURE_ANCHOR_BOTTOM_CENTER, 229, 100, {100, 120, 85, 95}},
  };
  for (const Case& c : cases) {
    g_editorVersion = c.version;
    g_pictureList.Clear(true);
    ResetPictureList();
    ClearScreen();
    PictureShowArgs args;
    args.x = 100;
    args.y = 100;
    args.anchor = c.anchor;
    Vizu_Picture& p = ShowFile(1, "wide.png", args);
    p.angle = p.angleFrom = 1800;
    p.zoomX = p.zoomXFrom = p.zoomY = p.zoomYFrom = c.zoom;
    p.framesLeft = 0;
    p.Draw(true);
    std::array<int, 4> box = {640, 0, 480, 0};
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 240; ++x) {
        if (((Screen(x, y) >> 16) & 0xff) < 0x80) continue;
        box = {std::min(box[0], x), std::max(box[1], x + 1), std::min(box[2], y), std::max(box[3], y + 1)};
      }
    }
    EXPECT_EQ(box, c.box) << "anchor " << c.anchor << ", version " << c.version << ", zoom " << c.zoom;
  }
}

TEST_F(PictureDrawTest, KitStateIsRestoredAfterEachPicture) {
  Vizu_Picture& p = Show(1, 0, 0);
  p.color = {100, -50, 0};
  p.nearestSampling = 1;
  p.blend = 7;  // past the blend table: plain alpha
  g_drawMode = 1;
  p.Draw(true);
  const platform::DrawState& s = Kit().renderer().State();
  EXPECT_EQ(s.blend, platform::BlendMode::None);
  EXPECT_EQ(s.opacity, 255);
  EXPECT_FALSE(s.Tinted());
  EXPECT_EQ(s.sampling, platform::Sampling::Bilinear);
  EXPECT_EQ(Rgb(Screen(2, 2)) & 0xff, 0xffu);
}

TEST_F(PictureDrawTest, CullingKeepsPicturesThatReachTheScreen) {
  struct Case {
    int32_t x, y;
    bool soft, drawn;
  };
  for (const Case c : {Case{-17, 0, false, false}, Case{0, -20, false, true}, Case{0, -27, false, false},
                       Case{50000, 0, true, false}, Case{0, 0, true, true}}) {
    g_softModeFlag = c.soft ? 1 : 0;
    ClearScreen();
    Vizu_Picture& p = Show(1, c.x, c.y);
    p.Draw(true);
    EXPECT_EQ(p.lastDrawOpacity != -1, c.drawn) << c.x << "," << c.y;
    if (c.soft && c.x > 20000) {
      EXPECT_EQ(p.drawnBounds[0], 50000);
    }
    g_pictureList.Clear(true);
    ResetPictureList();
  }
}

// A map of 20 x 15 tiles of 32 pixels fills the 640 x 480 screen, so the
// lower bound of the wrap is 0 on both axes: a picture whose reference lies
// below it moves on by the map's size, one at it stays, except that a free
// transform's corners wrap vertically at the bound too.
TEST_F(PictureDrawTest, AScrollLinkedPictureWrapsOnALoopingMap) {
  class LoopingHost final : public PictureHost {
   public:
    explicit LoopingHost(bool vertical) : vertical_(vertical) {}
    bool MapLoopsX() override { return !vertical_; }
    bool MapLoopsY() override { return vertical_; }
    int32_t MapWidthTiles() override { return 20; }
    int32_t MapHeightTiles() override { return 15; }

   private:
    bool vertical_;
  };
  g_tileSize = 32;
  struct Case {
    const char* name;
    bool vertical, freeTransform;
    int32_t at, offset;
  };
  const Case cases[] = {
      {"left edge left of the bound", false, false, -50, 640},
      {"left edge at the bound", false, false, 0, 0},
      {"top edge above the bound", true, false, -1, 480},
      {"top edge at the bound", true, false, 0, 0},
      {"free transform, corners' middle at the left bound", false, true, 0, 0},
      {"free transform, corners' middle at the top bound", true, true, 0, 480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallPictureHost(std::make_unique<LoopingHost>(c.vertical));
    Vizu_Picture* p = nullptr;
    if (c.freeTransform) {
      // A 16-pixel square whose corners' middle lies at `at` on the axis.
      const int32_t a = c.at;
      const std::array<int32_t, 8> corners =
          c.vertical ? std::array<int32_t, 8>{0, a - 8, 16, a - 8, 0, a + 8, 16, a + 8}
                     : std::array<int32_t, 8>{a - 8, 0, a + 8, 0, a - 8, 16, a + 8, 16};
      ShowFreeTransformPictures(1, 1, "white.png", 1, 1, corners, PictureShowArgs{});
      p = &g_pictureList.pictures.at(0);
    } else {
      p = &Show(1, c.vertical ? 0 : c.at, c.vertical ? c.at : 0);
    }
    p->followsScroll = true;
    p->Draw(false);
    EXPECT_EQ(c.vertical ? p->drawOffsetY : p->drawOffsetX, c.offset);
    const double drawnEdge = c.freeTransform ? p->freeCorners.Read().drawnCorners[c.vertical ? 4 : 0]
                                             : p->drawnBounds[c.vertical ? 2 : 0];
    EXPECT_DOUBLE_EQ(drawnEdge, c.at - (c.freeTransform ? 8 : 0) + c.offset);
    g_pictureList.Clear(true);
    ResetPictureList();
  }
}

TEST_F(PictureDrawTest, LayersTakeTheirNumberRanges) {
  struct Case {
    int32_t number, layer;
  };
  for (const Case c : {Case{-100000, -2}, Case{-99999, -1}, Case{-1, -1}, Case{99999, 0}, Case{100000, 1}}) {
    for (int32_t layer = -2; layer <= 2; ++layer) {
      EXPECT_EQ(PictureInLayer(c.number, layer), layer == c.layer) << c.number << " in " << layer;
    }
  }
  Show(5, 0, 0);
  ClearScreen();
  g_maskScreen.inUse = 1;
  Kit().renderer().SetMaskUse(true);
  DrawPictureLayer(2);
  EXPECT_FALSE(Kit().renderer().State().useMask);
  EXPECT_EQ(Rgb(Screen(2, 2)), 0u);
  DrawPictureLayer(0);
  EXPECT_EQ(Rgb(Screen(2, 2)), 0xffffffu);
  g_maskScreen.inUse = 0;
}

TEST_F(PictureDrawTest, EffectSeventeenOfOneFrameAddsNothing) {
  Vizu_Picture& p = Show(1, 0, 0);
  p.effects->fx17Value = 0xc86464;
  p.effects->fx17Total = 1;
  p.effects->fx17Left = 1;
  PictureGeometry g;
  ASSERT_TRUE(ComputePictureGeometry(p, g));
  EXPECT_EQ(g.colorOffset, (std::array<int32_t, 3>{0, 0, 0}));
}

// A colour far below -255 darkens to black like -255 does, with no
// overflow on the way (the save and the commands leave a colour unbounded).
TEST_F(PictureDrawTest, AColourFarBelowTheRangeDarkensToBlack) {
  Vizu_Picture& p = Show(1, 0, 0);
  p.color = p.colorFrom = {-1'000'000'000, 0, 0};
  ClearScreen();
  p.Draw(true);
  EXPECT_EQ(Rgb(Screen(2, 2)), 0x00ffffu);
}

// A shape or window whose box runs past the kit's coordinate range is drawn
// where its box is: a triangle's apex or an oval's centre between two
// corners near the end of the range is taken without overflow (the
// sanitizer build sees one), and the middle of a window wider than the
// range is tiled from where its offset puts it.
TEST_F(PictureDrawTest, ShapesAndWindowsPastTheKitRangeStayInTheirBox) {
  struct Case {
    const char* name;
    int32_t x, y, divX, divY;
  };
  for (const auto& c : {Case{"<TRI-DOWN>", 1'200'000'000, 0, 2'000'000'000, 100},
                        Case{"<TRI-RIGHT>", 0, 1'200'000'000, 100, 2'000'000'000},
                        Case{"<CIRCLE>", 1'200'000'000, 1'200'000'000, 2'000'000'000, 2'000'000'000}}) {
    PictureShowArgs args;
    args.x = c.x;
    args.y = c.y;
    args.divX = c.divX;
    args.divY = c.divY;
    ShowPictures(1, 1, c.name, args, true);
    ClearScreen();
    g_pictureList.pictures.back().Draw(true);
    for (const int at : {0, 5, 50, 90, 99})
      EXPECT_EQ(Rgb(Screen(at, at)), 0u) << c.name << " at " << at;
  }
  // A skin of 16-pixel pieces whose columns are white in the left half of
  // each piece: where the middle's tiling starts shows on the screen.
  render_testing::PngLayout skin;
  skin.width = skin.height = 48;
  skin.colourType = 6;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const uint8_t v = x % 16 < 8 ? 255 : 0;
      skin.samples.insert(skin.samples.end(), {v, v, v, 255});
    }
  }
  WriteFile("Data/skin.png", render_testing::EncodePng(skin));
  PictureShowArgs args;
  args.x = -1'500'000'000;
  args.y = -1'500'000'000;
  args.divX = 2'000'000'000;
  args.divY = 2'000'000'000;
  ShowPictures(2, 2, "skin.png", args, true);
  Vizu_Picture& window = g_pictureList.pictures.back();
  window.zoomX = window.zoomXFrom = window.zoomY = window.zoomYFrom = 200;
  window.windowDrawMode = true;  // edges and middle tiled
  ClearScreen();
  window.Draw(true);
  // The middle runs 4e9 - 16 pixels from x = -1.5e9 + 16: its tiles are
  // moved 8 pixels (half of what is left after whole pairs of tiles), so
  // the screen's first column is 8 pixels into a tile.
  for (const auto& [x, colour] : {std::pair{2, 0u}, {6, 0u}, {10, 0xffffffu}, {14, 0xffffffu}, {18, 0u}})
    EXPECT_EQ(Rgb(Screen(x, 240)), colour) << x;
}

TEST_F(PictureDrawTest, ShapesDrawInWhiteThroughTheBrightness) {
  PictureShowArgs args;
  args.divX = 10;
  args.divY = 10;
  args.x = 4;
  args.y = 4;
  ShowPictures(1, 1, "<SQUARE>", args, true);
  Vizu_Picture& p = g_pictureList.pictures.back();
  p.color = p.colorFrom = {0, -255, -255};
  ClearScreen();
  p.Draw(true);
  EXPECT_EQ(Rgb(Screen(8, 8)), 0xff0000u);
  EXPECT_EQ(Rgb(Screen(2, 2)), 0u);
}

}  // namespace

namespace {

// A gradient is drawn in strips of one pixel, each its own step of the
// colour; a gradient stretched far past the screen draws the strips that
// are on it, each in its step. Here red falls from 255 (9 x 29, held) to 0
// over 2,000,000 strips beginning 1,000,000 pixels left of the screen.
TEST_F(PictureDrawTest, AGradientFarWiderThanTheScreenDrawsTheStripsOnIt) {
  PictureShowArgs args;
  args.divX = 2'000'000;
  args.divY = 10;
  args.x = -1'000'000;
  ShowPictures(1, 1, "<GRADX-900-000>", args, true);
  Vizu_Picture& p = g_pictureList.pictures.back();
  ClearScreen();
  p.Draw(true);
  for (const int x : {0, 5, 15}) {
    const int64_t strip = 1'000'000 + x;
    const uint32_t red = static_cast<uint32_t>(255 - 255 * strip / 2'000'000);
    EXPECT_EQ(Rgb(Screen(x, 5)), red << 16) << x;
  }
}

}  // namespace
