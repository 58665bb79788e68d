// The demo's notebook in a whole run with the game's seam: "Party" picked
// from the notebook reads each hero's name and level from the user database
// by the type's, the entry's and the items' names, and joins them into one
// line that fits the window; "Journal" on a page whose file is a link (in
// another letter case) to a file outside the game folder is refused and
// copies nothing of it into the game folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "demo_strings.h"
#include "game_run_fixture.h"
#include "interpreter/vizu_interpreter.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "state/run_state.h"
#include "folder_fingerprint.h"
#include "temp_folder.h"

namespace {

using game_testing::DEMO_MENU_FRAME;
using game_testing::GameEventsRunTest;

constexpr int32_t STRING = 3'000'000;

class DemoStringsTest : public GameEventsRunTest {
 protected:
  void UseKeys(const std::string& keys) {
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(keys, script, error)) << error;
    window().SetInputScript(std::move(script));
  }
};

// The keys that pick the title menu's third row ("Notebook") and the
// notebook's second ("Journal"); `at` becomes the frame its first field
// takes keys.
std::string KeysIntoTheJournal(int& at) {
  at = DEMO_MENU_FRAME;
  std::string keys = std::to_string(at) + " key press Down\n" + std::to_string(at + 2) + " key press Down\n" +
                     std::to_string(at + 4) + " key press Z\n";
  at += 10;
  keys += std::to_string(at) + " key press Down\n" + std::to_string(at + 4) + " key press Z\n";
  at += 14;
  return keys;
}

TEST_F(DemoStringsTest, ThePartyLineReadsTheHeroesByNameAndFitsTheWindow) {
  // The title menu's third row, then the notebook's first.
  std::string keys;
  for (int frame : {DEMO_MENU_FRAME, DEMO_MENU_FRAME + 2}) keys += std::to_string(frame) + " key press Down\n";
  for (int frame : {DEMO_MENU_FRAME + 4, DEMO_MENU_FRAME + 14}) keys += std::to_string(frame) + " key press Z\n";
  UseKeys(keys);
  EXPECT_EQ(Run(DEMO_MENU_FRAME + 40), 0);
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;

  // Every hero, a slash between two of them and none after the last.
  std::string whole = "Party:";
  for (size_t hero = 0; hero < std::size(DEMO_HERO_NAMES); ++hero)
    whole += std::string(hero == 0 ? " " : " / ") + DEMO_HERO_NAMES[hero] + " Lv" +
             std::to_string(DEMO_HERO_LEVELS[hero]);
  ASSERT_LE(whole.size(), static_cast<size_t>(DEMO_PARTY_LINE_COLUMNS)) << "the whole party fits the window";
  EXPECT_EQ(g_variables.GetString(STRING + DEMO_PARTY_LINE_STRING), whole);
  EXPECT_EQ(g_variables.GetString(STRING + DEMO_HERO_NAME_STRING), DEMO_HERO_NAMES[std::size(DEMO_HERO_NAMES) - 1]);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << folder().Read("Vizu_ErrorLog.txt");
}

TEST_F(DemoStringsTest, AJournalPageLinkedOutsideInAnotherCaseIsRefused) {
  const std::string secret = "the user's own diary";
  testing_support::TempFolder outside;
  const std::filesystem::path diary = outside.Write("diary.txt", secret);
  std::filesystem::create_directories(game() / "Journal");
  std::filesystem::create_symlink(diary, game() / "Journal/DIARY.TXT");
  // The journal, then the page name and a line, each typed and confirmed,
  // and the message closed.
  int at = 0;
  std::string keys = KeysIntoTheJournal(at);
  for (const char* typed : {"diary", "A new line"}) {
    keys += std::to_string(at) + " text " + typed + "\n" + std::to_string(at + 4) + " key press Return\n";
    at += 12;
  }
  keys += std::to_string(at + 8) + " key press Z\n";
  UseKeys(keys);
  EXPECT_EQ(Run(at + 30), 0);

  EXPECT_EQ(g_variables.GetString(STRING + DEMO_PAGE_NAME_STRING), "diary") << "the page name was typed";
  EXPECT_EQ(outside.Read("diary.txt"), secret);
  EXPECT_EQ(testing_support::FilesHolding(game(), secret), std::vector<std::string>{});
  EXPECT_TRUE(std::filesystem::is_symlink(game() / "Journal/DIARY.TXT"));
  EXPECT_EQ(g_variables.GetString(STRING + DEMO_PAGE_TEXT_STRING).find(secret), std::string::npos);
}

// The journal picked with Z held the while a player's press lasts, and
// longer: the keyboard's repeats of Z while the page name's field is open
// type nothing, and the name typed after Z is let go is the page's.
class DemoJournalPickedWithZHeld : public DemoStringsTest, public ::testing::WithParamInterface<int> {};

TEST_P(DemoJournalPickedWithZHeld, TypesNothingIntoThePageName) {
  const int heldFrames = GetParam();
  int at = 0;
  std::string keys = KeysIntoTheJournal(at);
  // The journal's Z, pressed at `at - 10`, is held instead of tapped, and
  // repeats a "z" every frame it is down.
  const int pressed = at - 10;
  keys.erase(keys.rfind(std::to_string(pressed) + " key press Z"));
  keys += std::to_string(pressed) + " key down Z\n";
  for (int frame = pressed + 1; frame < pressed + heldFrames; ++frame) keys += std::to_string(frame) + " text z\n";
  keys += std::to_string(pressed + heldFrames) + " key up Z\n";
  at = std::max(at, pressed + heldFrames + 2);
  for (const char* typed : {"page", "A line"}) {
    keys += std::to_string(at) + " text " + typed + "\n" + std::to_string(at + 4) + " key press Return\n";
    at += 12;
  }
  UseKeys(keys);
  EXPECT_EQ(Run(at + 20), 0);

  EXPECT_EQ(g_variables.GetString(STRING + DEMO_PAGE_NAME_STRING), "page");
  EXPECT_EQ(g_variables.GetString(STRING + DEMO_JOURNAL_LINE_STRING), "A line");
  EXPECT_TRUE(std::filesystem::exists(game() / "Journal/page.txt"));
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
}

// About 100 ms, as a player presses; a second.
INSTANTIATE_TEST_SUITE_P(HeldFrames, DemoJournalPickedWithZHeld, ::testing::Values(6, 60));

// The journal as a new player meets it: Escape in either field leaves the
// journal for the notebook's menu and writes nothing, and a page name left
// empty is told and writes no hidden "Journal/.txt".
struct JournalLeave {
  const char* name;
  std::vector<std::string> typed;  // each line one frame's input, in turn
  bool toldNoName;
};

void PrintTo(const JournalLeave& c, std::ostream* out) { *out << c.name; }

class DemoJournalLeave : public DemoStringsTest, public ::testing::WithParamInterface<JournalLeave> {};

TEST_P(DemoJournalLeave, WritesNothingAndGoesBackToTheNotebook) {
  const JournalLeave& c = GetParam();
  int at = 0;
  std::string keys = KeysIntoTheJournal(at);
  for (const std::string& line : c.typed) {
    keys += std::to_string(at) + " " + line + "\n";
    at += 6;
  }
  UseKeys(keys);
  EXPECT_EQ(Run(at + 10), 0);
  const bool toldNoName = g_runState.messageText.find("A page needs a name") != std::string::npos;
  EXPECT_EQ(toldNoName, c.toldNoName) << g_runState.messageText;
  if (!c.toldNoName) {
    EXPECT_EQ(g_runState.choiceRows[1], "Journal") << "the notebook's menu is back";
  }
  EXPECT_EQ(g_runState.textInputActive, 0) << "the field was left";
  EXPECT_TRUE(g_runState.errorText.empty()) << g_runState.errorText;
  EXPECT_FALSE(std::filesystem::exists(game() / "Journal")) << "a page was written";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DemoJournalLeave,
    ::testing::Values(JournalLeave{"EscapeInThePageName", {"text pag", "key press Escape"}, false},
                      JournalLeave{"EscapeInTheLine", {"text page", "key press Return", "text a line",
                                                       "key press Escape"},
                                   false},
                      JournalLeave{"AnEmptyPageName", {"key press Return"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
