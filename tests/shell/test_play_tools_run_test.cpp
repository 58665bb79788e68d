// The test-play tools in whole runs of the demo on the headless backend,
// driven by input scripts: the debug window and its log file, the
// screenshot key and its notice, and the keys outside a test play.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

#include "game_run_fixture.h"
#include "platform/backend/headless/input_script.h"
#include "runtime/error_log.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/screenshot.h"

namespace game_testing {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class TestPlayToolsRunTest : public GameRunTest {
 protected:
  void Script(const std::string& text) {
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(text, script, error)) << error;
    window().SetInputScript(std::move(script));
  }
  platform::HeadlessBackend& headless() { return static_cast<platform::HeadlessBackend&>(platform::TheKit().backend()); }
};

TEST_F(TestPlayToolsRunTest, F3OpensTheDebugWindowAndItsButtonSavesTheLog) {
  const platform::Rect& b = DEBUG_WINDOW_SAVE_BUTTON;
  const std::string click = " tool click " + std::to_string(b.x + 5) + " " + std::to_string(b.y + 5) + "\n";
  Script("5 key press F3\n"
         "150" + click +
         "151+200ms key press Return\n"
         "160" + click +
         "161+200ms key press Return\n");
  EXPECT_EQ(Run(180, {"Test_Of_Main"}), 0);
  EXPECT_EQ(headless().toolWindow().OpenCount(), 1);
  EXPECT_EQ(headless().toolWindow().LastFrame().width, DEBUG_WINDOW_WIDTH);
  ASSERT_EQ(headless().OpenedFiles().size(), 2u);
  // After each save the focus comes back to the debug window, then goes on
  // to the game window.
  EXPECT_EQ(window().Focuses(), (std::vector<std::string>{"tool", "game", "tool", "game"}));
  EXPECT_EQ(std::filesystem::path(headless().OpenedFiles()[0]), game() / "DebugLog.txt");

  const std::string saved = ReadAll(game() / "DebugLog.txt");
  // The second file holds the first save's notice.
  EXPECT_NE(saved.find("Saved the contents of the debug window to DebugLog.txt"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\n"), std::string::npos);
  for (size_t at = saved.find('\n'); at != std::string::npos; at = saved.find('\n', at + 1))
    EXPECT_EQ(saved[at - 1], '\r') << "a bare line feed at " << at;
}

// The desktop's opener cannot run: the log is saved, and the debug
// window's log says why it did not open and where the file is, in lines
// that the window shows whole.
TEST_F(TestPlayToolsRunTest, AnOpenThatFailsIsToldInTheLog) {
  headless().RefuseOpens("cannot start xdg-open: No such file or directory");
  const platform::Rect& b = DEBUG_WINDOW_SAVE_BUTTON;
  Script("5 key press F3\n"
         "150 tool click " + std::to_string(b.x + 5) + " " + std::to_string(b.y + 5) + "\n"
         "151+200ms key press Return\n");
  EXPECT_EQ(Run(180, {"Test_Of_Main"}), 0);
  EXPECT_TRUE(std::filesystem::exists(game() / "DebugLog.txt"));
  ASSERT_EQ(headless().OpenedFiles().size(), 1u);
  const std::string told =
      "Could not open " + (game() / "DebugLog.txt").string() + ": cannot start xdg-open: No such file or directory";
  // Line breaks take the place of spaces or come between two characters.
  const auto unbroken = [](const std::string& text) {
    std::string kept;
    for (const char c : text)
      if (c != ' ' && c != '\r' && c != '\n') kept += c;
    return kept;
  };
  EXPECT_NE(unbroken(g_errorLogText).find(unbroken(told)), std::string::npos) << g_errorLogText;
  // The note's lines, from its first to the one that ends it, each shown whole.
  const std::vector<std::string>& lines = DebugWindowLogBox().Lines();
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& line) { return line.starts_with("Could not open"); });
  ASSERT_NE(first, lines.end()) << g_errorLogText;
  std::string shown;
  for (auto line = first; line != lines.end() && unbroken(shown).size() < unbroken(told).size(); ++line) {
    EXPECT_LE(DebugWindowTextWidth(*line), LOG_BOX_LINE_WIDTH) << *line;
    shown += *line;
  }
  EXPECT_EQ(unbroken(shown), unbroken(told));
  EXPECT_GT(DebugWindowTextWidth(told), 2 * LOG_BOX_LINE_WIDTH) << "the note is wider than the box";
}

TEST_F(TestPlayToolsRunTest, ASaveThatCannotBeWrittenIsReportedAsAFailureOnly) {
  // A folder stands where the file would go.
  std::filesystem::create_directory(game() / "DebugLog.txt");
  const platform::Rect& b = DEBUG_WINDOW_SAVE_BUTTON;
  Script("5 key press F3\n"
         "150 tool click " + std::to_string(b.x + 5) + " " + std::to_string(b.y + 5) + "\n"
         "151+200ms key press Return\n");
  EXPECT_EQ(Run(180, {"Test_Of_Main"}), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find("Unable to write to DebugLog.txt"), std::string::npos) << boxes()[0].text;
  EXPECT_TRUE(headless().OpenedFiles().empty()) << "no file to open";
  EXPECT_EQ(g_errorLogText.find("Saved the contents"), std::string::npos) << g_errorLogText;
  EXPECT_EQ(ReadAll(game() / "Vizu_ErrorLog.txt").find("Saved the contents"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(game() / "DebugLog.txt"));
}

TEST_F(TestPlayToolsRunTest, ToolCloseClosesTheWindowAndTheGameRunsOn) {
  Script("5 key press F3\n"
         "10 tool close\n"
         "20 key press F3\n");
  EXPECT_EQ(Run(40, {"Test_Of_Main"}), 0);
  EXPECT_EQ(headless().toolWindow().OpenCount(), 2);
  EXPECT_EQ(window().PresentedFrames(), 40);
}

TEST_F(TestPlayToolsRunTest, OutsideATestPlayF3AndThePagesDoNothing) {
  Script("5 key press F3\n10 key press F7\n15 key press F9\n");
  EXPECT_EQ(Run(30), 0);
  EXPECT_EQ(headless().toolWindow().OpenCount(), 0);
  EXPECT_EQ(window().PresentedFrames(), 30);
}

TEST_F(TestPlayToolsRunTest, PauseTakesAScreenshotIntoTheGameFolderAndEnterDismissesTheNotice) {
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
  Script("30 key press Pause\n"
         "31+100ms key press Return\n");
  EXPECT_EQ(Run(60), 0);
  const std::filesystem::path shot = game() / "ScreenShot_2026_1214_06_01_02.png";
  ASSERT_TRUE(std::filesystem::exists(shot));
  const std::string bytes = ReadAll(shot);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_FALSE(std::filesystem::exists(game() / "ScreenShot_2026_1214_06_01_02_2.png"));
}

}  // namespace
}  // namespace game_testing
