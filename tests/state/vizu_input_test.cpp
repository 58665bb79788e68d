// Polling the input: directions with their winners and digits, the action
// buttons, key repeat, the pad's hat and stick, the mouse, the locks and the
// fakes, and the key-input searches.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/input_state.h"
#include "runtime/input_replay.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "shell_state_fixture.h"

namespace {

using shell_testing::ShellStateTest;

// These are scan codes, used as indexes into the snapshot's keys. Directions are read as digits
// laid out like a numeric keypad: 8 up, 2 down, 4 left, 6 right, the odd corners 7, 9, 1 and 3 for
// diagonals, and 0 for none.
constexpr int kUp = 200, kDown = 208, kLeft = 203, kRight = 205;

platform::InputSnapshot Keys(std::initializer_list<int> held) {
  platform::InputSnapshot snapshot;
  for (int scan : held) snapshot.keys[scan] = 1;
  return snapshot;
}

// Each poll works on the global input state, which remembers the poll before it. Presses, repeats
// and releases therefore come from the order of the Poll calls within a test, and the base fixture
// clears that memory between tests. The const view keeps the checks from changing the state.
class InputTest : public ShellStateTest {
 protected:
  void Poll(const platform::InputSnapshot& snapshot) { g_input.PollSnapshot(snapshot); }
  void Poll(std::initializer_list<int> held) { Poll(Keys(held)); }
  const Vizu_Input& in() const { return g_input; }
};

// A sequence of held keys, one poll each, and the 8-way and 4-way digits after the last.
struct DirectionCase {
  std::string name;
  std::vector<std::vector<int>> polls;
  int32_t dir8, dir4;
};

class DirectionTest : public InputTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionTest, Digits) {
  // The polls must run in order on one state: the result depends on which key came last, which a
  // single snapshot cannot tell.
  for (const std::vector<int>& held : GetParam().polls) {
    platform::InputSnapshot snapshot;
    for (int scan : held) snapshot.keys[scan] = 1;
    Poll(snapshot);
  }
  EXPECT_EQ(in().dir8, GetParam().dir8);
  EXPECT_EQ(in().dir4, GetParam().dir4);
}

// The eight-way digit joins the held axes, while the four-way digit names one of them, usually the
// newest: Left then Up gives 7 and 8, Up then Left gives 7 and 4. Of two opposite keys the newer
// wins. When the winning key is let go, the take-over is not by age: with Right, Up and Left
// pressed in turn, releasing Left gives 6 although Up is newer than Right.
INSTANTIATE_TEST_SUITE_P(
    Held, DirectionTest,
    ::testing::Values(DirectionCase{"Nothing", {{}}, 0, 0}, DirectionCase{"Up", {{kUp}}, 8, 8},
                      DirectionCase{"NumpadUp", {{72}}, 8, 8}, DirectionCase{"NumpadDown", {{80}}, 2, 2},
                      DirectionCase{"NumpadLeft", {{75}}, 4, 4}, DirectionCase{"NumpadRight", {{77}}, 6, 6},
                      DirectionCase{"NumpadUpThenLeft", {{72}, {72, 75}}, 7, 4},
                      DirectionCase{"NumpadUpThenRight", {{72}, {72, 77}}, 9, 6},
                      DirectionCase{"NumpadDownThenLeft", {{80}, {80, 75}}, 1, 4},
                      DirectionCase{"NumpadRightThenDown", {{77}, {77, 80}}, 3, 2},
                      DirectionCase{"NumpadAndArrowTogether", {{75}, {75, kUp}}, 7, 8},
                      DirectionCase{"NumpadSevenIsNoDirectionKey", {{71}}, 0, 0},
                      DirectionCase{"DownPressedWhileUpHeld", {{kUp}, {kUp, kDown}}, 2, 2},
                      DirectionCase{"DownReleasedUpStillHeld", {{kUp}, {kUp, kDown}, {kUp}}, 8, 8},
                      DirectionCase{"LeftThenUp", {{kLeft}, {kLeft, kUp}}, 7, 8},
                      DirectionCase{"UpThenLeft", {{kUp}, {kUp, kLeft}}, 7, 4},
                      DirectionCase{"RightThenDown", {{kRight}, {kRight, kDown}}, 3, 2},
                      DirectionCase{"FourWayTakeOverAfterLeftIsRight", {{kRight}, {kRight, kUp}, {kRight, kUp, kLeft}, {kRight, kUp}}, 9, 6},
                      DirectionCase{"FourWayTakeOverAfterUpIsDownFirst", {{kLeft}, {kLeft, kDown}, {kLeft, kDown, kUp}, {kLeft, kDown}}, 1, 2}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) { return info.param.name; });

TEST_F(InputTest, NewPressesAndChanges) {
  Poll({kUp});
  EXPECT_EQ(in().dirPressedDigit, 8);
  EXPECT_EQ(in().dir8Changed, 8);
  EXPECT_EQ(in().dirVertPressed, 8);
  // Holding the same key is no new press, so all three values fall back to 0 on the second poll.
  Poll({kUp});
  EXPECT_EQ(in().dirPressedDigit, 0);
  EXPECT_EQ(in().dir8Changed, 0);
  EXPECT_EQ(in().dirVertPressed, 0);
  // Only Right is new, so the pressed digit is 6, but the combined direction has changed to
  // up-right, which is 9.
  Poll({kUp, kRight});
  EXPECT_EQ(in().dirPressedDigit, 6);
  EXPECT_EQ(in().dir8Changed, 9);
  EXPECT_EQ(in().dirHorzPressed, 6);
}

TEST_F(InputTest, HeldDirectionRepeatsAfterTheDelayAtTheInterval) {
  g_system.keyRepeatDelay = 20;
  g_system.keyRepeatInterval = 5;
  std::vector<int> repeatCounts;
  for (int poll = 0; poll <= 36; ++poll) {
    Poll({kLeft});
    // Poll 0 is the press itself and is left out, so the numbers collected count the polls since
    // the press. The first repeat comes after the delay, at 20, and the others follow every 5.
    if (poll > 0 && in().dir4Repeat == 4) repeatCounts.push_back(poll);
  }
  EXPECT_EQ(repeatCounts, (std::vector<int>{20, 25, 30, 35}));
}

TEST_F(InputTest, RepeatIsCountedInSixtiethsOfASecond) {
  // With a multiplier of 2 each frame stands for two sixtieths, so the delay of 20 becomes 10
  // frames and the interval of 5 becomes 2, rounded down. Frame 10 repeats, 11 does not, and 12
  // does.
  g_frameMultiplier = 2;
  EXPECT_TRUE(IsRepeatFrame(10, 20, 5));
  EXPECT_FALSE(IsRepeatFrame(11, 20, 5));
  EXPECT_TRUE(IsRepeatFrame(12, 20, 5));
  EXPECT_TRUE(IsRepeatFrame(1, 0, 0)) << "delay and interval are at least one frame";
}

// The keys and pad flags held in a single poll, and which of the four action buttons must then be
// down.
struct ButtonCase {
  std::string name;
  std::vector<int> keys;
  int padFlags;
  std::array<uint8_t, 4> down;
};

class ButtonTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, Down) {
  platform::InputSnapshot snapshot;
  for (int scan : GetParam().keys) snapshot.keys[scan] = 1;
  snapshot.pad.flags = GetParam().padFlags;
  Poll(snapshot);
  EXPECT_EQ(in().buttonDown, GetParam().down);
  // The second array is what the game acts on. With no replay playing it must match the live
  // buttons; PlaybackDrivesDirectionsAndButtonsFromTheRecord shows the two apart.
  EXPECT_EQ(in().buttonEff, GetParam().down);
}

// Several keys lead to one button, so each is tried alone. Pad flags start at 0x10 for the pad's
// first button, which makes 0x80 its fourth; that one is bound to no action, while 0x4000 presses
// the fourth action button.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ButtonTest,
    ::testing::Values(ButtonCase{"ConfiguredZ", {44}, 0, {1, 0, 0, 0}}, ButtonCase{"Enter", {28}, 0, {1, 0, 0, 0}},
                      ButtonCase{"Space", {57}, 0, {1, 0, 0, 0}}, ButtonCase{"NumpadEnter", {156}, 0, {1, 0, 0, 0}},
                      ButtonCase{"ConfiguredX", {45}, 0, {0, 1, 0, 0}}, ButtonCase{"Escape", {1}, 0, {0, 1, 0, 0}},
                      ButtonCase{"Insert", {210}, 0, {0, 1, 0, 0}}, ButtonCase{"Backspace", {14}, 0, {0, 1, 0, 0}},
                      ButtonCase{"ConfiguredC", {46}, 0, {0, 0, 1, 0}}, ButtonCase{"RightShift", {54}, 0, {0, 0, 1, 0}},
                      ButtonCase{"PadButton1", {}, 0x10, {1, 0, 0, 0}}, ButtonCase{"PadButton3", {}, 0x40, {0, 0, 1, 0}},
                      ButtonCase{"PadButton4Bit", {}, 0x4000, {0, 0, 0, 1}},
                      ButtonCase{"UnboundPadButton", {}, 0x80, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

// Each modifier key alone holds its own modifier and no other: either Ctrl,
// either Shift, either Alt, the three system keys, Enter, either Windows key.
TEST_F(InputTest, EachModifierKeyAloneHoldsItsModifier) {
  struct Case {
    int scan;
    std::string held;
  };
  for (const Case& c : {Case{29, "ctrl"}, Case{157, "ctrl"}, Case{42, "shift"}, Case{54, "shift"}, Case{56, "alt"},
                        Case{184, "alt"}, Case{183, "system"}, Case{70, "system"}, Case{197, "system"},
                        Case{28, "enter"}, Case{219, "windows"}, Case{220, "windows"}}) {
    // Each poll holds one key only, so the key of the case before is released and cannot leave its
    // modifier down.
    Poll({c.scan});
    // The names of all modifiers found down are joined with spaces. A key that sets two would give
    // something like "ctrl alt", so the comparison fails for an extra modifier as well as for a
    // missing one, and the message shows which.
    std::string held;
    for (const auto& [down, name] : {std::pair{in().ctrlDown, "ctrl"}, std::pair{in().shiftDown, "shift"},
                                     std::pair{in().altDown, "alt"}, std::pair{in().sysKeyDown, "system"},
                                     std::pair{in().enterDown, "enter"}, std::pair{in().winKeyDown, "windows"}}) {
      if (down != 0) held += held.empty() ? name : std::string(" ") + name;
    }
    EXPECT_EQ(held, c.held) << "scan code " << c.scan;
  }
}

TEST_F(InputTest, ButtonsPressedOnceAndCounted) {
  Poll({44});
  EXPECT_EQ(in().buttonPressed[0], 1);
  EXPECT_EQ(in().buttonEffPressed[0], 1);
  EXPECT_EQ(in().button1Frames, 1);
  // The press is reported for one poll only, while the frame count goes on from 1 to 2 and falls
  // to 0 on release.
  Poll({44});
  EXPECT_EQ(in().buttonPressed[0], 0);
  EXPECT_EQ(in().button1Frames, 2);
  Poll({});
  EXPECT_EQ(in().button1Frames, 0);
}

TEST_F(InputTest, LockedKeysStayRawAndFakedKeysCountOnce) {
  // A lock takes the key out of the filtered keys and the action buttons, but not out of the raw
  // ones.
  g_input.keyEnabled[44] = 0;
  Poll({44});
  EXPECT_EQ(in().rawKeys[44], 1);
  EXPECT_EQ(in().keys[44], 0);
  EXPECT_EQ(in().buttonDown[0], 0);
  g_input.simKeys[44] = 1;
  // Nothing is held in this poll and the lock is still closed, so the key can only come from the
  // fake. The poll uses the fake up, which is why the next one reads 0.
  Poll({});
  EXPECT_EQ(in().keys[44], 1) << "a faked key counts even when locked";
  Poll({});
  EXPECT_EQ(in().keys[44], 0) << "fakes last one poll";
}

TEST_F(InputTest, LockedDirectionsAndFakedButtons) {
  g_input.basicEnabled[ENABLE_UP] = 0;
  g_input.basicEnabled[ENABLE_BUTTON1] = 0;
  Poll({kUp, 44});
  EXPECT_EQ(in().dirDown[DIR_UP], 0);
  EXPECT_EQ(in().buttonDown[0], 0);
  g_input.simDir[DIR_UP] = 1;
  g_input.simButton[0] = 1;
  // Both locks stay closed and no key is held: faked directions and buttons are added after the
  // locks have been applied.
  Poll({});
  EXPECT_EQ(in().dir8, 8);
  EXPECT_EQ(in().buttonDown[0], 1);
}

TEST_F(InputTest, InactiveWindowReadsIdleButWindowsKeysStayRaw) {
  // Up, the key of button 1, the left Windows key and F2 are held, together with a pad button and
  // a mouse button. All but the Windows key must read as idle while the window is inactive.
  platform::InputSnapshot snapshot = Keys({kUp, 44, 219, 60});
  snapshot.windowActive = false;
  snapshot.pad.flags = 0x10;
  snapshot.mouseButtons[0] = 1;
  Poll(snapshot);
  EXPECT_EQ(in().dir8, 0);
  EXPECT_EQ(in().buttonDown[0], 0);
  EXPECT_EQ(in().padButtons, 0);
  EXPECT_EQ(in().mouseDown[0], 0);
  EXPECT_EQ(in().fkeyDown[FKEY_F2], 0);
  EXPECT_EQ(in().winKeyDown, 1);
}

TEST_F(InputTest, FunctionKeysInTheirOrderAndF10Release) {
  Poll({66, 67, 68});  // F8, F9, F10
  EXPECT_EQ(in().fkeyDown[FKEY_F8], 1);
  EXPECT_EQ(in().fkeyDown[FKEY_F9], 1);
  EXPECT_EQ(in().fkeyPressed[FKEY_F10], 1);
  // The release is seen by comparing with the poll before, so it lasts for one poll and is gone in
  // the next.
  Poll({});
  EXPECT_EQ(in().f10Released, 1);
  Poll({});
  EXPECT_EQ(in().f10Released, 0);
}

TEST_F(InputTest, MousePressStartsOnlyInsideButStaysHeldOutside) {
  platform::InputSnapshot outside;
  // The screen is 640 wide here, so 700 lies to the right of it.
  outside.mouseX = 700;
  outside.mouseY = 100;
  outside.mouseButtons[0] = 1;
  Poll(outside);
  EXPECT_EQ(in().mouseDown[0], 0);
  platform::InputSnapshot inside = outside;
  inside.mouseX = 100;
  // The button was already held outside, yet entering the screen counts as the press, because the
  // earlier poll did not accept it.
  Poll(inside);
  EXPECT_EQ(in().mousePressed[0], 1);
  Poll(outside);
  EXPECT_EQ(in().mouseDown[0], 1);
  EXPECT_EQ(in().mouseX, 640) << "the cursor is clamped to the screen";
  // The movement is taken from the clamped position: 640 - 100 is 540, where the unclamped 700
  // would give 600.
  EXPECT_EQ(in().mouseDX, 540);
}

// Left of the window or above it the cursor reads 0, as the game's screen
// begins there; the raw position keeps where it is.
TEST_F(InputTest, TheCursorLeftOfOrAboveTheWindowReadsZero) {
  platform::InputSnapshot snapshot;
  snapshot.mouseX = -30;
  snapshot.mouseY = -5;
  Poll(snapshot);
  EXPECT_EQ(in().mouseX, 0);
  EXPECT_EQ(in().mouseY, 0);
  EXPECT_EQ(in().mouseRawX, -30);
  EXPECT_EQ(in().mouseRawY, -5);
}

TEST_F(InputTest, ScaledScreenHalvesTheCursor) {
  g_screenScale = 2;
  platform::InputSnapshot snapshot;
  snapshot.mouseX = 641;
  snapshot.mouseY = 481;
  Poll(snapshot);
  // The division rounds down: 641 / 2 is 320 and 481 / 2 is 240. The raw position stays in window
  // pixels.
  EXPECT_EQ(in().mouseX, 320);
  EXPECT_EQ(in().mouseY, 240);
  EXPECT_EQ(in().mouseRawX, 641);
}

TEST_F(InputTest, WheelCountsOnlyAfterTwoActivePolls) {
  platform::InputSnapshot inactive;
  inactive.windowActive = false;
  // The inactive poll starts the wait. The two active polls after it still report no turning, and
  // the third is the first to pass the 3 on. Every snapshot carries the turn anew, so nothing is
  // saved up from the ignored ones.
  Poll(inactive);
  platform::InputSnapshot turned;
  turned.wheel = 3;
  Poll(turned);
  EXPECT_EQ(in().wheel, 0);
  Poll(turned);
  EXPECT_EQ(in().wheel, 0);
  Poll(turned);
  EXPECT_EQ(in().wheel, 3);
}

TEST_F(InputTest, StickSectorsOverlapOnTheDiagonals) {
  struct Case {
    int x, y;
    int32_t dir8;
  };
  // Negative y points up. On a diagonal both neighbouring directions are held, so (700, -700)
  // gives 9, while a small push such as (30, -30) counts as no direction.
  for (const Case& c : {Case{0, -1000, 8}, Case{1000, 0, 6}, Case{0, 1000, 2}, Case{-1000, 0, 4},
                        Case{700, -700, 9}, Case{-700, 700, 1}, Case{30, -30, 0}}) {
    // Each case starts from a new state, or the direction held in the case before would influence
    // which one wins.
    g_input = Vizu_Input();
    platform::InputSnapshot snapshot;
    snapshot.pad.direct.x = c.x;
    snapshot.pad.direct.y = c.y;
    Poll(snapshot);
    EXPECT_EQ(in().dir8, c.dir8) << c.x << "," << c.y;
  }
}

TEST_F(InputTest, HatDiagonalCountsAsTheNewerDirection) {
  struct Case {
    int before, diagonal, hat4;
  };
  // Hat positions are hundredths of a degree clockwise from up, so 4500 lies between up and right.
  // Coming from 0, up is already held and right is the newer, giving 9000; coming from 9000, the
  // same diagonal gives 0.
  for (const Case& c : {Case{0, 4500, 9000}, Case{9000, 4500, 0}, Case{9000, 13500, 18000}, Case{18000, 13500, 9000},
                        Case{27000, 31500, 0}, Case{0, 31500, 27000}, Case{18000, 22500, 27000}}) {
    g_input = Vizu_Input();
    platform::InputSnapshot snapshot;
    snapshot.pad.direct.pov[0] = c.before;
    Poll(snapshot);
    snapshot.pad.direct.pov[0] = c.diagonal;
    Poll(snapshot);
    EXPECT_EQ(in().hat4, c.hat4) << c.before << " then " << c.diagonal;
    // A value of -1 is the centred hat.
    snapshot.pad.direct.pov[0] = -1;
    Poll(snapshot);
    EXPECT_EQ(in().hat4, c.hat4) << "a centred hat keeps the last direction";
  }
}

TEST_F(InputTest, HatCountsOnlyOnceTrusted) {
  // A new state starts with the hat trusted, so the flag has to be cleared to reach this case.
  g_input.hatTrusted = 0;
  platform::InputSnapshot snapshot;
  snapshot.pad.direct.pov[0] = 9000;
  Poll(snapshot);
  EXPECT_EQ(in().dir8, 0) << "a hat never seen centred does not count";
  // Centring the hat once sets the trust, after which the same 9000 that was ignored before counts
  // as right.
  snapshot.pad.direct.pov[0] = -1;
  Poll(snapshot);
  snapshot.pad.direct.pov[0] = 9000;
  Poll(snapshot);
  EXPECT_EQ(in().dir8, 6);
}

TEST_F(InputTest, XInputTriggersAddPadBits) {
  platform::InputSnapshot snapshot;
  snapshot.pad.type = platform::PadType::Xbox360;
  snapshot.pad.xinput.leftTrigger = 255;
  // The right trigger stays one below the threshold of 10, so the two triggers show both outcomes
  // in one poll.
  snapshot.pad.xinput.rightTrigger = 9;
  Poll(snapshot);
  EXPECT_EQ(in().padButtons & PAD_BIT_BUTTON4, PAD_BIT_BUTTON4);
  EXPECT_EQ(in().padButtons & PAD_BIT_RIGHT_TRIGGER, 0);
  // The full pull of 255 is scaled to 1000, and its pad bit also presses the fourth action button.
  EXPECT_EQ(in().triggerL, 1000);
  EXPECT_EQ(in().buttonDown[3], 1);
}

// A trigger presses its button from the threshold, 10 of 255, on.
TEST_F(InputTest, XInputTriggersPressFromTheThreshold) {
  // The same pull goes to both triggers, so each is tested just below and exactly at the
  // threshold.
  for (const auto& [pull, pressed] : {std::pair{9, false}, std::pair{10, true}}) {
    platform::InputSnapshot snapshot;
    snapshot.pad.type = platform::PadType::Xbox360;
    snapshot.pad.xinput.leftTrigger = static_cast<uint8_t>(pull);
    snapshot.pad.xinput.rightTrigger = static_cast<uint8_t>(pull);
    Poll(snapshot);
    EXPECT_EQ((in().padButtons & PAD_BIT_BUTTON4) != 0, pressed) << pull;
    EXPECT_EQ((in().padButtons & PAD_BIT_RIGHT_TRIGGER) != 0, pressed) << pull;
  }
}

TEST_F(InputTest, PlaybackDrivesDirectionsAndButtonsFromTheRecord) {
  g_replay = Vizu_Replay();
  // The recorded frame holds up and button 1.
  g_replay.RecordFrame(ReplayMask(true, false, false, false, true, false, false, false));
  // The run still being collected has to be closed before playback, or the frame would not yet be
  // in the lists that playback reads.
  g_replay.FlushRun();
  g_replayPlaying = 1;
  // The live keys, Down and Esc, differ from the record on purpose, so each check shows its
  // source. The direction and buttonEff follow the record, buttonDown still sees Esc as button 2,
  // and the Esc flag itself stays 0.
  Poll({kDown, 1});
  EXPECT_EQ(in().dir8, 8);
  EXPECT_EQ(in().buttonEff[0], 1);
  EXPECT_EQ(in().buttonDown[1], 1) << "live button 2 is still read, to stop the playback";
  EXPECT_EQ(in().escDown, 0);
}

TEST_F(InputTest, LiveInputIsRecordedForReplay) {
  // Entries are checked from this index on, so the test does not depend on the list being empty at
  // the start.
  const size_t before = g_replay.codes.size();
  Poll({kUp, 44});
  // The idle poll differs from the one before and so ends its run; FlushRun then closes the idle
  // run. That gives at least two new entries, with the held keys in the first.
  Poll({});
  g_replay.FlushRun();
  ASSERT_GE(g_replay.codes.size(), before + 2);
  EXPECT_EQ(g_replay.codes[before], 1);
  EXPECT_EQ(g_replay.values[before], ReplayMask(true, false, false, false, true, false, false, false));
}

TEST_F(InputTest, KeyboardSearchSkipsReservedAndRememberedKeys) {
  Poll({28, 44});  // Enter is never found
  int32_t last = 0;
  // Enter, code 28, comes before 44 in the scan but is passed over, so 44 is found as 144. A last
  // argument other than 0 asks for that one key: 144 is held and 145 is not.
  EXPECT_EQ(QueryKeyboardKey(false, false, last, 0), 144);
  EXPECT_EQ(QueryKeyboardKey(false, false, last, 144), 144);
  EXPECT_EQ(QueryKeyboardKey(false, false, last, 145), 0);
  Poll({44});
  // The second flag asks for new presses only, and 44 was already held in the poll before.
  EXPECT_EQ(QueryKeyboardKey(false, true, last, 0), 0) << "held since the last poll";
}

// The search for any key scans codes 2 to 146: each end, held alone, is
// found as its code plus 100; the codes either side of the scan (Esc is
// code 1) are not, nor the keys it passes over (Backspace, the Shift keys,
// Space, Caps Lock, Kana; Enter in the test above).
struct KeyScanCase {
  const char* name;
  int scanCode;
  int32_t found;
};

// Googletest calls this to print a parameter. Without it the struct would be shown as raw bytes,
// including a pointer that can change from run to run.
void PrintTo(const KeyScanCase& row, std::ostream* out) { *out << row.name; }

class KeyScanTest : public InputTest, public ::testing::WithParamInterface<KeyScanCase> {};

TEST_P(KeyScanTest, AnyKeyFindsTheHeldKey) {
  Poll({GetParam().scanCode});
  // Nothing is remembered yet, so a result of 0 can only mean that the search did not find the
  // held key.
  int32_t last = 0;
  EXPECT_EQ(QueryKeyboardKey(false, false, last, 0), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Ends, KeyScanTest,
                         ::testing::Values(KeyScanCase{"FirstScanned", 2, 102}, KeyScanCase{"LastScanned", 146, 246},
                                           KeyScanCase{"BelowTheScan", 1, 0}, KeyScanCase{"AboveTheScan", 147, 0},
                                           KeyScanCase{"Backspace", 14, 0}, KeyScanCase{"LeftShift", 42, 0},
                                           KeyScanCase{"RightShift", 54, 0}, KeyScanCase{"Space", 57, 0},
                                           KeyScanCase{"CapsLock", 58, 0}, KeyScanCase{"Kana", 112, 0}),
                         [](const ::testing::TestParamInfo<KeyScanCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, PadSearchFindsTheFirstButton) {
  platform::InputSnapshot snapshot;
  // Counting from 0x10, these are the pad's second and fourth buttons, found as 302 and 304.
  snapshot.pad.flags = 0x20 | 0x80;
  Poll(snapshot);
  int32_t last = 0;
  EXPECT_EQ(QueryPadButton(false, false, last, 0), 302);
  EXPECT_EQ(QueryPadButton(false, false, last, 304), 304);
  // Code 316 lies behind the fifteen buttons and must give 0.
  EXPECT_EQ(QueryPadButton(false, false, last, 316), 0);
  // With the first flag set, the found button is remembered between calls. The next call with the
  // same arguments gives 0, and does not go on to 304 although that button is held too.
  EXPECT_EQ(QueryPadButton(true, false, last, 0), 302);
  EXPECT_EQ(QueryPadButton(true, false, last, 0), 0) << "the remembered button is not found again";
}

// The first and the last of the fifteen buttons, each held alone, is read
// by its own code and by the search.
TEST_F(InputTest, PadButtonsOneAndFifteenAreReadByTheirCodes) {
  for (const int32_t button : {1, 15}) {
    SCOPED_TRACE("button " + std::to_string(button));
    platform::InputSnapshot snapshot;
    // Button 1 is the bit 0x10 and button 15 is 0x10 shifted by 14, which is 0x40000.
    snapshot.pad.flags = 0x10u << (button - 1);
    Poll(snapshot);
    int32_t last = 0;
    EXPECT_EQ(QueryPadButton(false, false, last, 300 + button), 300 + button);
    EXPECT_EQ(QueryPadButton(false, false, last, 0), 300 + button);
    // Asking for the button at the other end must give 0, so a code is not answered just because
    // some button is held.
    EXPECT_EQ(QueryPadButton(false, false, last, button == 1 ? 315 : 301), 0);
  }
}

TEST_F(InputTest, ResetOpensEveryLock) {
  // Each value is moved away from its open or unset state first, so the checks show the work of
  // the reset.
  g_input.keyEnabled[5] = 0;
  g_input.basicEnabled[2] = 0;
  g_input.mouseEnabled = 0;
  g_input.hatTrusted = 0;
  g_input.simMouseX = 5;
  ResetInputState();
  EXPECT_EQ(in().keyEnabled[5], 1);
  EXPECT_EQ(in().basicEnabled[2], 1);
  EXPECT_EQ(in().mouseEnabled, 1);
  EXPECT_EQ(in().hatTrusted, 1);
  EXPECT_EQ(in().simMouseX, NOT_FAKED);
  // No hat direction has been seen since the reset, and -1 says so; 0 would mean up.
  EXPECT_EQ(in().hat4, -1);
}

}  // namespace
