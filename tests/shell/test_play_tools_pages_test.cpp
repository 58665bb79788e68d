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
  Script("1+50ms key press Down\n2+50ms key press Down\n3+200ms key press LeftControl\n");
  DrawDebugPicturePage();
  ASSERT_EQ(window().PresentedFrames(), 3);
  EXPECT_TRUE(render_testing::MatchesGolden("tools_picture_page_1", Kept(1).View()));  // "11 / 25"
  EXPECT_TRUE(render_testing::MatchesGolden("tools_picture_page_3", Kept(3).View()));  // "25 / 25"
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
  Script("1+50ms mouse click left\n2+50ms mouse click left\n");
  DrawDebugEventPage(true);
  EXPECT_EQ(window().PresentedFrames(), 2);
  EXPECT_EQ(DebugEventPageScroll(), 1056);
  // Reopened without F9 the shift is kept (one pass: it is past the last
  // column already); F9 starts from 0 again.
  Script("3+50ms mouse click left\n");
  DrawDebugEventPage(false);
  EXPECT_EQ(window().PresentedFrames(), 3);
  EXPECT_EQ(DebugEventPageScroll(), 1056);
  Script("4+50ms mouse click left\n5+50ms mouse click left\n");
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
