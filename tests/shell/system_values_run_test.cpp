// System values that other parts of the program keep, read and written by a
// game's own events in whole runs: whether the main interpreter runs a list,
// the call chain of the running event, the state of a text-input field, the
// pad's name and the window's client size kept in "Vizu.ini".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "data/basic_settings.h"
#include "runtime/program_folder.h"
#include "runtime/vizu_ini.h"
#include "scene_game_fixture.h"

namespace {

using namespace scene_game;

constexpr int32_t SYSTEM_VALUE = 9'000'000;
constexpr int32_t SYSTEM_STRING = 9'900'000;
constexpr int32_t STRING = 3'000'000;
constexpr int32_t COMMON_CALL = 500'000;
constexpr int32_t COPY = 0;  // the string command's plain assignment

// Normal variable `n` := the value behind `address`.
EventScript& Read(EventScript& script, int32_t n, int32_t address) {
  return SetVariable(script, Normal(n), address, 0, VariableFlags(SET, PLUS));
}
// String variable `n` := string system value `value`.
EventScript& ReadText(EventScript& script, int32_t n, int32_t value) {
  return SetString(script, STRING + n, StringFlags(1, COPY), "", SYSTEM_STRING + value);
}
std::string Text(int32_t n) { return g_variables.GetString(STRING + n); }

class SystemValuesRunTest : public EventCommandsRunTest {};

// A parallel event reads value 13 while the auto-start scene holds the main
// interpreter, and again once the scene is over.
TEST_F(SystemValuesRunTest, AnEventSeesWhetherTheMainInterpreterRuns) {
  EventScript scene;
  scene.Wait(30);
  EventScript watcher;
  watcher.Wait(5);
  Read(watcher, 2, SYSTEM_VALUE + 13);
  watcher.Wait(60);
  Read(watcher, 3, SYSTEM_VALUE + 13);
  watcher.Wait(1000);
  WriteScene(scene.Build(), {OnePageEvent(1, "Watcher", 5, 3, "", TRIGGER_PARALLEL, watcher.Build())});
  RunCleanly(100);
  EXPECT_EQ(Value(2), 1) << "during the scene";
  EXPECT_EQ(Value(3), 0) << "after it";
}

// The scene calls common event 0, which calls common event 1, which reads
// the chain: from the reader up to the scene, one entry a line (a called
// common event keeps its caller's event number; the string variable keeps
// the line ends as line feeds).
TEST_F(SystemValuesRunTest, TheChainTextOfACallTwoDeep) {
  CommonEvent outer, inner;
  outer.commands = EventScript().Call(COMMON_CALL + 1).Build();
  EventScript reader;
  ReadText(reader, 1, 55);
  inner.commands = reader.Build();
  WriteScene(EventScript().Call(COMMON_CALL + 0).Build(), {}, {outer, inner});
  RunCleanly(10);
  EXPECT_EQ(Text(1), "Ev0 Common1 line0 <- \nEv0 Common0 line0 <- \nEv0  line0");
}

// --- A text-input field: value 39 is 1 while it is open (a parallel event
// reads it then), 0 once confirmed and -1 once cancelled.
struct FieldCase {
  const char* name;
  const char* keys;
  int32_t after;
  const char* typed;
};

class TextFieldRunTest : public SystemValuesRunTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(TextFieldRunTest, TheGameTellsAConfirmedFieldFromACancelledOne) {
  constexpr int32_t CANCELLABLE = 0x1000, LONGEST = 20;
  EventScript scene;
  SetString(scene, STRING + 2, StringFlags(3, COPY, CANCELLABLE), "", LONGEST);
  Read(scene, 5, SYSTEM_VALUE + 39);
  Mark(scene, 1);
  EventScript watcher;
  watcher.Wait(20);
  Read(watcher, 6, SYSTEM_VALUE + 39);
  watcher.Wait(1000);
  WriteScene(scene.Build(), {OnePageEvent(1, "Watcher", 5, 3, "", TRIGGER_PARALLEL, watcher.Build())});
  Keys(GetParam().keys);
  RunCleanly(80);
  EXPECT_EQ(Value(1), 1) << "the scene went on";
  EXPECT_EQ(Value(6), 1) << "open";
  EXPECT_EQ(Value(5), GetParam().after);
  EXPECT_EQ(Text(2), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(Endings, TextFieldRunTest,
                         ::testing::Values(FieldCase{"Confirmed", "30 text Hi\n40 key press Return\n", 0, "Hi"},
                                           FieldCase{"Cancelled", "30 text Hi\n40 key press Escape\n", -1, ""}),
                         [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// String 70 is the name the device gives, string 71 its type.
TEST_F(SystemValuesRunTest, ThePadsNameComesFromTheKit) {
  EventScript scene;
  scene.Wait(5);
  ReadText(scene, 3, 70);
  ReadText(scene, 4, 71);
  WriteScene(scene.Build());
  Keys("0 pad connect XBOX_360 Arcade Stick\n");
  RunCleanly(20);
  EXPECT_EQ(Text(3), "Arcade Stick");
  EXPECT_EQ(Text(4), "XBOX_360");
}

// The client size the game sets is what it reads back, and "Vizu.ini" keeps
// it for the next start.
TEST_F(SystemValuesRunTest, TheClientSizeIsKeptAndReadBackFromTheSettingsFile) {
  EventScript scene;
  SetVariable(scene, SYSTEM_VALUE + 71, 400, 0, VariableFlags(SET, PLUS));
  SetVariable(scene, SYSTEM_VALUE + 72, 300, 0, VariableFlags(SET, PLUS));
  Read(scene, 8, SYSTEM_VALUE + 71);
  Read(scene, 9, SYSTEM_VALUE + 72);
  WriteScene(scene.Build());
  RunCleanly(10);
  EXPECT_EQ(Value(8), 400);
  EXPECT_EQ(Value(9), 300);
  std::ifstream file(game() / "Vizu.ini", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("ClientWidth=400\r\nClientHeight=300\r\n"), std::string::npos) << text.str();
  ResetVizuIniSettings();
  SetProgramFolder(game().string() + "/");
  int32_t start = 0, softMode = 0, windowMode = 0, seAndBgm = 0, frameSkip = 0;
  ReadVizuIni(start, softMode, windowMode, seAndBgm, frameSkip);
  EXPECT_EQ(g_clientWidth, 400);
  EXPECT_EQ(g_clientHeight, 300);
}

// The client size kept in "Vizu.ini" is in game pixels: at start it is
// multiplied by the screen's scale (2 for a 320 x 240 game), and value 71
// reads it back as kept. With no height kept the window keeps the screen's.
struct KeptClientCase {
  const char* name;
  int16_t screenWidth, screenHeight;
  int clientWidth, clientHeight;
};

void PrintTo(const KeptClientCase& row, std::ostream* out) { *out << row.name; }

class KeptClientSizeRunTest : public SystemValuesRunTest, public ::testing::WithParamInterface<KeptClientCase> {};

TEST_P(KeptClientSizeRunTest, IsMultipliedByTheScreenScaleAtStart) {
  const KeptClientCase& row = GetParam();
  EventScript scene;
  Read(scene, 8, SYSTEM_VALUE + 71);
  Read(scene, 9, SYSTEM_VALUE + 72);
  WriteScene(scene.Build());
  VizuBasicSettings settings = DemoBasicSettings();
  // The size as it stands (not 20 x 15 tiles), so the tiles stay the demo's.
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = 1;
  settings.shortSettings[SHORT_SCREEN_WIDTH] = row.screenWidth;
  settings.shortSettings[SHORT_SCREEN_HEIGHT] = row.screenHeight;
  WriteSettings(settings);
  folder().Write("Vizu.ini", "[DEFAULT]\r\nStart=0\r\nWindowModeFlag=1\r\nClientWidth=400\r\n");
  RunCleanly(10);
  int width = 0, height = 0;
  window().ClientSize(width, height);
  EXPECT_EQ(width, row.clientWidth);
  EXPECT_EQ(height, row.clientHeight);
  EXPECT_EQ(Value(8), 400);
  EXPECT_EQ(Value(9), row.screenHeight) << "the screen's height in game pixels";
}

INSTANTIATE_TEST_SUITE_P(Scales, KeptClientSizeRunTest,
                         ::testing::Values(KeptClientCase{"Scale1", 640, 480, 400, 480},
                                           KeptClientCase{"Scale2", 320, 240, 800, 480}),
                         [](const ::testing::TestParamInfo<KeptClientCase>& info) { return std::string(info.param.name); });

}  // namespace
