// The key-input command's reading of one device: each case feeds frames of
// input through the poll before the command and after it, then looks at
// what the command wrote into its variable and whether it still waits.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter/hat_digits.h"
#include "interpreter_fixture.h"
#include "platform/input/scan_codes.h"
#include "state/stick_geometry.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace interpreter_testing {
namespace {

constexpr int32_t NO_WRITE = -555;  // what the variable holds before the command
constexpr int32_t WAIT = 0x80;
constexpr int32_t KEY_CODE_FOLLOWS = 0x1000;

struct Touch {
  int id, x, y;
};

// One frame of input as the kit reports it.
struct Frame {
  std::vector<int> keys;
  int padFlags = 0;
  int hat = -1;
  int stickX = 0, stickY = 0;
  int mouseX = 0;
  std::vector<Touch> touches;
  int times = 1;  // the same frame this many times
};

platform::InputSnapshot SnapshotOf(const Frame& frame) {
  platform::InputSnapshot snapshot;
  for (int key : frame.keys) snapshot.keys[static_cast<size_t>(key)] = 1;
  snapshot.pad.type = frame.padFlags != 0 || frame.hat != -1 || frame.stickX != 0 || frame.stickY != 0
                          ? platform::PadType::Other
                          : platform::PadType::None;
  snapshot.pad.flags = frame.padFlags;
  snapshot.pad.direct.pov[0] = frame.hat;
  snapshot.pad.direct.x = frame.stickX;
  snapshot.pad.direct.y = frame.stickY;
  snapshot.mouseX = frame.mouseX;
  for (const Touch& touch : frame.touches)
    snapshot.touches[static_cast<size_t>(snapshot.touchCount++)] = {touch.id, touch.x, touch.y};
  return snapshot;
}

int32_t Flags(int32_t device, int32_t subKind, int32_t bits = 0) { return device << 8 | subKind | bits; }

struct PollCase {
  const char* name;
  int32_t flags;
  std::vector<Frame> before;  // polled before the command runs
  std::vector<Frame> after;   // each polled, then one frame of the interpreter
  int32_t expected;           // the variable afterwards, NO_WRITE when untouched
  bool stillWaiting = false;
  int32_t keyCode = 0;  // with KEY_CODE_FOLLOWS
  int32_t repeat1 = 0, repeat2 = 0, textFieldState = 0;
};

using platform::scan::kDown;
using platform::scan::kUp;
using platform::scan::kX;
using platform::scan::kZ;

const Frame Z{{kZ}};
const Frame None{};

std::vector<PollCase> PollCases() {
  return {
      {"any key: the key held at the start is skipped", Flags(1, 0, WAIT), {Z}, {Z, Z}, NO_WRITE, true},
      {"any key: another key is taken", Flags(1, 0, WAIT), {Z}, {Frame{{kZ, kX}}}, 145},
      {"any key: the held key counts once pressed again", Flags(1, 0, WAIT), {Z}, {None, Z}, 144},
      {"a given key is taken while down", Flags(1, 0, WAIT | KEY_CODE_FOLLOWS), {Z, Z}, {Z}, 144, false, 144},
      {"a given key not down keeps the wait", Flags(1, 0, WAIT | KEY_CODE_FOLLOWS), {Z}, {Z}, NO_WRITE, true, 145},
      {"keyboard not waiting writes 0", Flags(1, 0), {None}, {}, 0},
      {"buttons come before directions", Flags(0, 1, 0x10 | 0x20), {Frame{{kX, kDown}}}, {}, 11},
      {"nothing held writes 0", Flags(0, 1, 0x10 | 0x20), {None}, {}, 0},
      {"button 1 held with the gate closed: no 4-way direction", Flags(0, 1, WAIT | 0x10), {Z, Z},
       {Frame{{kZ, kDown}}}, NO_WRITE, true, 0, 1},
      {"button 1 held with the gate closed: a new up is taken", Flags(0, 3, WAIT | 0x10), {Z, Z},
       {Frame{{kZ, kUp}}}, 8, false, 0, 1},
      {"button 1 held, no repeat switch: the direction is taken", Flags(0, 1, WAIT | 0x10), {Z, Z},
       {Frame{{kZ, kDown}}}, 2},
      {"button 1 repeats with system value 59", Flags(0, 0, WAIT | 0x10), {Z, Z}, {Frame{{kZ}, 0, -1, 0, 0, 0, {}, 40}},
       10, false, 0, 1},
      {"button 1 held without 59 never repeats", Flags(0, 0, WAIT | 0x10), {Z, Z},
       {Frame{{kZ}, 0, -1, 0, 0, 0, {}, 40}}, NO_WRITE, true},
      {"button 2 held with the gate of 60 closed", Flags(0, 1, WAIT | 0x20), {Frame{{kX}}, Frame{{kX}}},
       {Frame{{kX, kDown}}}, NO_WRITE, true, 0, 0, 1},
      {"up held from before: nothing until pressed again", Flags(0, 3, WAIT), {Frame{{kUp}}, Frame{{kUp}}},
       {Frame{{kUp}}, None, Frame{{kUp}}}, 8},
      {"pad button held at the start is skipped", Flags(2, 0, WAIT), {Frame{{}, 0x10}}, {Frame{{}, 0x10 | 0x20}},
       NO_WRITE, true},
      {"pad button pressed again is taken", Flags(2, 0, WAIT), {Frame{{}, 0x10}}, {None, Frame{{}, 0x10}}, 301},
      {"touch without a finger writes -1 and ends the wait", Flags(6, 1, WAIT), {None}, {None}, -1},
      {"touch x of a finger", Flags(6, 1), {Frame{{}, 0, -1, 0, 0, 0, {{5, 50, 30}}}}, {}, 25},
      {"touch x clamped to the screen", Flags(6, 1), {Frame{{}, 0, -1, 0, 0, 0, {{5, 9000, 30}}}}, {}, 320},
      {"touch id as its absolute value", Flags(6, 3), {Frame{{}, 0, -1, 0, 0, 0, {{-7, 50, 30}}}}, {}, 7},
      {"mouse x 0 keeps the wait", Flags(3, 1, WAIT), {None}, {None, None}, NO_WRITE, true},
      {"mouse x taken when not 0", Flags(3, 1, WAIT), {None}, {Frame{{}, 0, -1, 0, 0, 10}}, 5},
      {"stick angle fully left", Flags(4, 3), {Frame{{}, 0, -1, -1000, 0}}, {}, 1800},
      {"stick magnitude", Flags(4, 4), {Frame{{}, 0, -1, 707, 707}}, {}, 999},
      {"an open text field reads nothing", Flags(1, 0), {Z}, {}, NO_WRITE, false, 0, 0, 0, 1},
      {"an open text field holds the wait", Flags(1, 0, WAIT), {None}, {Z}, NO_WRITE, true, 0, 0, 0, 1},
      {"an unknown device writes 0", Flags(9, 0), {Z}, {}, 0},
  };
}

class KeyInputPollTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    g_input = Vizu_Input();
    ResetInputState();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 2;
  }
  void TearDown() override {
    g_input = Vizu_Input();
    ResetInputState();
    InterpreterTest::TearDown();
  }
  static void Poll(const Frame& frame) {
    for (int i = 0; i < frame.times; ++i) g_input.PollSnapshot(SnapshotOf(frame));
  }
};

TEST_F(KeyInputPollTest, EachDeviceAsTheFlagsAskIt) {
  for (const PollCase& c : PollCases()) {
    SCOPED_TRACE(c.name);
    g_input = Vizu_Input();
    ResetInputState();
    g_variables.SetSystemValue(59, c.repeat1);
    g_variables.SetSystemValue(60, c.repeat2);
    g_system.keyInputWait = c.textFieldState;  // system value 39, read-only for events
    g_variables.SetNumber(NORMAL, NO_WRITE);
    for (const Frame& frame : c.before) Poll(frame);
    EventScript script;
    script.Command(CMD_KEY_INPUT, {NORMAL, c.flags, c.keyCode});
    Vizu_Interpreter& run = Run(script.Wait(1).Build());
    Step(run);
    for (const Frame& frame : c.after) {
      for (int i = 0; i < frame.times && run.waitKeyInput; ++i) {
        g_input.PollSnapshot(SnapshotOf(frame));
        Step(run);
      }
    }
    EXPECT_EQ(g_variables.GetNumber(NORMAL), c.expected);
    EXPECT_EQ(run.waitKeyInput, c.stillWaiting);
  }
  g_system.keyInputWait = 0;
}

TEST_F(KeyInputPollTest, TheFrameThatEndsTheWaitRunsNoCommand) {
  EventScript script;
  script.Command(CMD_KEY_INPUT, {NORMAL, Flags(1, 0, WAIT)});
  script.Command(CMD_KEY_INPUT, {NORMAL + 1, Flags(1, 0)});
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);
  ASSERT_TRUE(run.waitKeyInput);
  g_input.PollSnapshot(SnapshotOf(Z));
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(NORMAL), 144);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 0) << "the next command waits for the next frame";
  EXPECT_EQ(run.line, 1);
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 144);
}

TEST_F(KeyInputPollTest, AShortRecordReadsItsMissingArgumentsAsZero) {
  EventScript script;
  script.Command(CMD_KEY_INPUT, {NORMAL});
  script.Command(CMD_KEY_INPUT, {});
  g_variables.SetNumber(NORMAL, NO_WRITE);
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(NORMAL), 0);
  EXPECT_FALSE(run.Running());
}

TEST(HatDigits, TheHatAtUpRightThroughEverySubKind) {
  // hat4 resolved the diagonal as up (0) or right (9000).
  const int32_t expected[9] = {0, 8, 9, 8, 0, 0, 6, 8, 6};
  for (int32_t subKind = 0; subKind <= 8; ++subKind) {
    const int32_t fourWay = subKind == 1 ? 0 : 9000;
    EXPECT_EQ(HatDigit(subKind, 4500, fourWay), expected[subKind]) << subKind;
  }
  EXPECT_EQ(HatDigit(1, 4500, 9000), 6);
  for (int32_t subKind = 1; subKind <= 8; ++subKind) EXPECT_EQ(HatDigit(subKind, -1, 0), 0);
  EXPECT_EQ(HatDigit(2, 4000, 0), 0) << "inexact values are no direction";
  EXPECT_EQ(HatDigit(4, 22500, 18000), 2);
  EXPECT_EQ(HatDigit(5, 22500, 18000), 4);
  EXPECT_EQ(HatDigit(7, 22500, 18000), 2) << "down wins the vertical reading";
  EXPECT_EQ(HatDigit(8, 4500, 0), 6);
}

TEST(StickGeometry, MatchesTheTableOfTheReferenceScript) {
  const std::string command = std::string("python3 ") + VIZU_INTERPRETER_TEST_DIR + "/stick_angles.py";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0);
  std::istringstream lines(output);
  int32_t x, y, angle, magnitude, count = 0;
  while (lines >> x >> y >> angle >> magnitude) {
    EXPECT_EQ(StickAngle(x, y), angle) << x << ", " << y;
    EXPECT_EQ(StickMagnitude(x, y), magnitude) << x << ", " << y;
    ++count;
  }
  EXPECT_GT(count, 200);
  EXPECT_EQ(StickAngle(-1000, 0), 1800);
  EXPECT_EQ(StickAngle(0, -1000), 2700);
  EXPECT_EQ(StickAngle(0, 0), 0);
  EXPECT_EQ(StickMagnitude(707, 707), 999);
}

}  // namespace
}  // namespace interpreter_testing
