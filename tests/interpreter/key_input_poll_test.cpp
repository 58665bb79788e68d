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

// Drives the key-input command with made-up device frames: a Frame becomes an InputSnapshot,
// PollSnapshot feeds it to g_input, and an interpreter step lets the command read it. A table of
// PollCase rows covers the devices, with frames polled before the command deciding what counts as
// already held, and frames after it deciding whether the wait ends. Two further tests check the
// frame in which a wait ends and records with missing arguments. The remaining tests call the hat
// and stick helpers directly, without an interpreter. The sentinel here differs from the expected
// results, so a written 0 can be told from no write at all.
constexpr int32_t NO_WRITE = -555;  // what the variable holds before the command
constexpr int32_t WAIT = 0x80;
constexpr int32_t KEY_CODE_FOLLOWS = 0x1000;

struct Touch {
  int id, x, y;
};

// One frame of input as the kit reports it.
struct Frame {
  // Scan codes, used directly as indexes into the snapshot's key array.
  std::vector<int> keys;
  int padFlags = 0;
  // Hundredths of a degree clockwise from up, with -1 for a centred hat.
  int hat = -1;
  int stickX = 0, stickY = 0;
  int rightStickX = 0, rightStickY = 0;
  int mouseX = 0;
  std::vector<Touch> touches;
  int times = 1;  // the same frame this many times
};

Frame Keys(std::vector<int> keys, int times = 1) {
  Frame frame;
  frame.keys = std::move(keys);
  frame.times = times;
  return frame;
}
Frame PadButtons(int flags) {
  Frame frame;
  frame.padFlags = flags;
  return frame;
}
Frame Stick(int x, int y) {
  Frame frame;
  frame.stickX = x;
  frame.stickY = y;
  return frame;
}
// Both sticks, each with its own x and y.
Frame Sticks(int x, int y, int rightX, int rightY) {
  Frame frame = Stick(x, y);
  frame.rightStickX = rightX;
  frame.rightStickY = rightY;
  return frame;
}
Frame MouseAt(int x) {
  Frame frame;
  frame.mouseX = x;
  return frame;
}
Frame Finger(Touch touch) {
  Frame frame;
  frame.touches = {touch};
  return frame;
}

platform::InputSnapshot SnapshotOf(const Frame& frame) {
  platform::InputSnapshot snapshot;
  for (int key : frame.keys) snapshot.keys[static_cast<size_t>(key)] = 1;
  // A pad is reported only when the frame uses it, so a frame with all pad values at rest looks
  // like one with no pad connected.
  snapshot.pad.type = frame.padFlags != 0 || frame.hat != -1 || frame.stickX != 0 || frame.stickY != 0 ||
                              frame.rightStickX != 0 || frame.rightStickY != 0
                          ? platform::PadType::Other
                          : platform::PadType::None;
  snapshot.pad.flags = frame.padFlags;
  snapshot.pad.direct.pov[0] = frame.hat;
  snapshot.pad.direct.x = frame.stickX;
  snapshot.pad.direct.y = frame.stickY;
  // A pad of no known family has its right stick on the z and z-turn axes.
  snapshot.pad.direct.z = frame.rightStickX;
  snapshot.pad.direct.rz = frame.rightStickY;
  snapshot.mouseX = frame.mouseX;
  // The count is also the next free slot, so it grows with each finger copied.
  for (const Touch& touch : frame.touches)
    snapshot.touches[static_cast<size_t>(snapshot.touchCount++)] = {touch.id, touch.x, touch.y};
  return snapshot;
}

// Packs the command's second argument: device from bit 8, sub-kind in the low bits, switches on
// top. Flags(1, 0, WAIT) is 0x180, and adding KEY_CODE_FOLLOWS gives 0x1180. That switch lies
// above the device numbers used here, the highest being 9 (0x900).
int32_t Flags(int32_t device, int32_t subKind, int32_t bits = 0) { return device << 8 | subKind | bits; }

struct PollCase {
  PollCase(const char* caseName, int32_t caseFlags, std::vector<Frame> framesBefore, std::vector<Frame> framesAfter,
           int32_t value)
      : name(caseName), flags(caseFlags), before(std::move(framesBefore)), after(std::move(framesAfter)),
        expected(value) {}
  // Like the other setters, returns the case itself so that calls can be chained on a temporary
  // inside the table; the finished case is then copied into the vector.
  PollCase& StillWaiting() {
    stillWaiting = true;
    return *this;
  }
  PollCase& KeyCode(int32_t code) {
    keyCode = code;
    return *this;
  }
  // Sets system values 59 and 60, the repeat switches for button 1 and button 2.
  PollCase& Repeats(int32_t value59, int32_t value60) {
    repeat1 = value59;
    repeat2 = value60;
    return *this;
  }
  PollCase& TextFieldOpen() {
    textFieldState = 1;
    return *this;
  }

  // Not copied, so it must point to a string that outlives the case, such as a literal.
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

std::vector<PollCase> PollCases() {
  // Scan code 44, which the command reports as 144. X is 45 and gives 145.
  const Frame z = Keys({kZ});
  // Polling this releases whatever was down, which makes the next press a new one.
  const Frame none;
  // Results by device: buttons give 10 and 11, directions give keypad digits (2 down, 8 up), keys
  // give the scan code plus 100. While waiting for any key, Z held at the start is ignored but X
  // pressed beside it gives 145. The pad differs: with 0x10 still held, adding 0x20 does not end
  // the wait. A given key needs no new press. With value 59 set, a held button 1 blocks a new down
  // under sub-kind 1, yet a new up under sub-kind 3 gets through.
  return {
      PollCase("any key: the key held at the start is skipped", Flags(1, 0, WAIT), {z}, {z, z}, NO_WRITE)
          .StillWaiting(),
      PollCase("any key: another key is taken", Flags(1, 0, WAIT), {z}, {Keys({kZ, kX})}, 145),
      PollCase("any key: the held key counts once pressed again", Flags(1, 0, WAIT), {z}, {none, z}, 144),
      PollCase("a given key is taken while down", Flags(1, 0, WAIT | KEY_CODE_FOLLOWS), {z, z}, {z}, 144).KeyCode(144),
      PollCase("a given key not down keeps the wait", Flags(1, 0, WAIT | KEY_CODE_FOLLOWS), {z}, {z}, NO_WRITE)
          .KeyCode(145)
          .StillWaiting(),
      PollCase("keyboard not waiting writes 0", Flags(1, 0), {none}, {}, 0),
      PollCase("buttons come before directions", Flags(0, 1, 0x10 | 0x20), {Keys({kX, kDown})}, {}, 11),
      PollCase("nothing held writes 0", Flags(0, 1, 0x10 | 0x20), {none}, {}, 0),
      PollCase("button 1 held with the gate closed: no 4-way direction", Flags(0, 1, WAIT | 0x10), {z, z},
               {Keys({kZ, kDown})}, NO_WRITE)
          .Repeats(1, 0)
          .StillWaiting(),
      PollCase("button 1 held with the gate closed: a new up is taken", Flags(0, 3, WAIT | 0x10), {z, z},
               {Keys({kZ, kUp})}, 8)
          .Repeats(1, 0),
      PollCase("button 1 held, no repeat switch: the direction is taken", Flags(0, 1, WAIT | 0x10), {z, z},
               {Keys({kZ, kDown})}, 2),
      PollCase("button 1 repeats with system value 59", Flags(0, 0, WAIT | 0x10), {z, z}, {Keys({kZ}, 40)}, 10)
          .Repeats(1, 0),
      PollCase("button 1 held without 59 never repeats", Flags(0, 0, WAIT | 0x10), {z, z}, {Keys({kZ}, 40)}, NO_WRITE)
          .StillWaiting(),
      PollCase("button 2 held with the gate of 60 closed", Flags(0, 1, WAIT | 0x20), {Keys({kX}), Keys({kX})},
               {Keys({kX, kDown})}, NO_WRITE)
          .Repeats(0, 1)
          .StillWaiting(),
      PollCase("up held from before: nothing until pressed again", Flags(0, 3, WAIT), {Keys({kUp}), Keys({kUp})},
               {Keys({kUp}), none, Keys({kUp})}, 8),
      PollCase("pad button held at the start is skipped", Flags(2, 0, WAIT), {PadButtons(0x10)},
               {PadButtons(0x10 | 0x20)}, NO_WRITE)
          .StillWaiting(),
      PollCase("pad button pressed again is taken", Flags(2, 0, WAIT), {PadButtons(0x10)}, {none, PadButtons(0x10)},
               301),
      PollCase("touch without a finger writes -1 and ends the wait", Flags(6, 1, WAIT), {none}, {none}, -1),
      PollCase("touch x of a finger", Flags(6, 1), {Finger({5, 50, 30})}, {}, 25),
      PollCase("touch x clamped to the screen", Flags(6, 1), {Finger({5, 9000, 30})}, {}, 320),
      PollCase("touch id as its absolute value", Flags(6, 3), {Finger({-7, 50, 30})}, {}, 7),
      PollCase("mouse x 0 keeps the wait", Flags(3, 1, WAIT), {none}, {none, none}, NO_WRITE).StillWaiting(),
      PollCase("mouse x taken when not 0", Flags(3, 1, WAIT), {none}, {MouseAt(10)}, 5),
      PollCase("stick angle fully left", Flags(4, 3), {Stick(-1000, 0)}, {}, 1800),
      PollCase("stick magnitude", Flags(4, 4), {Stick(707, 707)}, {}, 999),
      PollCase("left stick y", Flags(4, 1), {Sticks(100, -200, 300, -400)}, {}, -200),
      PollCase("left stick x", Flags(4, 2), {Sticks(100, -200, 300, -400)}, {}, 100),
      PollCase("right stick y", Flags(4, 5), {Sticks(100, -200, 300, -400)}, {}, -400),
      PollCase("right stick x", Flags(4, 6), {Sticks(100, -200, 300, -400)}, {}, 300),
      PollCase("right stick angle fully left", Flags(4, 7), {Sticks(0, 1000, -1000, 0)}, {}, 1800),
      PollCase("right stick magnitude", Flags(4, 8), {Sticks(0, 0, 707, 707)}, {}, 999),
      PollCase("an open text field reads nothing", Flags(1, 0), {z}, {}, NO_WRITE).TextFieldOpen(),
      PollCase("an open text field holds the wait", Flags(1, 0, WAIT), {none}, {z}, NO_WRITE)
          .TextFieldOpen()
          .StillWaiting(),
      PollCase("an unknown device writes 0", Flags(9, 0), {z}, {}, 0),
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
    // Mouse and touch positions are divided by this: a finger at 50 reads 25, and one at 9000 is
    // held to 640 and reads 320.
    g_screenScale = 2;
  }
  void TearDown() override {
    g_input = Vizu_Input();
    ResetInputState();
    InterpreterTest::TearDown();
  }
  // Polls without stepping the interpreter, which is how input becomes already held before the
  // command starts.
  static void Poll(const Frame& frame) {
    for (int i = 0; i < frame.times; ++i) g_input.PollSnapshot(SnapshotOf(frame));
  }
};

TEST_F(KeyInputPollTest, EachDeviceAsTheFlagsAskIt) {
  for (const PollCase& c : PollCases()) {
    SCOPED_TRACE(c.name);
    // All cases share one test and its globals, so input, switches and the target variable are set
    // anew each time; hold times from one case would otherwise change the next.
    g_input = Vizu_Input();
    ResetInputState();
    g_variables.SetSystemValue(59, c.repeat1);
    g_variables.SetSystemValue(60, c.repeat2);
    g_system.keyInputWait = c.textFieldState;  // system value 39, read-only for events
    g_variables.SetNumber(NORMAL, NO_WRITE);
    for (const Frame& frame : c.before) Poll(frame);
    EventScript script;
    script.Command(CMD_KEY_INPUT, {NORMAL, c.flags, c.keyCode});
    // The Wait after the command keeps the list from ending in the same frame in which the input
    // is read.
    Vizu_Interpreter& run = Run(script.Wait(1).Build());
    Step(run);
    for (const Frame& frame : c.after) {
      // Stops as soon as the wait is over, so leftover frames cannot run the list further. The
      // case of Z held for 40 frames ends at the first repeat, and the same case without value 59
      // goes through all 40.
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
  // Nothing has been polled yet, so this command starts waiting with no key down. The second one
  // does not wait and would write at once if it were reached.
  script.Command(CMD_KEY_INPUT, {NORMAL, Flags(1, 0, WAIT)});
  script.Command(CMD_KEY_INPUT, {NORMAL + 1, Flags(1, 0)});
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);
  ASSERT_TRUE(run.waitKeyInput);
  g_input.PollSnapshot(SnapshotOf(Keys({platform::scan::kZ})));
  // Z ends the wait and the line moves to 1, but the step stops there. Had the next command run
  // too, its variable would hold 144 rather than 0.
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(NORMAL), 144);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 0) << "the next command waits for the next frame";
  EXPECT_EQ(run.line, 1);
  // No new poll is needed: Z is still down in g_input from the last one.
  Step(run);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 144);
}

TEST_F(KeyInputPollTest, AShortRecordReadsItsMissingArgumentsAsZero) {
  EventScript script;
  // Missing flags read as 0, meaning device 0, no direction, no button and no wait, so the command
  // writes 0 over NO_WRITE and goes on in the same frame.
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
    // Sub-kind 1 is the only one that should follow this value, so the others get right (9000).
    // Sub-kind 3 still answering 8 shows that it reads the raw hat at 4500.
    const int32_t fourWay = subKind == 1 ? 0 : 9000;
    EXPECT_EQ(HatDigit(subKind, 4500, fourWay), expected[subKind]) << subKind;
  }
  // The same diagonal resolved to right gives 6 where up gave 8.
  EXPECT_EQ(HatDigit(1, 4500, 9000), 6);
  for (int32_t subKind = 1; subKind <= 8; ++subKind) EXPECT_EQ(HatDigit(subKind, -1, 0), 0);
  EXPECT_EQ(HatDigit(2, 4000, 0), 0) << "inexact values are no direction";
  // 22500 is down-left: sub-kind 4 sees its down part, 5 its left part, and 7 picks between up and
  // down.
  EXPECT_EQ(HatDigit(4, 22500, 18000), 2);
  EXPECT_EQ(HatDigit(5, 22500, 18000), 4);
  EXPECT_EQ(HatDigit(7, 22500, 18000), 2) << "down wins the vertical reading";
  EXPECT_EQ(HatDigit(8, 4500, 0), 6);
}

TEST(StickGeometry, MatchesTheTableOfTheReferenceScript) {
  // Needs python3 on the search path. The directory comes from a macro set by the build.
  const std::string command = std::string("python3 ") + VIZU_INTERPRETER_TEST_DIR + "/stick_angles.py";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  // Reads to the end before pclose, so the script is never left blocked on a full pipe.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // A script that fails or cannot be started gives a nonzero status and stops the test before its
  // output is used.
  ASSERT_EQ(pclose(pipe), 0);
  std::istringstream lines(output);
  int32_t x, y, angle, magnitude, count = 0;
  while (lines >> x >> y >> angle >> magnitude) {
    EXPECT_EQ(StickAngle(x, y), angle) << x << ", " << y;
    EXPECT_EQ(StickMagnitude(x, y), magnitude) << x << ", " << y;
    ++count;
  }
  // The loop ends at the first line that does not parse, so empty or broken output would pass
  // unnoticed without a lower bound on the rows compared.
  EXPECT_GT(count, 200);
  // Angles are in tenths of a degree: full left is 180 degrees, y at -1000 is 270, and a centred
  // stick gives 0.
  EXPECT_EQ(StickAngle(-1000, 0), 1800);
  EXPECT_EQ(StickAngle(0, -1000), 2700);
  EXPECT_EQ(StickAngle(0, 0), 0);
  // The root of 707 * 707 * 2 is about 999.8, and the fraction is cut off rather than rounded up
  // to 1000.
  EXPECT_EQ(StickMagnitude(707, 707), 999);
}

}  // namespace
}  // namespace interpreter_testing
