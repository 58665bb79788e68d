// Golden images of the text windows on the kit under the headless backend,
// with the fonts the set-up installs and images drawn here: a Japanese
// message with colours, outline, shadow, the three alignments, a size change
// and the pause cursor; English with letter spacing, character shift, a size
// step and shadow; mixed scripts with ruby, icons at 100 % and 50 % and
// inline images cut and animated; a choice window over a message in each of
// the four cursor blend kinds; a 320 x 240 game doubled; a block at render
// scale 200 and a block scaled and turned.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "golden.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/choice_window.h"
#include "text/escape_expansion.h"
#include "text/font_cache.h"
#include "text/kit_font_cache_host.h"
#include "text/message_window.h"
#include "text/message_windows.h"
#include "text_render_fixture.h"

namespace text_testing {
namespace {

using render_testing::MatchesGolden;

// Allowance passed to every golden comparison here. TheChoiceWindowIsDrawnOverTheMessage compares
// two screens with each other instead and needs an exact match.
constexpr int kTolerance = 2;
// Positions of these types in g_systemDb. BuildSystemDatabase has to add its types in an order
// that puts them at exactly these numbers.
constexpr int32_t SYSTEM_GRAPHICS_TYPE = 10, TEXT_COLOR_TYPE = 12;

class ReportCollector final : public ErrorReportHost {
 public:
  // Keeps a reference, so the vector must outlive the collector. The fixture ensures this by
  // removing the host in TearDown, before its own members are destroyed.
  explicit ReportCollector(std::vector<std::string>& reports) : reports_(reports) {}
  void SetLastErrorText(const std::string& text) override { reports_.push_back(text); }

 private:
  std::vector<std::string>& reports_;
};

// Packs a colour with its channels premultiplied by alpha, rounding down. Argb(190, 20, 30, 80)
// stores alpha 190 and channels 14, 22 and 59. Inputs must lie in 0 to 255, or a channel would
// spill into its neighbour.
uint32_t Argb(int a, int r, int g, int b) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r * a / 255) << 16 |
         static_cast<uint32_t>(g * a / 255) << 8 | static_cast<uint32_t>(b * a / 255);
}

// Gives each test a fresh kit, hosts, database and images, all reached through process-wide
// globals. A test adjusts settings or system values first, then calls ShowMessage or renders
// blocks, and finally compares the renderer's screen with a stored image. Because the state is
// global, whatever SetUp installs must be taken down again in TearDown.
class TextWindowGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStartupGlobals();
    ResetRunState();
    g_vizuFolder.clear();
    g_editorVersion = 330;
    g_tileSize = 16;
    g_vizuSettings = VizuBasicSettings();
    // Twenty zeroed entries make the indexed writes below valid, and also the write to entry 10 in
    // EnglishMessage.
    g_vizuSettings.byteSettings.resize(20, 0);
    g_vizuSettings.byteSettings[0] = 32;
    g_vizuSettings.byteSettings[11] = 8;
    g_vizuSettings.byteSettings[12] = 8;
    // The kit comes before everything that draws or loads fonts: KitFontCacheHost takes the kit's
    // fonts, and MakeImages and UseScreen use its renderer.
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_fontCache = Vizu_FontCache();
    InstallFontCacheHost(std::make_unique<KitFontCacheHost>(platform::TheKit().fonts()));
    SelectDefaultFonts();
    InstallTextHost(std::make_unique<SystemValueHost>(host_));
    InstallErrorReportHost(std::make_unique<ReportCollector>(reports_));
    // Starting values for the tests. A test that needs another value overwrites the entry before
    // it updates or draws the window concerned.
    host_.systemValues = {{1, 10},  {2, 110}, {3, -1},     {4, -1},   {5, 300}, {6, 100},  {8, 16},   {9, 100000},
                          {10, 0},  {11, 1000000},          {14, 1},   {21, 2},  {23, 8},  {26, 8},   {27, 6},
                          {28, 25}, {125, 5}};
    BuildSystemDatabase();
    MakeImages();
    UseScreen(320, 240, 1);
  }
  void TearDown() override {
    // The windows are dropped while the kit and hosts still exist. Left to the fixture's
    // destructor, they would be destroyed only after TearDown had removed both.
    message_.reset();
    for (auto& choice : choices_) choice.reset();
    InstallErrorReportHost(nullptr);
    InstallTextHost(nullptr);
    // The cache holds handles made by the renderer and its host was built on the kit's fonts, so
    // both go before the kit does.
    g_fontCache = Vizu_FontCache();
    InstallFontCacheHost(nullptr);
    platform::RemoveKit();
    g_systemDb = Vizu_Database();
    g_vizuSettings = VizuBasicSettings();
    g_editorVersion = 10000;
    ResetRunState();
    ResetStartupGlobals();
  }

  platform::Renderer& renderer() { return platform::TheKit().renderer(); }

  // Keeps the renderer's size and the screen globals in step, then repaints, so a test may call it
  // again after SetUp. Width and height are real pixels: the doubled 320 x 240 game passes 640,
  // 480 and scale 2. A failed ASSERT returns from this helper only.
  void UseScreen(int width, int height, int scale) {
    ASSERT_TRUE(renderer().SetScreenSize(width, height));
    g_screenWidth = width;
    g_screenHeight = height;
    g_screenScale = scale;
    DrawBackground();
  }

  // A dusk-coloured field with a few stripes, calm enough to read text over.
  void DrawBackground() {
    const platform::FrameView screen = renderer().Screen();
    platform::FrameBuffer field(screen.width, screen.height);
    for (int y = 0; y < field.height; ++y) {
      for (int x = 0; x < field.width; ++x) {
        // Diagonal bands 24 pixels wide, alternating 0 and 1. On a 320 x 240 screen the pixel (24,
        // 0) has stripe 1 and becomes red 60, green 74, blue 80. Red peaks at 159 and green at
        // 129, so no channel overflows.
        const int stripe = ((x + y) / 24) % 2;
        const int r = 40 + 100 * y / field.height + 20 * stripe, g = 70 + 60 * x / field.width;
        field.pixels[static_cast<size_t>(y) * field.width + x] = Argb(255, r, g, 110 - 30 * stripe);
      }
    }
    // The field is opaque and as large as the screen, so drawing it also wipes whatever was drawn
    // before. ShowMessage and screenAfter rely on that.
    const int image = renderer().AddImagePixels(field.View(), false);
    renderer().DrawImage(0, 0, image, false);
    // Released at once because every repaint makes a new image.
    platform::TheKit().ReleaseHandle(image);
  }

  // Asks the callback for the colour of each pixel and returns the renderer's handle. The callback
  // must return premultiplied values as Argb does, or 0 for a fully clear pixel.
  int32_t MakeImage(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    platform::FrameBuffer buffer(width, height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) buffer.pixels[static_cast<size_t>(y) * width + x] = pixel(x, y);
    return renderer().AddImagePixels(buffer.View(), true);
  }

  void BuildSystemDatabase() {
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    // Fillers occupy the unused numbers, so that the window graphics land at 10 and the colours,
    // added after the loop, at 12. Removing or adding one would shift the types that follow.
    for (int32_t type = 0; type < TEXT_COLOR_TYPE; ++type) {
      if (type == SYSTEM_GRAPHICS_TYPE) {
        AddDatabaseType(g_systemDb, "Windows", {{"File", DB_KIND_TEXT, 0}, {"Frames", DB_KIND_NUMBER, 0}}, 3);
      } else {
        AddDatabaseType(g_systemDb, "Filler", {}, 1);
      }
    }
    AddDatabaseType(g_systemDb, "Colours",
                    {{"R", DB_KIND_NUMBER, 0}, {"G", DB_KIND_NUMBER, 0}, {"B", DB_KIND_NUMBER, 0}}, 16);
    // The row is the number a colour code names: the Japanese message writes its red words with
    // \c[2], and row 2 is (255, 90, 90). Changing a row changes the golden images that use it.
    const int colours[16][3] = {{255, 255, 255}, {0, 0, 0},     {255, 90, 90},   {255, 220, 80},
                                {120, 200, 255}, {120, 255, 140}, {255, 150, 230}, {180, 180, 180},
                                {40, 40, 120},   {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
                                {255, 255, 255}, {255, 240, 200}, {255, 255, 255}, {255, 255, 255}};
    for (int32_t i = 0; i < 16; ++i)
      for (int32_t c = 0; c < 3; ++c) g_systemDb.SetInt(TEXT_COLOR_TYPE, i, c, colours[i][c]);
    // These paths must equal the keys MakeImages fills in host_.images, and the frame counts must
    // fit the sheets: 4 frames of 8 rows for the pause cursor, 2 of 12 rows for the choice cursor.
    g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 0, 0, "SystemFile/Pause.png");
    g_systemDb.SetInt(SYSTEM_GRAPHICS_TYPE, 0, 1, 4);
    g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 1, 0, "SystemFile/ChoiceFrame.png");
    g_systemDb.SetString(SYSTEM_GRAPHICS_TYPE, 2, 0, "SystemFile/ChoiceCursor.png");
    g_systemDb.SetInt(SYSTEM_GRAPHICS_TYPE, 2, 1, 2);
  }

  void MakeImages() {
    // The pause cursor: four 16 x 8 frames of a downward triangle that bobs.
    host_.images["SystemFile/Pause.png"] = MakeImage(16, 32, [](int x, int y) {
      // Frames 2 and 3 sit one pixel lower, because frame / 2 is then 1. At y = 16 the row is -1
      // and stays clear; at y = 17 it is 0, the widest, with 13 pixels. Row 5 is the tip, 3 pixels
      // wide.
      const int frame = y / 8, row = y % 8 - frame / 2;
      return row >= 0 && row < 6 && std::abs(x - 8) <= 6 - row ? Argb(255, 255, 240 - 30 * frame, 120) : 0u;
    });
    // The choice frame: 3 x 3 cells of 8, a light border round a dark, half-clear centre.
    host_.images["SystemFile/ChoiceFrame.png"] = MakeImage(24, 24, [](int x, int y) {
      const bool border = x < 2 || y < 2 || x > 21 || y > 21;
      return border ? Argb(255, 220, 225, 255) : Argb(190, 20, 30, 80);
    });
    // The choice cursor: two frames of 3 x 3 cells of 4, an outlined light bar.
    host_.images["SystemFile/ChoiceCursor.png"] = MakeImage(12, 24, [](int x, int y) {
      // Edges are measured from the top of the current frame, so each 12 x 12 frame gets a closed
      // outline of its own. The second frame's fill has red 220 instead of 120, which tells the
      // frames apart.
      const int frame = y / 12, top = frame * 12;
      const bool edge = x == 0 || x == 11 || y == top || y == top + 11;
      return edge ? Argb(255, 255, 255, 255) : Argb(150, 120 + 100 * frame, 200, 255);
    });
    // Two faces side by side, 32 x 32 each.
    host_.images["Picture/faces.png"] = MakeImage(64, 32, [](int x, int y) {
      // Coordinates run from the middle of each face, -16 to 15. The order of the tests matters:
      // outside the disc is clear, then eyes and mouth are picked out, and only the rest takes the
      // skin colour. The two skins differ, so a wrong cut shows in the image.
      const int face = x / 32, cx = x % 32 - 16, cy = y - 16;
      if (cx * cx + cy * cy > 225) return 0u;
      if ((std::abs(cx + 5) <= 1 || std::abs(cx - 5) <= 1) && std::abs(cy + 3) <= 2) return Argb(255, 20, 20, 20);
      if (cy == 6 && std::abs(cx) <= 5) return Argb(255, 120, 30, 30);
      return face == 0 ? Argb(255, 250, 210, 170) : Argb(255, 170, 210, 250);
    });
    // Four 32 x 32 frames of a bar that rises.
    host_.images["Picture/anime.png"] = MakeImage(128, 32, [](int x, int y) {
      const int frame = x / 32, cx = x % 32;
      if (cx < 2 || cx > 29 || y < 2 || y > 29) return Argb(255, 60, 60, 60);
      // Each frame fills six more rows from the bottom: rows 23 to 29 in frame 0, rows 5 to 29 in
      // frame 3. The border was returned above, so it never takes the bar's colour.
      return y > 28 - 6 * (frame + 1) ? Argb(255, 80, 220, 120) : Argb(120, 255, 255, 255);
    });
    // Two icons of 24 x 24: a red disc and a blue diamond.
    g_fontCache.iconHandles.assign(1001, 0);
    g_fontCache.iconWidths.assign(1001, 0);
    g_fontCache.iconHeights.assign(1001, 0);
    g_fontCache.iconHandles[1] = MakeImage(24, 24, [](int x, int y) {
      return (x - 12) * (x - 12) + (y - 12) * (y - 12) < 100 ? Argb(255, 230, 40, 40) : 0u;
    });
    g_fontCache.iconHandles[2] = MakeImage(24, 24, [](int x, int y) {
      return std::abs(x - 12) + std::abs(y - 12) < 11 ? Argb(255, 60, 120, 240) : 0u;
    });
    for (int32_t icon : {1, 2}) g_fontCache.iconWidths[icon] = g_fontCache.iconHeights[icon] = 24;
  }

  static std::string Expand(const std::string& typed) { return ExpandEscapeCodes(typed, -1, -1, 0); }

  // A message window showing `typed`, fully revealed, waiting with its cursor.
  void ShowMessage(const std::string& typed) {
    message_ = std::make_unique<Vizu_MessageWindow>();
    message_->LoadWindowImage();
    // The window takes its text from the shared run state, not from a parameter, so it is set
    // before the first Update.
    g_runState.messageText = Expand(typed);
    // Update and Draw alternate because the reveal depends on both. The assertion below checks
    // that six rounds were enough; a longer text may need more.
    for (int frame = 0; frame < 6; ++frame) {
      message_->Update();
      message_->Draw();  // the drawing pass meets the marks
    }
    ASSERT_EQ(g_runState.messageByte, 1) << "the message is complete";
    // The rounds above painted the half-revealed text over itself. A fresh background and a single
    // Draw leave each half-clear pixel blended just once.
    DrawBackground();
    message_->Draw();
  }

  // A block holding `typed` at (x, y), fully revealed.
  static Vizu_TextBlock Block(const std::string& typed, float x, float y) {
    Vizu_TextBlock block;
    block.sourceText = Expand(typed);
    block.showAtOnce = 1;
    block.originX = x;
    block.originY = y;
    return block;
  }

  HostLog host_;
  std::vector<std::string> reports_;
  std::unique_ptr<Vizu_MessageWindow> message_;
  // One window for each blend kind, indexed by the kind; the overlap test uses only the first.
  std::unique_ptr<Vizu_ChoiceWindow> choices_[4];
};

TEST_F(TextWindowGolden, JapaneseMessage) {
  ShowMessage(
      "\\E\\c[2]赤い言葉\\c[0]と白い言葉、\\c[3]黄色\\c[0]\n"
      "<C>\\N\\sh+真ん中に影付きの行\\sh-\n"
      "<R>\\f[12]\\E\\cE[8]小さな縁取りの右寄せ\n"
      "\\f[22]\\c[4]大きな文字");
  // The streamed text is evaluated only when the expectation fails, that is when reports_ has an
  // entry, so front() is not called on an empty vector.
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_TRUE(MatchesGolden("text_message_japanese", renderer().Screen(), kTolerance));
}

TEST_F(TextWindowGolden, EnglishMessage) {
  g_vizuSettings.byteSettings[10] = 2;  // letter spacing
  ShowMessage(
      "\\sh+Letters set a little apart\n"
      "\\-[3]Each letter shifted closer\\-[0]\n"
      "\\f+[6]Six points larger\\f+[-6] and back\n"
      "\\cS[8]A dark blue shadow");
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_TRUE(MatchesGolden("text_message_english", renderer().Screen(), kTolerance));
}

TEST_F(TextWindowGolden, MixedScriptsIconsAndImages) {
  host_.systemValues[2] = 96;
  // Icon 2 appears at 50 % and, once \isize[100] restores the size, at full size. The faces image
  // likewise appears cut to its first 32 x 32 face and whole, so both forms can be compared in one
  // picture.
  ShowMessage(
      "\\E\\r[漢字,かんじ]とかな ｶﾀｶﾅ Latin ０１２ ★♪①\n"
      "한국어 中文 \\i[1] \\isize[50]\\i[2] \\isize[100]\\i[2]\n"
      "\\img[<CUT/X0-32/Y0-32>Picture/faces.png] \\img[Picture/faces.png] "
      "\\img[<ANIME/X4/Y1/10>Picture/anime.png]");
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_TRUE(MatchesGolden("text_message_mixed", renderer().Screen(), kTolerance));
}

TEST_F(TextWindowGolden, ChoiceWindowInEachBlendKind) {
  UseScreen(640, 240, 1);
  g_tileSize = 32;
  host_.systemValues[2] = 16;
  // The message has to come first: ShowMessage repaints the background and would wipe any choice
  // window already drawn.
  ShowMessage("<C>Which way? \\c[3]どちらへ？");
  host_.systemValues[4] = 80;
  g_runState.windowState = 1;  // shown with the message, which stands complete
  for (int32_t kind = 0; kind < 4; ++kind) {
    choices_[kind] = std::make_unique<Vizu_ChoiceWindow>();
    Vizu_ChoiceWindow& window = *choices_[kind];
    window.LoadCursorImage();
    // The choice text and row count are shared run state, so they are set for each window before
    // its updates. The count must agree with the three lines of the text.
    g_runState.choiceText = Expand("North\n\\c[2]南へ\\c[0]\nEast\n");
    g_runState.choiceRowCount = 3;
    // Gives 80, 240, 400 and 560, the middles of four columns of 160 on the 640 wide screen.
    host_.systemValues[3] = 80 + 160 * kind;
    host_.systemValues[7] = 1;  // the cursor opens on the second row
    // Twelve updates must bring the window to full opacity, as asserted next. A window still
    // fading in would make the golden image depend on the frame count.
    for (int frame = 0; frame < 12; ++frame) window.Update();
    ASSERT_EQ(window.alpha, 255);
    ASSERT_EQ(window.selectedRow, 1);
  }
  for (int32_t kind = 0; kind < 4; ++kind) {
    // Set right before each Draw, so every window is drawn under its own kind although the value
    // is shared.
    host_.systemValues[22] = kind;
    choices_[kind]->Draw();
  }
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_TRUE(MatchesGolden("text_choice_blend_kinds", renderer().Screen(), kTolerance));
}

// The frame's window drawing puts the choice window over the message window
// where they overlap.
TEST_F(TextWindowGolden, TheChoiceWindowIsDrawnOverTheMessage) {
  UseScreen(640, 240, 1);
  g_tileSize = 32;
  host_.systemValues[2] = 16;
  ShowMessage("<C>Which way? \\c[3]どちらへ？");
  host_.systemValues[3] = 150;  // centred over the message's line
  host_.systemValues[4] = 8;
  g_runState.windowState = 1;
  choices_[0] = std::make_unique<Vizu_ChoiceWindow>();
  Vizu_ChoiceWindow& choice = *choices_[0];
  choice.LoadCursorImage();
  g_runState.choiceText = Expand("North\nSouth\n");
  g_runState.choiceRowCount = 2;
  for (int frame = 0; frame < 12; ++frame) choice.Update();
  // Paints the background, runs the given drawing and copies the whole screen row by row. Each
  // call starts from the same picture, so two results differ only through what was drawn and in
  // which order.
  const auto screenAfter = [&](const std::function<void()>& draw) {
    DrawBackground();
    draw();
    const platform::FrameView screen = renderer().Screen();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x) pixels.push_back(screen.At(x, y));
    return pixels;
  };
  // DrawTextWindows takes no arguments and finds the windows through these globals. The fixture
  // owns both windows, so the pointers are cleared right after the call and cannot outlive them.
  g_messageWindow = message_.get();
  g_choiceWindow = &choice;
  const std::vector<uint32_t> framed = screenAfter(DrawTextWindows);
  g_messageWindow = nullptr;
  g_choiceWindow = nullptr;
  EXPECT_EQ(framed, screenAfter([&] {
              message_->Draw();
              choice.Draw();
            }));
  // The reverse order must give another picture. Without this check the equality above would also
  // hold for windows that do not overlap, and would prove nothing about the order.
  EXPECT_NE(framed, screenAfter([&] {
              choice.Draw();
              message_->Draw();
            }));
}

TEST_F(TextWindowGolden, SmallGameDoubled) {
  UseScreen(640, 480, 2);
  host_.systemValues[2] = -1;  // the default place, and the pause cursor's
  ShowMessage("\\EA small game shown twice as large.\n\\c[5]小さな画面を二倍で");
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_TRUE(MatchesGolden("text_small_game_doubled", renderer().Screen(), kTolerance));
}

TEST_F(TextWindowGolden, RenderScale200AndATurnedBlock) {
  UseScreen(320, 240, 2);
  g_fontCache.renderScale = 200;
  Vizu_TextBlock fine = Block("\\EAt render scale 200\n\\c[3]精細な文字", 8, 8);
  fine.Render(1.0, 1.0, true, 0.0);
  // Both scales go back to normal before the second block, so the raised values affect only the
  // first. There is no repaint between the two, as both belong in the same golden image.
  g_fontCache.renderScale = 100;
  g_screenScale = 1;
  Vizu_TextBlock turned = Block("\\E\\c[4]Scaled and turned\n\\c[0]回る文字 \\i[1]", 60, 110);
  // The two scale factors differ on purpose of the check: swapped axes would change the picture.
  turned.Render(1.5, 1.25, true, 0.35);
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  EXPECT_TRUE(MatchesGolden("text_block_transforms", renderer().Screen(), kTolerance));
}

}  // namespace
}  // namespace text_testing
