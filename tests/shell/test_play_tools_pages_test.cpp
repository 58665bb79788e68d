// The test-play tools' drawn pages on the headless kit, over a fixed
// background: golden images of the F8 overlay, the F7 and F9 pages, the
// screenshot notice and the F11 reload lines; the overlay's lines below the
// screen; the F9 page's sideways pass; the picture page's mover; the debug
// window's sideways scrolling of long lines.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "catalogue/system_language.h"
#include "data/database.h"
#include "demo_game.h"
#include "golden.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "picture/pictures.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "shell/tools/debug_overlay.h"
#include "shell/tools/picture_page.h"
#include "shell/tools/variable_page.h"
#include "sound/sound_manager.h"
#include "temp_folder.h"
#include "test_play_tools_fixture.h"

namespace {

class ToolPagesTest : public tools_testing::SystemKeysTest {
 protected:
  void SetUp() override {
    SystemKeysTest::SetUp();
    g_testPlay = 1;
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_tileSize = 32;
    g_screenScale = 1;
    g_dataFolder = "Data/";
    ClearLists();
    PaintBackground(640, 480);
    platform::TheKit().SetFrameLimit(400);  // a page that never closes ends the test
  }
  void TearDown() override {
    ClearLists();
    SystemKeysTest::TearDown();
  }
  // What the pages and the overlay list, as other tests may leave it.
  static void ClearLists() {
    g_pictureList = Vizu_PictureList();
    g_pictureFiles.clear();
    for (auto& cache : g_soundCaches) cache.clear();
    for (auto& handles : g_soundManager.handleById) handles.clear();
    g_graphCacheIndex.clear();
    g_map = Vizu_Map();
    g_systemDb = Vizu_Database();
    ResetVariables();
    KeptPicturePage() = 0;
    DebugEventPageScroll() = 0;
    g_vizuFolder.clear();
    g_system.interpreter.reset();
  }
  // A screen of the size, black, with the 640 x 480 golden background in
  // its top-left corner.
  static void PaintBackground(int width, int height) {
    platform::Renderer& renderer = platform::TheKit().renderer();
    renderer.SetScreenSize(width, height);
    renderer.SetDrawTarget(platform::Renderer::kScreen);
    renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
    renderer.DrawBox(0, 0, width, height, 0, true);
    const int image = renderer.AddImagePixels(render_testing::GoldenBackground(640, 480).View(), false);
    renderer.DrawImage(0, 0, image, false);
    renderer.ReleaseImage(image);
  }
  const platform::FrameBuffer& Kept(int64_t frame) {
    const platform::FrameBuffer* kept = window().KeptFrame(frame);
    static const platform::FrameBuffer kNone;
    return kept ? *kept : kNone;
  }
};

// --- The F8 overlay.

std::unique_ptr<Vizu_Interpreter> Running(int32_t event, int32_t common, int32_t line) {
  auto run = std::make_unique<Vizu_Interpreter>();
  run->ownCommands.resize(1);
  run->UseOwnCommands();
  run->eventId = event;
  run->commonEventNumber = common;
  run->line = line;
  return run;
}

// What the overlay lists: pictures and their files, sounds by number and by
// name, cached graphics, two running parallel common events and one idle
// one, and a chain of five calls (one line break after four).
void FillOverlayLists(int pictures, int namedSounds) {
  g_systemDb = DemoGameDescription().systemDb;
  g_runState.soundIdLimits = {2, 1, 4};
  g_soundManager.handleById[0] = {{1, 501}};
  g_soundManager.handleById[2] = {{0, 502}, {3, 503}, {2, 0}};
  for (int i = 0; i < pictures; ++i) {
    g_pictureList.pictures.emplace_back();
    g_pictureList.pictures.back().number = i * 3 + 1;
  }
  for (const char* name : {"Picture/title.png", "Picture/sign.png", "Picture/face.png"}) {
    PictureFileRow row;
    row.name = name;
    g_pictureFiles.push_back(row);
  }
  for (int i = 0; i < namedSounds; ++i) g_soundCaches[i % 2]["Data/SE/named" + std::to_string(i) + ".ogg"] = 600 + i;
  for (const char* name : {"Data/CharaChip/hero.png", "Data/MapChip/town.png"}) g_graphCacheIndex[name] = 1;
  g_map.mapId = 2;
  for (int32_t id : {40, 41, 70}) {
    ParallelCommonEntry entry;
    entry.commonEventId = id;
    if (id != 41) entry.interpreter = Running(-1, id, id / 10);
    g_map.parallelCommonEvents.push_back(std::move(entry));
  }
  auto main = Running(3, -1, 7);
  Vizu_Interpreter* at = main.get();
  for (int32_t common : {5, 12, 13, 14}) {
    at->children.push_back(Running(3, common, common - 3));
    at->children.back()->parent = at;
    at = at->children.back().get();
  }
  g_system.interpreter = std::move(main);
}

TEST_F(ToolPagesTest, TheOverlayMatchesItsGolden) {
  FillOverlayLists(24, 4);
  DrawDebugOverlay();
  EXPECT_TRUE(render_testing::MatchesGolden("tools_overlay", platform::TheKit().renderer().Screen()));
}

// The overlay sets the font type it draws with, as it sets the face, size
// and thickness: a type another drawing left as the default does not show.
TEST_F(ToolPagesTest, TheOverlayDrawsAntialiasedWhateverTheDefaultFontTypeWas) {
  FillOverlayLists(24, 4);
  platform::TheKit().fonts().SetDefaultFontType(platform::FontType::Plain);
  DrawDebugOverlay();
  EXPECT_TRUE(render_testing::MatchesGolden("tools_overlay", platform::TheKit().renderer().Screen()));
}

TEST_F(ToolPagesTest, TheOverlayPutsTheSamePixelsOnTheScreenAsOnATallerOne) {
  // Lines far below the screen are left out; on a screen twice as tall
  // they are drawn, and the top 480 rows must not differ.
  FillOverlayLists(200, 80);
  DrawDebugOverlay();
  const platform::FrameBuffer shown = platform::FrameBuffer::CopyOf(platform::TheKit().renderer().Screen());
  g_screenHeight = 960;
  PaintBackground(640, 960);
  DrawDebugOverlay();
  const platform::FrameView tall = platform::TheKit().renderer().Screen();
  int differing = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) differing += shown.pixels[static_cast<size_t>(y) * shown.width + x] != tall.At(x, y);
  EXPECT_EQ(differing, 0);
}

// --- The F7 picture page.

void FillPictures() {
  for (int i = 0; i < 25; ++i) {
    g_pictureList.pictures.emplace_back();
    Vizu_Picture& p = g_pictureList.pictures.back();
    p.number = i + 1;
    p.fileName = "Picture/sign" + std::to_string(i % 4) + ".png";
    p.anchor = i % 7;
    p.shownByMap = 0;
    p.shownByEvent = i % 3 == 0 ? -1 : i;
    p.shownByCommonEvent = i % 3 == 0 ? 70 : -1;
    p.shownAtLine = i + 2;
    if (i % 2 == 1) {
      p.movedByMap = 0;
      p.movedByEvent = 4;
      p.movedByCommonEvent = -1;
      p.movedAtLine = 9;
    }
    // Nowhere near the cursor's corner.
    p.drawnBounds = {100.0 + i * 20, 100.0 + i * 10, 164.0 + i * 20, 148.0 + i * 10};
  }
}

TEST_F(ToolPagesTest, ThePicturePageMatchesItsGoldensOnTheFirstAndLastPage) {
  FillPictures();
  window().KeepFrame(1);
  window().KeepFrame(3);
  // Each wait of the page is a frame: presses a few frames apart are seen
  // as separate presses.
  Script("2 key press Down\n6 key press Down\n10 key press LeftControl\n");
  DrawDebugPicturePage();
  ASSERT_EQ(window().PresentedFrames(), 3);
  EXPECT_TRUE(render_testing::MatchesGolden("tools_picture_page_1", Kept(1).View()));  // "11 / 25"
  EXPECT_TRUE(render_testing::MatchesGolden("tools_picture_page_3", Kept(3).View()));  // "25 / 25"
}

// A free-transform picture's miniature is its four corners joined, in a
// frame of its own at x 549..591, not its bounds as a box.
TEST_F(ToolPagesTest, AFreeTransformPicturesMiniatureJoinsItsFourCorners) {
  g_pictureList.pictures.emplace_back();
  Vizu_Picture& p = g_pictureList.pictures.back();
  p.number = 1;
  p.fileName = "q.png";
  p.freeTransform = 1;
  p.drawnBounds = {0.0, 0.0, 640.0, 480.0};
  // A diamond: top-left, top-right, bottom-left, bottom-right corners.
  p.freeCorners->drawnCorners = {320.0, 640.0, 0.0, 320.0, 0.0, 240.0, 240.0, 480.0};
  window().KeepFrame(1);
  Script("1+50ms key press LeftControl\n");
  DrawDebugPicturePage();
  ASSERT_EQ(window().PresentedFrames(), 1);
  const platform::FrameView page = Kept(1).View();
  const auto rgb = [&](int x, int y) { return page.At(x, y) & 0xFFFFFFu; };
  // The screen shrinks 16 times into the frame; row 1 starts at y 20.
  EXPECT_EQ(rgb(549, 25), 0x9B9B9Bu) << "the frame's left side";
  EXPECT_EQ(rgb(591, 25), 0x9B9B9Bu) << "the frame's right side";
  for (const auto& [x, y] : {std::pair{569, 20}, std::pair{589, 35}, std::pair{569, 50}, std::pair{549, 35}})
    EXPECT_EQ(rgb(x, y), 0xFF6969u) << "the corner at " << x << "," << y;
  // The bounds box of the other pictures' miniature would be at 500..540.
  EXPECT_NE(rgb(500, 35), 0xFF6969u) << "no bounds box";
  EXPECT_NE(rgb(500, 35), 0x9B9B9Bu) << "nor its frame";
}

TEST_F(ToolPagesTest, InMouseModeWithNoPictureUnderTheCursorThePageIsEmpty) {
  FillPictures();
  g_input.shiftDown = 1;
  window().KeepFrame(1);
  Script("1+50ms key press LeftControl\n");
  DrawDebugPicturePage();
  ASSERT_EQ(window().PresentedFrames(), 1);
  EXPECT_TRUE(render_testing::MatchesGolden("tools_picture_page_mouse_none", Kept(1).View()));  // "0 / 0"
}

// --- The F9 variable page.

TEST_F(ToolPagesTest, TheVariablePageMatchesItsGolden) {
  g_systemDb = DemoGameDescription().systemDb;
  ResetVariables();
  g_variables.SetNumber(2'000'003, 250);
  g_variables.SetString(3'000'000, nullptr, "Hello");
  g_system.interpreter = Running(3, -1, 7);
  window().KeepFrame(1);
  window().KeepFrame(2);
  Script("1+50ms mouse click left\n2+50ms mouse click left\n");
  DrawDebugEventPage(true);
  ASSERT_EQ(window().PresentedFrames(), 2);
  EXPECT_TRUE(render_testing::MatchesGolden("tools_variable_page_1", Kept(1).View()));
  EXPECT_TRUE(render_testing::MatchesGolden("tools_variable_page_2", Kept(2).View()));
}

TEST_F(ToolPagesTest, TheVariablePageShowsAFarRightLastPageAgainShiftedLeft) {
  // 1280 x 720: pages of four columns of 69 lines. 250 lines end in the
  // fourth column (x 960), far enough right for a second pass shifted by
  // 960 + 6 x 16 pixels; the second pass ends the page.
  g_screenWidth = 1280;
  g_screenHeight = 720;
  PaintBackground(1280, 720);
  g_tileSize = 16;
  g_systemDb = DemoGameDescription().systemDb;
  g_systemDb.SetDataCount(14, 240);
  ResetVariables();
  Script("2 mouse click left\n6 mouse click left\n");
  DrawDebugEventPage(true);
  EXPECT_EQ(window().PresentedFrames(), 2);
  EXPECT_EQ(DebugEventPageScroll(), 1056);
  // Reopened without F9 the shift is kept (one pass: it is past the last
  // column already); F9 starts from 0 again. The page closed on the last
  // click's press, so each new script first lets the button go.
  Script("1 mouse up left\n4 mouse click left\n");
  DrawDebugEventPage(false);
  EXPECT_EQ(window().PresentedFrames(), 3);
  EXPECT_EQ(DebugEventPageScroll(), 1056);
  Script("1 mouse up left\n4 mouse click left\n8 mouse click left\n");
  DrawDebugEventPage(true);
  EXPECT_EQ(window().PresentedFrames(), 5);
}

TEST_F(ToolPagesTest, APageEndingLeftOfTheScreensHeightClosesAfterOnePass) {
  // 640 x 480: two pages of two columns; the last column (x 0 or 320) is
  // left of 480, so nothing is shown again shifted.
  g_systemDb = DemoGameDescription().systemDb;
  ResetVariables();
  Script("1+50ms mouse click left\n2+50ms mouse click left\n");
  DrawDebugEventPage(true);
  EXPECT_EQ(window().PresentedFrames(), 2);
  EXPECT_EQ(DebugEventPageScroll(), 0);
}

// --- The screenshot notice and the F11 lines.

TEST_F(ToolPagesTest, TheScreenshotNoticeMatchesItsGolden) {
  testing_support::TempFolder folder;
  g_vizuFolder = folder.path().generic_string() + "/";
  SetScreenshotClock([] {
    std::tm time{};
    time.tm_year = 126;
    time.tm_mon = 11;
    time.tm_mday = 14;
    time.tm_hour = 6;
    time.tm_min = 1;
    time.tm_sec = 2;
    return time;
  });
  window().KeepFrame(1);
  Script("1+100ms key press Return\n");
  TakeScreenshot();
  ASSERT_EQ(window().PresentedFrames(), 1);
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "ScreenShot_2026_1214_06_01_02.png"));
  EXPECT_TRUE(render_testing::MatchesGolden("tools_screenshot_notice", Kept(1).View()));
}

TEST_F(ToolPagesTest, F11InATestPlayShowsTheSevenReloadLines) {
  // In Japanese: the English rows of these lines are shifted by one (the
  // first line's English text is the second's), so only here all seven show.
  SetSystemLanguage(LANGUAGE_JAPANESE);
  window().KeepFrame(1);
  Press(FKEY_F11);
  ASSERT_GE(window().PresentedFrames(), 1);
  EXPECT_TRUE(render_testing::MatchesGolden("tools_reload_lines", Kept(1).View()));
  EXPECT_EQ(g_runState.resetInProgress, 1);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Windowed);
}

// --- The debug window's long lines.

TEST_F(ToolPagesTest, TheDebugWindowScrollsLongLinesSidewaysAndKeepsThePlaceOnRefresh) {
  OpenDebugWindow();
  g_errorLogText = "short\r\n" + std::string(120, 'W') + "\r\nend\r\n";
  RefreshDebugWindow();
  EXPECT_EQ(DebugWindowShiftX(), 0);
  const platform::Rect& bar = DEBUG_WINDOW_SIDEWAYS_BAR;
  auto click = [&](int x) {
    backend().toolWindow().Deliver({platform::ToolWindowEvent::Kind::Click, x, bar.y + bar.h / 2});
    HandleSystemKeys();
  };
  click(bar.x + bar.w - 3);  // the right arrow
  EXPECT_EQ(DebugWindowShiftX(), 24);
  click(bar.x + 3);  // the left arrow
  EXPECT_EQ(DebugWindowShiftX(), 0);
  click(bar.x + 3);  // already at the left end
  EXPECT_EQ(DebugWindowShiftX(), 0);
  for (int i = 0; i < 100; ++i) click(bar.x + bar.w - 20);  // the track right of the thumb: a page a click
  const int32_t rightEnd = DebugWindowShiftX();
  EXPECT_GT(rightEnd, 24);
  // The text moved: the first column of the log shows the long line's middle,
  // not the start of "short".
  g_errorLogText += "more\r\n";
  RefreshDebugWindow();
  EXPECT_EQ(DebugWindowShiftX(), rightEnd) << "a refresh keeps the sideways place";
  g_errorLogText = "tiny\r\n";
  RefreshDebugWindow();
  EXPECT_EQ(DebugWindowShiftX(), 0) << "nothing wide is left to scroll";
}

// The log box: a press and a drag select text, Ctrl+C copies it.
class DebugWindowLogTest : public ToolPagesTest {
 protected:
  void SetUp() override {
    ToolPagesTest::SetUp();
    OpenDebugWindow();
  }
  void Send(platform::ToolWindowEvent::Kind kind, int x, int y) {
    backend().toolWindow().Deliver({kind, x, y});
    HandleSystemKeys();
  }
  void Type(char key, bool ctrl) {
    platform::ToolWindowEvent event;
    event.kind = platform::ToolWindowEvent::Kind::Key;
    event.key = key;
    event.ctrl = ctrl;
    backend().toolWindow().Deliver(event);
    HandleSystemKeys();
  }
  // The middle of row `row` of the text (rows from 0 at the top).
  static int RowY(int row) { return 1 + row * LOG_BOX_LINE_HEIGHT + LOG_BOX_LINE_HEIGHT / 2; }
};

TEST_F(DebugWindowLogTest, APressAndADragSelectTextThatCtrlCCopies) {
  using Kind = platform::ToolWindowEvent::Kind;
  struct Case {
    const char* name;
    const char* logAtPress;  // the log the box shows when pressed; the three lines come before the drag
    int fromX, fromRow, toX, toRow;
    std::string copied;
  };
  const char* const kLog = "alpha one\r\nbeta two\r\ngamma\r\n";
  constexpr int kEnd = 180;  // right of every line's end
  const std::vector<Case> cases = {
      {"two whole lines", kLog, 0, 0, kEnd, 1, "alpha one\nbeta two"},
      {"dragged backwards", kLog, kEnd, 1, 0, 0, "alpha one\nbeta two"},
      {"below the last line takes it to its end", kLog, 0, 1, kEnd, 20, "beta two\ngamma"},
      {"within one line from its start", kLog, 0, 2, kEnd, 2, "gamma"},
      {"pressed in the empty box as lines arrive: nothing", "", 0, 0, kEnd, 1, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_errorLogText = c.logAtPress;
    RefreshDebugWindow();
    backend().dialogs().SetClipboardText("before");
    Send(Kind::Click, c.fromX, RowY(c.fromRow));
    g_errorLogText = kLog;
    RefreshDebugWindow();
    Send(Kind::Drag, c.toX, RowY(c.toRow));
    Send(Kind::Release, c.toX, RowY(c.toRow));
    Type('c', false);
    EXPECT_EQ(backend().dialogs().ClipboardText(), "before") << "C alone copies nothing";
    Type('c', true);
    EXPECT_EQ(backend().dialogs().ClipboardText(), c.copied);
  }
}

TEST_F(DebugWindowLogTest, APartOfALineIsSelectedToTheNearestCharacter) {
  using Kind = platform::ToolWindowEvent::Kind;
  g_errorLogText = "WWWW\r\n";
  RefreshDebugWindow();
  const LogBox& box = DebugWindowLogBox();
  platform::FontSpec spec;
  spec.size = 12;  // the window's font
  platform::FontSystem& fonts = platform::TheKit().fonts();
  const int font = fonts.CreateFont(spec);
  const int w = fonts.StringWidth(font, "W");
  fonts.DeleteFont(font);
  ASSERT_GE(w, 4);
  // The text starts 2 pixels in; a pointer goes to the nearer boundary:
  // three quarters into the first W is after it, a quarter into the third
  // before it.
  Send(Kind::Click, 2 + w * 3 / 4, RowY(0));
  Send(Kind::Drag, 2 + 2 * w + w / 4, RowY(0));
  ASSERT_TRUE(box.HasSelection());
  EXPECT_EQ(box.SelectedText(), "W");
  Send(Kind::Click, 180, RowY(0));
  Send(Kind::Drag, 2 + w / 4, RowY(0));
  EXPECT_EQ(box.SelectedText(), "WWWW") << "backwards to the line's start";
  backend().dialogs().SetClipboardText("kept");
  Send(Kind::Click, 2, RowY(0));
  Type('c', true);
  EXPECT_FALSE(box.HasSelection()) << "a click without a drag selects nothing";
  EXPECT_EQ(backend().dialogs().ClipboardText(), "kept");
}

TEST_F(DebugWindowLogTest, TheSelectionStaysOnItsLinesWhileTheLogGrows) {
  using Kind = platform::ToolWindowEvent::Kind;
  std::string log;
  for (int i = 1; i <= 5; ++i) log += "line " + std::to_string(i) + "\r\n";
  g_errorLogText = log;
  RefreshDebugWindow();
  Send(Kind::Click, 0, RowY(1));
  Send(Kind::Drag, 180, RowY(2));
  ASSERT_EQ(DebugWindowLogBox().SelectedText(), "line 2\nline 3");
  // Lines added at the end and the first one gone, as when the tail is cut:
  // the same text stays selected.
  g_errorLogText += std::string(1900, 'x') + "\r\n";
  g_errorLogText = g_errorLogText.substr(7);  // "line 1" is gone
  RefreshDebugWindow();
  EXPECT_EQ(DebugWindowLogBox().SelectedText(), "line 2\nline 3");
  Send(Kind::Release, 180, RowY(2));
  // Once its lines are gone, nothing is selected.
  g_errorLogText = "other\r\n";
  RefreshDebugWindow();
  EXPECT_FALSE(DebugWindowLogBox().HasSelection());
}

TEST_F(DebugWindowLogTest, TheVerticalBarScrollsByLineAndPageAndItsThumbDrags) {
  using Kind = platform::ToolWindowEvent::Kind;
  for (int i = 1; i <= 100; ++i) g_errorLogText += "line " + std::to_string(i) + "\r\n";
  RefreshDebugWindow();
  const platform::Rect& bar = DEBUG_WINDOW_VERTICAL_BAR;
  const int x = bar.x + bar.w / 2;
  // 31 lines show, so the end is 69 lines below the top.
  EXPECT_EQ(DebugWindowScroll(), 0) << "the end shows";
  Send(Kind::Click, x, bar.y + 3);  // the up arrow
  EXPECT_EQ(DebugWindowScroll(), 1);
  Send(Kind::Click, x, bar.y + 14);  // the track above the thumb
  EXPECT_EQ(DebugWindowScroll(), 32);
  Send(Kind::Click, x, bar.y + bar.h - 3);  // the down arrow
  EXPECT_EQ(DebugWindowScroll(), 31);
  for (int i = 0; i < 40; ++i) Send(Kind::Click, x, bar.y + bar.h - 3);
  EXPECT_EQ(DebugWindowScroll(), 0) << "not past the end";
  // The thumb is at the bottom; taken and dragged to the top, the first line shows.
  Send(Kind::Click, x, bar.y + bar.h - 20);
  Send(Kind::Drag, x, bar.y - 50);
  Send(Kind::Release, x, bar.y - 50);
  EXPECT_EQ(DebugWindowScroll(), 69);
  EXPECT_EQ(DebugWindowLogBox().Lines().front(), "line 1");
  EXPECT_FALSE(DebugWindowLogBox().HasSelection()) << "the bar selects no text";
}

TEST_F(ToolPagesTest, TheDebugWindowMatchesItsGoldenScrolledSideways) {
  OpenDebugWindow();
  for (int i = 1; i <= 40; ++i) g_errorLogText += "Step " + std::to_string(i) + ": gold " + std::to_string(i * 7) + "\r\n";
  g_errorLogText += "A long line of the log that is much wider than the window, scrolled sideways\r\n";
  RefreshDebugWindow();
  const platform::Rect& bar = DEBUG_WINDOW_SIDEWAYS_BAR;
  for (int i = 0; i < 2; ++i) {
    backend().toolWindow().Deliver({platform::ToolWindowEvent::Kind::Click, bar.x + bar.w - 3, bar.y + bar.h / 2});
    HandleSystemKeys();
  }
  // The first lines are out of sight above; the text is 48 pixels to the left.
  EXPECT_TRUE(render_testing::MatchesGolden("tools_debug_window", backend().toolWindow().LastFrame().View()));
}

}  // namespace
