// Golden sheets of picture drawing, one per group: the picture kinds, the
// blends and colour passes, the shapes at two screen scales, the effects at
// a fixed frame, the colour filters, and a movie frame. Each sheet is drawn
// by the picture code onto a striped background on the headless kit; the
// bilinear sheets allow a small difference per channel.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "data/basic_settings.h"
#include "golden.h"
#include "picture_fixture.h"
#include "platform/image/png_writer.h"
#include "runtime/vizu_ini.h"
#include "theora_fixture.h"

namespace {

using picture_testing::PictureTest;

constexpr int kWidth = 320, kHeight = 240;
// Sampling is bilinear in most sheets: a channel may differ by this much.
constexpr int kBilinearTolerance = 2;

// Four 32 x 32 cells: the golden sprite tinted red, green, blue and white.
platform::FrameBuffer CellSheet() {
  const platform::FrameBuffer sprite = render_testing::GoldenSprite(32, 32);
  platform::FrameBuffer sheet(128, 32, 0);
  const uint32_t masks[4] = {0xFFFF4040u, 0xFF40FF40u, 0xFF4040FFu, 0xFFFFFFFFu};
  for (int cell = 0; cell < 4; ++cell) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        const uint32_t p = sprite.pixels[static_cast<size_t>(y) * 32 + x];
        uint32_t out = p & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          out |= (((p >> shift) & 0xFF) * ((masks[cell] >> shift) & 0xFF) / 255) << shift;
        }
        sheet.pixels[static_cast<size_t>(y) * 128 + cell * 32 + x] = out;
      }
    }
  }
  return sheet;
}

// A 24 x 24 window skin: nine 8 x 8 pieces, each its own colour, the edge
// pieces striped so that stretching and tiling look different.
platform::FrameBuffer WindowSkin() {
  platform::FrameBuffer skin(24, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const int piece = (y / 8) * 3 + x / 8;
      const uint32_t r = 40 + piece * 24, g = piece % 2 ? 200 : 60, b = ((x + y) % 4 < 2) ? 230 : 90;
      skin.pixels[static_cast<size_t>(y) * 24 + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return skin;
}

class PictureGoldenTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ASSERT_TRUE(Kit().renderer().SetScreenSize(kWidth, kHeight));
    g_screenWidth = kWidth;
    g_screenHeight = kHeight;
    g_screenScale = 1;
    g_editorVersion = 320;
    g_drawMode = 1;
    WriteFrame("sprite.png", render_testing::GoldenSprite(32, 32));
    WriteFrame("cells.png", CellSheet());
    WriteFrame("skin.png", WindowSkin());
  }
  void TearDown() override {
    g_screenScale = 1;
    g_editorVersion = 320;
    PictureTest::TearDown();
  }
  void WriteFrame(const std::string& name, const platform::FrameBuffer& frame) {
    std::string error;
    WriteFile("Data/" + name, platform::EncodePngBytes(frame.View(), 6, error));
  }
  // The striped, shaded background every sheet is drawn on.
  void Background() {
    platform::Renderer& r = Kit().renderer();
    const platform::FrameBuffer back = render_testing::GoldenBackground(r.Screen().width, r.Screen().height);
    const int image = r.AddImagePixels(back.View(), false);
    r.SetBlendMode(0, 255);
    r.DrawImage(0, 0, image, false);
    r.ReleaseImage(image);
  }
  static PictureShowArgs At(int32_t x, int32_t y) {
    PictureShowArgs args;
    args.x = x;
    args.y = y;
    return args;
  }
  Vizu_Picture& Show(int32_t number, const std::string& name, const PictureShowArgs& args, bool window = false) {
    ShowPictures(number, number, name, args, window);
    return Picture(number);
  }
  static Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  static void Updates(int n) {
    for (int i = 0; i < n; ++i) UpdatePictures();
  }
  ::testing::AssertionResult Sheet(const std::string& name, int tolerance = kBilinearTolerance) {
    return render_testing::MatchesGolden(name, Kit().renderer().Screen(), tolerance);
  }
};

TEST_F(PictureGoldenTest, Kinds) {
  Background();
  // Row 1: unrotated and zoomed; turned 45 degrees about anchors 0, 1 and 5;
  // the same turn in data older than version 230.
  PictureShowArgs a = At(4, 4);
  a.zoomX = a.zoomY = 150;
  Show(1, "sprite.png", a);
  for (const auto& [number, anchor, x] : {std::tuple{2, 0, 60}, std::tuple{3, 1, 140}, std::tuple{4, 5, 200}}) {
    PictureShowArgs turned = At(x, anchor == 1 ? 28 : 8);
    turned.angle = 450;
    turned.anchor = anchor;
    Show(number, "sprite.png", turned);
  }
  // Row 2: a free-transform quad, a cut form, nearest sampling (system
  // value 123), a mirrored image (negative zoom).
  ShowFreeTransformPictures(10, 10, "cells.png", 4, 1, {8, 70, 60, 78, 4, 110, 70, 120}, At(0, 0));
  Show(11, "<CUT/X4-28/Y8-24>sprite.png", At(84, 76));
  g_system.systemValue123 = 1;
  PictureShowArgs nearest = At(120, 70);
  nearest.zoomX = nearest.zoomY = 150;
  Show(12, "sprite.png", nearest);
  g_system.systemValue123 = 0;
  PictureShowArgs mirrored = At(220, 70);
  mirrored.zoomX = -150;
  mirrored.zoomY = 150;
  Show(13, "sprite.png", mirrored);
  // Row 3: window skins 72 x 48 stretched and tiled, tiled and turned 30
  // degrees (only the centre turns), and mirrored by a negative zoom (a
  // window is never mirrored).
  PictureShowArgs w = At(4, 140);
  w.divX = 72;
  w.divY = 48;
  Show(20, "skin.png", w, true);
  w.x = 84;
  w.flags = PICTURE_FLAG_WINDOW_DRAW_MODE;
  Show(21, "skin.png", w, true);
  w.x = 164;
  w.angle = 300;
  Show(22, "skin.png", w, true);
  w.x = 316;  // the box reaches left from x
  w.angle = 0;
  w.zoomX = -100;
  Show(23, "skin.png", w, true);
  DrawPictureLayer(0);
  // The old rotate path, drawn last with the version of older data.
  g_editorVersion = 200;
  PictureShowArgs old = At(262, 28);
  old.angle = 450;
  old.anchor = 1;
  Show(30, "sprite.png", old).Draw(true);
  EXPECT_TRUE(Sheet("picture_kinds"));
}

TEST_F(PictureGoldenTest, BlendsAndColourPasses) {
  Background();
  // Blends 0..4 of the sprite at 200 %, then 5 (past the table: alpha).
  for (int32_t blend = 0; blend <= 5; ++blend) {
    PictureShowArgs a = At(4 + blend * 52, 4);
    a.zoomX = a.zoomY = 150;
    a.flags = blend;
    Show(1 + blend, "sprite.png", a);
  }
  // Colour offsets: red 0 % (offset -255) and red 200 % (+255, two passes),
  // half opacity with +255 blue.
  PictureShowArgs darker = At(4, 80);
  darker.zoomX = darker.zoomY = 150;
  darker.color = 0x006464;
  Show(10, "sprite.png", darker);
  PictureShowArgs brighter = darker;
  brighter.x = 60;
  brighter.color = 0xC86464;
  Show(11, "sprite.png", brighter);
  PictureShowArgs faint = brighter;
  faint.x = 116;
  faint.opacity = 128;
  faint.color = 0x6464C8;
  Show(12, "sprite.png", faint);
  DrawPictureLayer(0);
  // A picture below the characters under the tone (-55, 0, 0): darkened
  // from data version 306, not at 305.
  g_system.tone = {-55, 0, 0};
  PictureShowArgs under = At(180, 80);
  under.zoomX = under.zoomY = 150;
  g_editorVersion = 306;
  Show(-1, "sprite.png", under).Draw(true);
  g_editorVersion = 305;
  under.x = 240;
  Show(-2, "sprite.png", under).Draw(true);
  g_system.tone = {0, 0, 0};
  EXPECT_TRUE(Sheet("picture_blends"));
}

// Squares filled and outlined, a line drawn right to left, a circle, the
// four triangles and both gradients; at screen scale 1, and at 2 on a
// screen twice as large.
void ShowShapes() {
  struct Shape {
    const char* name;
    int32_t x, y, w, h;
  };
  const Shape shapes[] = {
      {"<SQUARE>", 4, 4, 36, 30},         {"<SQUARE>FRAME", 44, 4, 36, 30}, {"<CIRCLE>", 84, 4, 36, 30},
      {"<CIRCLE>FRAME", 124, 4, 36, 30},  {"<TRI-DOWN>", 4, 44, 36, 30},    {"<TRI-LEFT>", 44, 44, 36, 30},
      {"<TRI-RIGHT>", 84, 44, 36, 30},    {"<TRI-UP>", 124, 44, 36, 30},    {"<GRADX-999-000>", 4, 84, 90, 30},
      {"<GRADY-911-119>", 100, 84, 90, 30},
  };
  int32_t number = 1;
  for (const Shape& s : shapes) {
    PictureShowArgs a;
    a.x = s.x;
    a.y = s.y;
    a.divX = s.w;
    a.divY = s.h;
    ShowPictures(number, number, s.name, a, true);
    ++number;
  }
  // A line from (196, 4) back to (164, 34): its box has a negative width.
  PictureShowArgs line;
  line.x = 196;
  line.y = 4;
  line.divX = -32;
  line.divY = 30;
  ShowPictures(number, number, "<LINE>", line, true);
}

TEST_F(PictureGoldenTest, ShapesAtScreenScaleOne) {
  Background();
  ShowShapes();
  DrawPictureLayer(0);
  EXPECT_TRUE(Sheet("picture_shapes_scale1", 0));
}

TEST_F(PictureGoldenTest, ShapesAtScreenScaleTwo) {
  ASSERT_TRUE(Kit().renderer().SetScreenSize(2 * 200, 2 * 120));
  g_screenScale = 2;
  g_screenWidth = 400;
  g_screenHeight = 240;
  Background();
  ShowShapes();
  DrawPictureLayer(0);
  EXPECT_TRUE(Sheet("picture_shapes_scale2", 0));
}

TEST_F(PictureGoldenTest, EffectsAtAFixedFrame) {
  Background();
  struct Effect {
    int32_t op, p1, p2, p3, frames;
  };
  // One picture per effect in a grid of 6 x 3 cells of 52 x 76 pixels; each
  // is drawn after 5 updates. Colours are channels of -200..200, 0 neutral.
  const Effect effects[] = {
      {0, 200, 0, -200, 20},     // flash of red +100 %, blue -100 %, part faded
      {0, 0, 200, 0, 200},       // green flash near its peak
      {1, 200, -100, -100, 10},  // colour change, halfway
      {5, 200, 200, 0, 8},       // colour pulse
      {6, -100, -100, 200, 8},   // colour repeat
      {2, 20, 10, 0, 10},      // shift, halfway
      {3, 6, 0, 100000, 2},    // shake
      {4, 78, 108, 200, 10},   // point zoom about the picture's centre, halfway
      {7, 40, 40, 5, 8},       // zoom pulse
      {11, 10, 0, 0, 10},      // local shift of a turned picture
      {12, 150, 60, 0, 10},    // zoom factor
      {13, 450, 0, 0, 10},     // angle offset
      {14, -120, 0, 0, 10},    // opacity offset
      {8, 1, 4, 0, 2},         // pattern animation, one way
      {9, 1, 4, 0, 1},         // pattern animation, looping
      {10, 1, 4, 0, 1},        // pattern animation, back and forth
      {17, 0, 0, 200, 10},       // second flash, blue, rising
  };
  int32_t number = 1;
  for (const Effect& e : effects) {
    const int32_t column = (number - 1) % 6, row = (number - 1) / 6;
    PictureShowArgs a = At(10 + column * 52, 16 + row * 76);
    a.divX = 4;
    a.zoomX = a.zoomY = 100;
    if (e.op == 11) a.angle = 450;
    Show(number, "cells.png", a);
    ApplyPictureEffect(number, number, e.op, e.p1, e.p2, e.p3, e.frames);
    ++number;
  }
  Updates(5);
  DrawPictureLayer(0);
  EXPECT_TRUE(Sheet("picture_effects"));
}

// Three grey squares under the colour effects, their channels given as the
// effect command gives them (-200..200, beyond that held at the ends): a
// settled colour change, a flash at its first frame and a repeating flash
// at its full phase. Each channel of 200 raises the grey to white, -200
// takes it to black, 0 leaves it grey.
TEST_F(PictureGoldenTest, ColourChannelsOfTheColourEffects) {
  Background();
  WritePng("grey.png", 40, 40, 0xFF808080u);
  struct Square {
    int32_t op, red, green, blue, frames;
    uint32_t expected;  // worked out by hand from the channels
  };
  const Square squares[] = {
      {1, 200, 0, -200, 0, 0xFFFF8000u},      // colour change: orange
      {0, 250, -250, 201, 20, 0xFFFF00FFu},   // flash beyond the ends: magenta
      {5, -201, 999, 0, 30, 0xFF00FF80u},     // repeating flash: spring green
  };
  int32_t number = 1;
  for (const Square& q : squares) {
    Show(number, "grey.png", At(20 + (number - 1) * 100, 100));
    ApplyPictureEffect(number, number, q.op, q.red, q.green, q.blue, q.frames);
    ++number;
  }
  DrawPictureLayer(0);
  for (size_t i = 0; i < std::size(squares); ++i) {
    const uint32_t drawn = Kit().renderer().Screen().At(40 + static_cast<int>(i) * 100, 120);
    EXPECT_EQ(drawn, squares[i].expected) << "square " << i << std::hex << " drew " << drawn;
  }
  EXPECT_TRUE(Sheet("picture_colour_channels", 0));
}

TEST_F(PictureGoldenTest, ColourFilters) {
  Background();
  WriteFrame("photo.png", render_testing::GoldenBackground(48, 48));
  struct Filter {
    int32_t op, p1, p2, p3, frames;
  };
  const std::vector<std::vector<Filter>> filters = {
      {},                                    // as loaded
      {{21, 120, 0, 0, 0}},                  // HSB relative: hue turned
      {{22, 200, 50, 0, 0}},                 // HSB absolute
      {{23, 5, 0, 0, 0}},                    // blur 5
      {{23, 20, 0, 0, 0}},                   // blur 20
      {{24, 0, 0, 0, 0}},                    // invert
      {{26, 40, 200, 10, 220}},              // levels
      {{24, 0, 0, 0, 0}, {23, 5, 0, 0, 0}},  // inverted, then blurred
  };
  int32_t number = 1;
  for (const auto& stack : filters) {
    const int32_t column = (number - 1) % 5, row = (number - 1) / 5;
    PictureShowArgs a = At(8 + column * 62, 8 + row * 62);
    Show(number, "photo.png", a);
    for (const Filter& f : stack) ApplyPictureEffect(number, number, f.op, f.p1, f.p2, f.p3, f.frames);
    ++number;
  }
  // Picture 2's filtered look, copied onto 20 and moved beside the rest.
  ApplyPictureEffect(20, 20, 15, 2, 0, 0, 0);
  Picture(20).Move(194, 70, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, PICTURE_KEEP,
                   PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
  Updates(1);
  DrawPictureLayer(0);
  EXPECT_TRUE(Sheet("picture_filters"));
}

TEST_F(PictureGoldenTest, AMovieFrameWholeAndDivided) {
  render_testing::MovieLayout layout;
  layout.width = 64;
  layout.height = 32;
  layout.framesPerSecond = 10;
  // Each frame is one flat colour: the drawn colour tells the frame.
  for (uint32_t i = 0; i < 10; ++i) layout.frameColours.push_back(0x204060u + 0x180C04u * i);
  WriteFile("Data/clip.ogv", render_testing::EncodeTheoraMovie(layout));
  Background();
  PictureShowArgs whole = At(16, 16);
  whole.zoomX = whole.zoomY = 200;
  Show(1, "clip.ogv", whole);
  PictureShowArgs halves = At(16, 120);
  halves.divX = 2;
  halves.zoomX = halves.zoomY = 200;
  halves.pattern = 2;
  Show(2, "clip.ogv", halves);
  // Frame 4 of both: paused at 400 ms.
  for (int32_t number : {1, 2}) {
    ApplyPictureEffect(number, number, 18, 0, 0, 0, 0);
    ApplyPictureEffect(number, number, 19, 400, 0, 0, 0);
  }
  ThePictureHost().UpdateMovies();
  DrawPictureLayer(0);
  EXPECT_TRUE(Sheet("picture_movie"));
}

}  // namespace

namespace {

// A map of 10 x 8 tiles of 32 pixels that loops across, its display
// origin in quarter pixels.
class ScrolledMapHost final : public PictureHost {
 public:
  bool MapLoopsX() override { return true; }
  int32_t MapWidthTiles() override { return 10; }
  int32_t MapHeightTiles() override { return 8; }
  int32_t DisplayOriginX() override { return originX; }
  int32_t DisplayOriginY() override { return originY; }
  int32_t originX = 0, originY = 0;
};

TEST_F(PictureGoldenTest, ScrollLinkedPicturesOnALoopingMap) {
  auto owned = std::make_unique<ScrolledMapHost>();
  ScrolledMapHost& host = *owned;
  InstallPictureHost(std::move(owned));
  g_tileSize = 32;
  Background();
  PictureShowArgs linked = At(150, 60);
  linked.flags = PICTURE_FLAG_FOLLOWS_SCROLL;
  linked.divX = 4;
  Show(1, "cells.png", linked);
  linked.x = 20;
  linked.pattern = 2;
  Show(2, "cells.png", linked);
  PictureShowArgs still = At(150, 60);
  still.divX = 4;
  still.pattern = 3;
  Show(3, "cells.png", still);
  linked.pattern = 4;
  ShowFreeTransformPictures(4, 4, "cells.png", 4, 1, {130, 120, 180, 125, 130, 160, 170, 170}, linked);
  // The map scrolls 100 pixels right and 20 down: the linked pictures go
  // 100 left and 20 up (1 to (50, 40), the quad with them), 2 passes the
  // left edge and comes back the map's 320 pixels further right; 3 stays.
  host.originX = 100 * 4;
  host.originY = 20 * 4;
  DrawPictureLayer(0);
  EXPECT_TRUE(Sheet("picture_scroll"));
}

}  // namespace
