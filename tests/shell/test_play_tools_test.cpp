// The test-play tools without a running game: the debug log's texts, the
// debug window's placement, the caption's pieces, the system keys on the
// headless window, and the screenshot file.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "../state/shell_state_fixture.h"
#include "test_play_tools_fixture.h"
#include "catalogue/system_language.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/image/png_reader.h"
#include "platform/kit.h"
#include "runtime/error_log.h"
#include "runtime/vizu_ini.h"
#include "shell/system_keys.h"
#include "shell/tools/debug_info.h"
#include "shell/tools/debug_log_text.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/picture_page.h"
#include "shell/tools/variable_page.h"
#include "platform/backend/headless/input_script.h"
#include "shell/tools/screenshot.h"
#include "shell/tools/window_steps.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "temp_folder.h"
#include "builder/database_writer.h"
#include "demo_game.h"
#include "data/database.h"
#include "interpreter/variable_store.h"
#include <algorithm>

namespace {

// --- The log's texts.

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// The 5000-byte log is exactly 3000 a's and 2000 b's, so a cut one byte early or late would show
// an a or drop a b. At 1999 bytes there is nothing to cut.
TEST(DebugLogTail, ShowsTheLastTwoThousandBytesOrAllOfAShorterLog) {
  const std::string log = Repeat('a', 3000) + Repeat('b', 2000);
  EXPECT_EQ(DebugLogTail(log, 932), Repeat('b', 2000));
  const std::string shorter = Repeat('c', 1999);
  EXPECT_EQ(DebugLogTail(shorter, 932), shorter);
}

TEST(DebugLogTail, MovesACutInsideADoubleByteCharacterToTheNextCharacter) {
  // "あ" in code page 932 is 0x82 0xA0; the trail byte 0xA0 starts no
  // character of its own. 1001 double-byte characters: the cut at 2000
  // bytes from the end falls after the first byte of the second character.
  std::string log = "\r\n";
  for (int i = 0; i < 1001; ++i) log += "\x82\xA0";
  // The log is 2 + 2002 = 2004 bytes, so the cut falls at offset 4, which holds the lead byte of
  // the second character, and all 2000 bytes are kept.
  const std::string tail = DebugLogTail(log, 932);
  ASSERT_EQ(tail.size(), 2000u);
  EXPECT_EQ(static_cast<unsigned char>(tail[0]), 0x82);
  // One byte more in front: the cut now falls on a character's first byte.
  const std::string shifted = DebugLogTail("x" + log.substr(2) + "y", 932);
  // These are 1 + 2002 + 1 = 2004 bytes again, but the x in front moves every pair by one, so
  // offset 4 holds a trail byte. The start moves on to offset 5 and 1999 bytes remain.
  EXPECT_EQ(shifted.size(), 1999u);
  EXPECT_EQ(static_cast<unsigned char>(shifted[0]), 0x82);
  // A single-byte code page cuts where the bytes say.
  EXPECT_EQ(DebugLogTail(log, 1252).size(), 2000u);
}

TEST(DebugLogTail, EndsAtANulAndUnescapesBackslashTokens) {
  // The b stands in a literal of its own because a hex escape takes every hex digit that follows,
  // so "\x01b" would be read as one escape. The NUL is added as a counted string, since a NUL
  // inside a plain literal would end it early.
  const std::string log = std::string("a\x01\x02\x01") + "b" + std::string(1, '\0') + "hidden";
  EXPECT_EQ(DebugLogTail(log, 932), "a\\b");
}

TEST(DebugLogFileText, LineEndsBecomeLineFeedsUntilNoneIsLeft) {
  // One pass over "two\r\r\nthree" leaves "two\r\nthree", which still holds a line end. Only
  // repeated replacement reaches "two\nthree".
  EXPECT_EQ(DebugLogFileText("one\r\ntwo\r\r\nthree"), "one\ntwo\nthree");
  EXPECT_EQ(DebugLogFileText(std::string("x\x01\x02\x01y")), "x\\y");
}

// The expected x is the smaller of mainRight + 2 and monitorRight - 200: 640 + 2 = 642 stays,
// while 1719 + 2 = 1721 is held at 1920 - 200 = 1720. The y is the game window's top, unchanged.
TEST(DebugWindowPlacement, StaysTwoHundredPixelsLeftOfTheMonitorsRightEdge) {
  struct Case {
    int mainRight, mainTop, monitorRight, x;
  };
  const Case cases[] = {
      {640, 100, 1920, 642},    // beside the game window
      {1718, 0, 1920, 1720},    // just fits
      {1719, 0, 1920, 1720},    // would pass the limit by one
      {1920, 50, 1920, 1720},   // the game window reaches the edge
      {2500, 50, 1920, 1720},   // beyond it
  };
  for (const Case& c : cases) {
    const platform::Point p = DebugWindowPlacement(c.mainRight, c.mainTop, c.monitorRight);
    EXPECT_EQ(p.x, c.x) << c.mainRight;
    EXPECT_EQ(p.y, c.mainTop);
  }
}

// --- The caption's pieces.

size_t CountOf(const std::string& text, const std::string& symbol) {
  size_t count = 0;
  // The search goes on after the whole symbol, so a symbol of several bytes counts once. The
  // symbol must not be empty, because the search would then never advance.
  for (size_t at = text.find(symbol); at != std::string::npos; at = text.find(symbol, at + symbol.size())) ++count;
  return count;
}

// The time is given in microseconds. The counts fit one symbol for every 2 ms: 30 ms give 15, of
// which the first ten are bars and the next five squares. The language is shared state, so English
// is put back at the end; a failed EXPECT does not stop the test before that.
TEST(LoadBar, ThirtyMillisecondsGiveTenBarsAndFiveSquares) {
  SetSystemLanguage(LANGUAGE_JAPANESE);
  const std::string bar = LoadBarText(30'000);
  EXPECT_EQ(bar.rfind("30.0ms", 0), 0u) << bar;
  EXPECT_EQ(CountOf(bar, "|"), 10u);
  EXPECT_EQ(CountOf(bar, "■"), 5u);
  EXPECT_EQ(CountOf(bar, "★"), 0u);
  SetSystemLanguage(LANGUAGE_ENGLISH);
}

// At 2 ms a symbol, 60 ms would need 30, but the row stops at 10 + 5 + 6 = 21.
TEST(LoadBar, SixtyMillisecondsStopAtTwentyOneSymbols) {
  SetSystemLanguage(LANGUAGE_JAPANESE);
  const std::string bar = LoadBarText(60'000);
  EXPECT_EQ(CountOf(bar, "|"), 10u);
  EXPECT_EQ(CountOf(bar, "■"), 5u);
  EXPECT_EQ(CountOf(bar, "★"), 6u);
  // The first substr is empty, so the expected text is the new figure followed by the symbols of
  // the 60 ms bar: past the limit only the number changes.
  EXPECT_EQ(LoadBarText(200'000), bar.substr(0, 0) + "200.0ms" + bar.substr(std::string("60.0ms").size()));
  EXPECT_EQ(LoadBarText(-5), "0.0ms");
  // A time below 2 ms still gets its first bar, and 1.25 is shown as 1.2, not rounded up. The
  // negative time above counts as zero and gets no bar.
  EXPECT_EQ(LoadBarText(1'250), "1.2ms|");
  SetSystemLanguage(LANGUAGE_ENGLISH);
}

// An hour is 60 * 60 * 60 = 216'000 frames and a minute 3'600. The 59 frames left over in the last
// case are less than a second and are dropped, which leaves 01:02:03.
TEST(ReplayClock, CountsSixtyFramesASecond) {
  EXPECT_EQ(ReplayClockText(216'000), "01:00:00");
  EXPECT_EQ(ReplayClockText(0), "00:00:00");
  EXPECT_EQ(ReplayClockText(216'000 + 3'600 * 2 + 60 * 3 + 59), "01:02:03");
}

// The pairs follow (mode + 1) % 2, where C++ rounds the quotient toward zero: -10 gives -9 % 2 =
// -1, and -11 gives -10 % 2 = 0. A remainder that is never negative would turn the -1 into 1.
TEST(DebugInfoMode, F8TakesTheRemainderWithTheDividendsSign) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 1}, {1, 0}, {-10, -1}, {-11, 0}, {-1, 0}};
  for (auto [mode, next] : cases) EXPECT_EQ(NextDebugInfoMode(mode), next) << mode;
}

// Figures are cut, not rounded: 12'345 microseconds show as 12.3ms and 4'567 as 4.5k. The load
// bar's text, passed last, goes into the caption as it is.
TEST(TestPlayCaption, FormatsTheSixtyFourBitFieldsThroughTheCatalogue) {
  const std::string caption = TestPlayRateCaption(60, 12'345, 1, 59, 10, 20, 33, 4'567, "12.3ms|");
  EXPECT_NE(caption.find("=12.3ms<Skipx2>/"), std::string::npos) << caption;
  EXPECT_NE(caption.find("(4.5k)"), std::string::npos) << caption;
  EXPECT_NE(caption.find("=12.3ms|"), std::string::npos) << caption;
}

// --- Keys and screenshots on the headless window.

using tools_testing::SystemKeysTest;

// One full round of F4: size 1, size 2, borderless and maximised, then size 1 in a normal window
// again. The last step has to undo the mode and the maximising as well as the size.
TEST_F(SystemKeysTest, F4StepsThroughSizesThenTheBorderlessMaximisedWindow) {
  Press(FKEY_F4);
  EXPECT_EQ(window().SizeRate(), 2.0);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Windowed);
  EXPECT_FALSE(window().IsMaximized());
  Press(FKEY_F4);  // x3 needs 1926 pixels of 1920
  EXPECT_EQ(window().Mode(), platform::WindowMode::Borderless);
  EXPECT_TRUE(window().IsMaximized());
  Press(FKEY_F4);
  EXPECT_EQ(window().SizeRate(), 1.0);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Windowed);
  EXPECT_FALSE(window().IsMaximized());
}

// 1.995 + 0.01 = 2.005 is cut to 2, so the next size is 3. Without the added hundredth it would be
// cut to 1 and lead to size 2. The small 320 x 240 screen is needed so that size 3 fits the
// monitor.
TEST_F(SystemKeysTest, F4TakesTheRateTruncatedAfterAddingOneHundredth) {
  g_screenWidth = 320;
  g_screenHeight = 240;
  window().SetSizeRate(1.995);  // n = 2, so x3 follows
  Press(FKEY_F4);
  EXPECT_EQ(window().SizeRate(), 3.0);
}

// Leaving full screen does not step on from the current rate of 2. Only the y of -40 is raised to
// 0; the x of 30 is kept.
TEST_F(SystemKeysTest, F4InFullScreenGoesBackToSizeOneAndKeepsTheTopOnScreen) {
  g_windowModeFlag = 0;
  window().SetSizeRate(2.0);
  window().SetPosition(30, -40);
  Press(FKEY_F4);
  EXPECT_EQ(window().SizeRate(), 1.0);
  EXPECT_EQ(window().Position(), (platform::Point{30, 0}));
}

// The skip runs 0, 1, 2 and back to 0, and the speed factor has to stay at 1 throughout.
TEST_F(SystemKeysTest, F5CyclesTheFrameSkip) {
  const int32_t expected[] = {1, 2, 0};
  for (int32_t skip : expected) {
    Press(FKEY_F5);
    EXPECT_EQ(g_system.frameSkip, skip);
  }
  EXPECT_FLOAT_EQ(g_system.speedFactor, 1.0f);
}

TEST_F(SystemKeysTest, F11OutsideATestPlayTogglesTheBorderlessWindowWhenAllowed) {
  g_testPlay = 0;
  Press(FKEY_F11);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Borderless);
  EXPECT_TRUE(window().IsMaximized());
  Press(FKEY_F11);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Windowed);
  EXPECT_EQ(window().SizeRate(), 1.0);
  // With the setting cleared a third press must leave the window as it is; if the key still
  // worked, the mode would be Borderless here.
  g_vizuSettings.byteSettings[BYTE_ALLOW_F11] = 0;
  Press(FKEY_F11);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Windowed);
}

// The setting that allows F11 is off, so the toggle can come only from Shift in a test play. The
// second check makes sure that the press did not also begin a return to the title.
TEST_F(SystemKeysTest, ShiftF11InATestPlayTogglesWithoutTheByte) {
  g_testPlay = 1;
  g_vizuSettings.byteSettings[BYTE_ALLOW_F11] = 0;
  g_input.shiftDown = 1;
  Press(FKEY_F11);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Borderless);
  EXPECT_EQ(g_runState.resetInProgress, 0);
}

TEST_F(SystemKeysTest, ForbiddenKeysAreIgnoredSilently) {
  // The loop relies on the settings for these keys having consecutive numbers, from F4 up to the
  // screenshot key. A setting moved out of that range would no longer be cleared here.
  for (int32_t byte = BYTE_ALLOW_F4; byte <= BYTE_ALLOW_SCREENSHOT; ++byte) g_vizuSettings.byteSettings[byte] = 0;
  // The caption mode starts from 0 so that an F8 that got through would be seen as 1.
  g_runState.debugInfoMode = 0;
  for (FunctionKeyIndex key : {FKEY_F4, FKEY_F5, FKEY_F8, FKEY_F11, FKEY_F12}) Press(key);
  g_input.sysKeyDown = 1;
  HandleSystemKeys();
  EXPECT_EQ(window().SizeRate(), 1.0);
  EXPECT_EQ(window().Mode(), platform::WindowMode::Windowed);
  EXPECT_EQ(g_system.frameSkip, 0);
  EXPECT_EQ(g_runState.debugInfoMode, 0);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_GAME);
  EXPECT_TRUE(backend().dialogs().MessageBoxes().empty());
}

// -10 goes to -1 and then to 0, so a negative mode left by the game comes into the usual range
// after two presses.
TEST_F(SystemKeysTest, F8AltersTheCaptionMode) {
  g_runState.debugInfoMode = -10;
  Press(FKEY_F8);
  EXPECT_EQ(g_runState.debugInfoMode, -1);
  Press(FKEY_F8);
  EXPECT_EQ(g_runState.debugInfoMode, 0);
}

// The same key is pressed with the setting off and then on. A granted reset shows in three places
// that have to agree: the scene number, the reset flag and the cause.
TEST_F(SystemKeysTest, F12ReturnsToTheTitleOnlyWhenVizuIniAllowsIt) {
  g_f12Reset = 0;
  Press(FKEY_F12);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_GAME);
  g_f12Reset = 1;
  Press(FKEY_F12);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_RESTART);
  EXPECT_EQ(g_runState.resetInProgress, 1);
  EXPECT_EQ(g_returnToTitleCause, 1);
}

// RequestSystemKey only records the key. The scene is checked before and after HandleSystemKeys
// because the change must wait for that call and not happen in the middle of the modal wait.
TEST_F(SystemKeysTest, AnF12RecordedInAModalWaitIsCarriedOutAtTheFramesEnd) {
  RequestSystemKey(12);
  EXPECT_EQ(g_runState.sceneNumber, SCENE_GAME);
  HandleSystemKeys();
  EXPECT_EQ(g_runState.sceneNumber, SCENE_RESTART);
}

TEST_F(SystemKeysTest, F3OpensTheDebugWindowInATestPlayOnly) {
  g_testPlay = 0;
  Press(FKEY_F3);
  EXPECT_EQ(g_debugWindowOpen, 0);
  EXPECT_FALSE(backend().toolWindow().IsOpen());

  g_testPlay = 1;
  g_cursorMonitorRect = {0, 0, 1920, 1080};
  window().SetPosition(1500, 60);
  // The old text is there to show that opening the window starts with an empty log.
  g_errorLogText = "before\r\n";
  Press(FKEY_F3);
  EXPECT_EQ(g_debugWindowOpen, 1);
  ASSERT_TRUE(backend().toolWindow().IsOpen());
  EXPECT_TRUE(g_errorLogText.empty());
  EXPECT_EQ(backend().toolWindow().Config().x, 1720);  // 1500 + 640 + 2, held at 1920 - 200
  EXPECT_EQ(backend().toolWindow().Config().y, 60);
  EXPECT_EQ(backend().toolWindow().Config().width, DEBUG_WINDOW_WIDTH);

  // F3 is a toggle: the second press must clear the flag and close the tool window together, since
  // the two are kept separately.
  Press(FKEY_F3);
  EXPECT_EQ(g_debugWindowOpen, 0);
  EXPECT_FALSE(backend().toolWindow().IsOpen());
}

// The close box has to leave the same state as a second F3. If only the window went away, the flag
// would still say open and the next F3 would close instead of open.
TEST_F(SystemKeysTest, TheWindowsCloseBoxClosesTheDebugWindow) {
  g_testPlay = 1;
  OpenDebugWindow();
  backend().toolWindow().Deliver({platform::ToolWindowEvent::Kind::CloseRequested});
  HandleSystemKeys();
  EXPECT_EQ(g_debugWindowOpen, 0);
  EXPECT_FALSE(backend().toolWindow().IsOpen());
}

TEST_F(SystemKeysTest, RefreshShowsTheLogInTheToolWindow) {
  g_testPlay = 1;
  OpenDebugWindow();
  // The text is set after the window is opened, because opening it with F3 empties the log.
  g_errorLogText = "first line\r\nsecond line\r\n";
  RefreshDebugWindow();
  EXPECT_EQ(g_debugWindowDirty, 0);
  const platform::FrameBuffer& frame = backend().toolWindow().LastFrame();
  ASSERT_EQ(frame.width, DEBUG_WINDOW_WIDTH);
  ASSERT_EQ(frame.height, DEBUG_WINDOW_HEIGHT);
  // Text was drawn: the log area is not all white.
  int dark = 0;
  for (int y = 0; y < 30; ++y) {
    // Each comparison adds 0 or 1. Only the lowest byte of a pixel is looked at, which is enough
    // to tell dark text from a white ground.
    for (int x = 0; x < DEBUG_WINDOW_WIDTH; ++x) dark += (frame.pixels[y * frame.width + x] & 0xFF) < 128;
  }
  EXPECT_GT(dark, 20);
}

TEST_F(SystemKeysTest, F2CopiesTheChosenRowTwiceStrippedAndNothingWithoutTheClipboard) {
  g_selectedTextToClipBoardF2 = 1;
  g_runState.choiceCursor = 1;
  g_runState.choiceRows[1] = "Go north";
  Press(FKEY_F2);
  EXPECT_EQ(backend().dialogs().ClipboardText(), "Go north");
  g_clipBoardUse = 0;
  // The row gets a new text so that a copy made in spite of the cleared setting would be noticed;
  // the clipboard must still hold the earlier one.
  g_runState.choiceRows[1] = "Go south";
  Press(FKEY_F2);
  EXPECT_EQ(backend().dialogs().ClipboardText(), "Go north");
}

// Each of the ten rows a choice has, the first and the tenth included.
TEST_F(SystemKeysTest, F2CopiesTheRowUnderTheCursorFromTheFirstToTheTenth) {
  g_selectedTextToClipBoardF2 = 1;
  for (const int32_t row : {0, 9}) {
    // All rows are emptied on each round, so an index that is off by one would copy an empty row.
    // The cursor counts from 0: cursor 9 must give "Row 10".
    g_runState.choiceRows = {};
    g_runState.choiceCursor = row;
    g_runState.choiceRows[static_cast<size_t>(row)] = "Row " + std::to_string(row + 1);
    Press(FKEY_F2);
    EXPECT_EQ(backend().dialogs().ClipboardText(), "Row " + std::to_string(row + 1));
  }
}

// Both pictures cover the mouse at (10, 10). The second has the higher number and would win, but
// opacity 0 rules it out, while an opacity of 1 still counts as visible.
TEST_F(SystemKeysTest, F2PassesOverATextPictureThatCannotBeSeen) {
  g_selectedTextToClipBoardF2 = 1;
  g_pictureList = Vizu_PictureList();
  // Two text pictures under the mouse; the upper one at opacity 0.
  for (const auto& [number, opacity, text] : {std::tuple{1, 1, "seen"}, std::tuple{2, 0, "unseen"}}) {
    Vizu_Picture& p = g_pictureList.pictures.emplace_back();
    p.number = number;
    p.isText = true;
    p.hidden = false;
    p.opacity = p.opacityFrom = opacity;
    p.cellWidth = p.cellWidthFrom = 100;
    p.cellHeight = p.cellHeightFrom = 20;
    p.text->sourceText = text;
  }
  g_input.mouseX = 10;
  g_input.mouseY = 10;
  Press(FKEY_F2);
  EXPECT_EQ(backend().dialogs().ClipboardText(), "seen");
  // The picture list is global, so it is emptied again for the tests that follow.
  g_pictureList = Vizu_PictureList();
}

// --- The picture page.

class PicturePageTest : public SystemKeysTest {
 protected:
  // The base fixture is set up first and torn down last, so this class's own state is set and
  // cleared while the base is in place. The 25 pictures fill three pages at 11 a page: 11, 11 and
  // 3. The kept page is reset on both sides because it outlives a single opening.
  void SetUp() override {
    SystemKeysTest::SetUp();
    g_testPlay = 1;
    KeptPicturePage() = 0;
    g_pictureList = Vizu_PictureList();
    for (int i = 0; i < 25; ++i) {
      g_pictureList.pictures.emplace_back();
      g_pictureList.pictures.back().number = i + 1;
    }
    platform::TheKit().SetFrameLimit(400);  // a page that never closes ends the test
  }
  void TearDown() override {
    g_pictureList = Vizu_PictureList();
    KeptPicturePage() = 0;
    SystemKeysTest::TearDown();
  }
};

TEST_F(PicturePageTest, ElevenPicturesAPageAtSixFortyByFourEighty) { EXPECT_EQ(PicturesPerPage(), 11); }

TEST_F(PicturePageTest, DownTurnsThePagesAndCtrlClosesKeepingThePage) {
  // Each wait of the page is a frame: presses a few frames apart are seen
  // as separate presses.
  Script("2 key press Down\n6 key press Down\n10 key press Down\n14 key press LeftControl\n");
  DrawDebugPicturePage();
  EXPECT_EQ(KeptPicturePage(), 2) << "Down on the last page does nothing";
  // The script runs to frame 14, yet only three frames are presented: the first page and the two
  // pages turned to. The Down on the last page and the closing Ctrl present nothing.
  EXPECT_EQ(window().PresentedFrames(), 3);
  EXPECT_FALSE(platform::TheKit().FrameLimitReached());
  // The next opening starts on the kept page; a click on the last page
  // closes it and forgets the page.
  Script("1+50ms mouse click left\n");
  DrawDebugPicturePage();
  // Ctrl kept page 2, but a click on the last page sets the kept page back to 0. The reopened page
  // was presented once, which brings the count from 3 to 4.
  EXPECT_EQ(KeptPicturePage(), 0);
  EXPECT_EQ(window().PresentedFrames(), 4);
}

// The page runs its own wait loop, so a close request arrives inside it. The page must return and
// leave SCENE_QUIT behind, or the caller would carry on with the game.
TEST_F(PicturePageTest, ClosingTheWindowInsideThePageEndsTheRun) {
  Script("1+50ms close\n");
  DrawDebugPicturePage();
  EXPECT_EQ(g_runState.sceneNumber, SCENE_QUIT);
}

TEST_F(PicturePageTest, NothingOutsideATestPlay) {
  g_testPlay = 0;
  DrawDebugPicturePage();
  DrawDebugEventPage(true);
  EXPECT_EQ(window().PresentedFrames(), 0);
}

// A std::tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12. Month and
// day are joined without an underscore, and single digits get a leading zero: day 4 gives 1204.
TEST(ScreenshotFileName, JoinsMonthAndDay) {
  std::tm time{};
  time.tm_year = 126;
  time.tm_mon = 11;
  time.tm_mday = 4;
  time.tm_hour = 5;
  time.tm_min = 6;
  time.tm_sec = 7;
  EXPECT_EQ(ScreenshotFileName(time), "ScreenShot_2026_1204_05_06_07.png");
}

TEST_F(SystemKeysTest, TwoScreenshotsInOneSecondGetTwoFiles) {
  testing_support::TempFolder folder;
  const auto first = SaveScreenshot(folder.path(), "ScreenShot_x.png");
  const auto second = SaveScreenshot(folder.path(), "ScreenShot_x.png");
  const auto third = SaveScreenshot(folder.path(), "ScreenShot_x.png");
  // The results may be empty, so this must stop the test before they are dereferenced below.
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->filename(), "ScreenShot_x.png");
  EXPECT_EQ(second->filename(), "ScreenShot_x_2.png");
  EXPECT_EQ(third->filename(), "ScreenShot_x_3.png");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 3u);  // no temporary file is left
}

TEST_F(SystemKeysTest, AScreenshotHasTheScaledScreenSize) {
  // A 320 x 240 game shown doubled: its screen is 640 x 480.
  g_screenScale = 2;
  // The renderer is given the same size as the globals, so that the picture taken and the game's
  // idea of its screen agree.
  g_screenWidth = 640;
  g_screenHeight = 480;
  platform::TheKit().renderer().SetScreenSize(640, 480);
  testing_support::TempFolder folder;
  const auto written = SaveScreenshot(folder.path(), "shot.png");
  ASSERT_TRUE(written);
  std::ifstream in(*written, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 24u);
  // PNG stores its numbers with the highest byte first. The header chunk comes right after the
  // 8-byte signature, with the width at offset 16 and the height at 20, hence the check for more
  // than 24 bytes. The casts to unsigned char keep a byte above 127 from being widened as a
  // negative number.
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
  };
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(be32(16), 640u);
  EXPECT_EQ(be32(20), 480u);
}

}  // namespace

namespace {

// The F9 page's lines from the demo's system database: the named columns.
TEST(DebugEventLines, ShowTheDemosNamesBesideTheValues) {
  SetSystemLanguage(LANGUAGE_ENGLISH);
  g_systemDb = DemoGameDescription().systemDb;
  ResetVariables();
  // Number 2'000'003 is variable 3 of set 0, shown as V0-03. Its value is padded to five places,
  // so 250 has two spaces in front and the 0 below has four.
  g_variables.SetNumber(2'000'003, 250);
  int32_t total = 0;
  const std::vector<DebugEventLine> lines = DebugEventLines(total);
  auto has = [&](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const DebugEventLine& l) { return l.text == text; });
  };
  EXPECT_TRUE(has("* V0-03:  250(Gold)"));
  EXPECT_TRUE(has("* V0-01:    0(Clock frames)"));
  EXPECT_TRUE(has("* Normal Value-----"));
  EXPECT_TRUE(has("* String Value---"));
  EXPECT_TRUE(has("* Sys Value-----"));
  EXPECT_GT(total, 100);
  // The database and the variables are shared by all tests in the program, so both are put back to
  // empty.
  g_systemDb = Vizu_Database();
  ResetVariables();
}

// Each variable set has its lines, with the values of that set: variable 2
// of set n holds 100 n + 7 here.
TEST(DebugEventLines, ShowEachSetsOwnValues) {
  SetSystemLanguage(LANGUAGE_ENGLISH);
  g_systemDb = Vizu_Database();
  g_systemDb.kind = DbKind::System;
  // Types 14 to 23 name the ten sets' variables, three each.
  for (int32_t type = 0; type < 24; ++type) {
    // The types before 14 get no rows and serve only to bring the naming types to their places:
    // type 14 names set 0, type 23 set 9. With three rows in each of the ten, the total is 30.
    const bool set = type >= 14;
    AddDatabaseType(g_systemDb, set ? "Set" + std::to_string(type - 14) + "-" : "T", {{"v"}}, set ? 3 : 0);
  }
  ResetVariables();
  // Sets lie 100'000 apart, so variable 2 of set 8 is number 2'800'002 and holds 807. As every set
  // holds a different value, a line that read from the wrong set would not match.
  for (int32_t set = 0; set < 10; ++set) g_variables.SetNumber(2'000'002 + 100'000 * set, 100 * set + 7);
  int32_t total = 0;
  const std::vector<DebugEventLine> lines = DebugEventLines(total);
  EXPECT_EQ(total, 30);
  for (const std::string line : {"* V0-02:    7(Set0-2)", "* V1-02:  107(Set1-2)", "* V2-02:  207(Set2-2)",
                                  "* V8-02:  807(Set8-2)", "* V9-02:  907(Set9-2)"}) {
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const DebugEventLine& l) { return l.text == line; });
    EXPECT_NE(found, lines.end()) << line;
  }
  g_systemDb = Vizu_Database();
  ResetVariables();
}

}  // namespace

namespace {

// The caption of DrawDebugInfo on the headless window, with its virtual clock.
class DebugInfoTest : public SystemKeysTest {
 protected:
  // The cast is right only while the kit runs on its virtual clock, as it does on the headless
  // backend.
  platform::VirtualClock& clock() { return static_cast<platform::VirtualClock&>(platform::TheKit().clock()); }
  const std::string& caption() { return window().Config().caption; }
};

TEST_F(DebugInfoTest, TheTestPlayRateCaptionChangesOnlyEveryFifthDrawnFrame) {
  g_testPlay = 1;
  g_runState.debugInfoMode = 1;
  std::vector<std::string> captions;
  for (int frame = 0; frame < 10; ++frame) {
    // The marker shows whether the draw set a caption. The command counter changes on each round,
    // so a caption left alone cannot be put down to equal figures. The result needs the count of
    // drawn frames to start at a multiple of five.
    window().SetCaption("unchanged");
    g_runState.commandCounter = frame * 1000;
    DrawDebugInfo();
    captions.push_back(caption());
  }
  for (int frame = 0; frame < 10; ++frame) {
    // The count after this frame: 1, 2, ... ; a multiple of five sets it.
    const bool sets = (frame + 1) % 5 == 0;
    EXPECT_EQ(captions[frame] != "unchanged", sets) << frame << ": " << captions[frame];
  }
  EXPECT_NE(captions[4].find("FPS["), std::string::npos);
}

// A 320 x 240 game shown twice as large: the caption shows where the mouse
// is in the game's own pixels, the screen's divided by the scale once.
TEST_F(DebugInfoTest, TheTestPlayCaptionShowsTheMouseInTheGamesPixels) {
  g_testPlay = 1;
  g_runState.debugInfoMode = 1;
  g_screenWidth = 640;
  g_screenHeight = 480;
  g_screenScale = 2;
  // The screen position (400, 300) at scale 2 is (200, 150) in the game's pixels. Dividing once
  // more would show 100 and 75. Five draws are needed below because only the fifth sets the
  // caption.
  platform::TheKit().input().OnMouseMove(400, 300, 400, 300);
  g_input.mouseX = 200;  // as the poll leaves it
  g_input.mouseY = 150;
  for (int frame = 0; frame < 5; ++frame) DrawDebugInfo();
  EXPECT_NE(caption().find("MouseX200 Y150/"), std::string::npos) << caption();
}

TEST_F(DebugInfoTest, OutsideATestPlayF8SwitchesBetweenTheTwoCaptionsOnly) {
  g_testPlay = 0;
  g_runState.debugInfoMode = 0;
  DrawDebugInfo();
  EXPECT_NE(caption().find("F4:Change Display"), std::string::npos) << caption();
  g_runState.debugInfoMode = NextDebugInfoMode(g_runState.debugInfoMode);
  DrawDebugInfo();
  // A result of 0 from rfind with position 0 means that the caption starts with this text.
  EXPECT_EQ(caption().rfind("[ScreenFPS", 0), 0u) << caption();
  // Unchanged figures leave the caption alone.
  window().SetCaption("kept");
  DrawDebugInfo();
  EXPECT_EQ(caption(), "kept");
  g_input.fkeyDown[FKEY_F8] = 1;  // no overlay outside a test play
  DrawDebugInfo();
  EXPECT_EQ(caption(), "kept");
}

TEST_F(DebugInfoTest, TheSizeWarningCountsDownAndF8EndsIt) {
  g_runState.debugInfoMode = 0;
  // This draw takes in the starting size, so the next one can notice the change to 2. The clock
  // counts microseconds, so each step of 1000 * 1000 is one second, and after three of them the
  // usual caption returns.
  DrawDebugInfo();
  window().SetSizeRate(2.0);
  DrawDebugInfo();
  EXPECT_NE(caption().find("[ 3 s ]"), std::string::npos) << caption();
  clock().Advance(1000 * 1000);
  DrawDebugInfo();
  EXPECT_NE(caption().find("[ 2 s ]"), std::string::npos) << caption();
  clock().Advance(1000 * 1000);
  DrawDebugInfo();
  EXPECT_NE(caption().find("[ 1 s ]"), std::string::npos) << caption();
  clock().Advance(1000 * 1000);
  DrawDebugInfo();
  EXPECT_NE(caption().find("F4:Change Display"), std::string::npos) << caption();

  window().SetSizeRate(3.0);
  DrawDebugInfo();
  EXPECT_NE(caption().find("[ 3 s ]"), std::string::npos);
  // No time passes here, so it is the change of mode and not the countdown that ends the warning.
  g_runState.debugInfoMode = NextDebugInfoMode(g_runState.debugInfoMode);  // F8
  DrawDebugInfo();
  EXPECT_EQ(caption().rfind("[ScreenFPS", 0), 0u) << caption();
}

}  // namespace
