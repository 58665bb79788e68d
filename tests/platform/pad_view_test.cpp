/*
 * Checks how one raw pad state becomes the several forms a game reads: direction and button flags,
 * a DirectInput-like record, and XInput values. Tests start from a pad of a given type, press
 * buttons or move axes on it, and pass it to BuildPadView with a dead zone given as a fraction of
 * full travel. Expected flags are compared as whole values, so an extra flag fails a test just as
 * a missing one does. Several cases differ only in pad type, because numbering and axis placement
 * depend on the family.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/input/pad.h"

namespace platform {
namespace {

// Sets nothing but the type; buttons and axes keep PadRaw's defaults, which the tests count on
// being at rest.
PadRaw Pad(PadType type) {
  PadRaw raw;
  raw.type = type;
  return raw;
}

void Press(PadRaw& raw, PadButton b) { raw.buttons[static_cast<int>(b)] = true; }
// Takes raw axis units: sticks run from -32768 to 32767 with up negative, triggers from 0 at rest
// to 32767.
void Move(PadRaw& raw, PadAxis a, int v) { raw.axes[static_cast<int>(a)] = v; }

// Which pad button number each family gives its face buttons and triggers.
struct LayoutCase {
  const char* name;
  PadType type;
  PadButton button;
  // Counted from 1, so button 1 is byte 0 of the record.
  int number;
};

class PadButtonNumbers : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PadButtonNumbers, ButtonSetsItsFlagAndRecordByte) {
  const LayoutCase& c = GetParam();
  PadRaw raw = Pad(c.type);
  Press(raw, c.button);
  const PadView view = BuildPadView(raw, 0.35);
  EXPECT_EQ(view.flags, PadFlagOfButton(c.number));
  EXPECT_EQ(view.direct.buttons[c.number - 1], 1);
}

// The same position can have different numbers: South is 1 on Xbox and Switch pads but 2 on
// PlayStation ones, where West takes 1. Start is 8 on Xbox and 10 on a DualShock 4.
INSTANTIATE_TEST_SUITE_P(
    Families, PadButtonNumbers,
    ::testing::Values(LayoutCase{"XboxA", PadType::XboxOne, PadButton::South, 1},
                      LayoutCase{"XboxB", PadType::Xbox360, PadButton::East, 2},
                      LayoutCase{"XboxBack", PadType::XboxOne, PadButton::Back, 7},
                      LayoutCase{"XboxStart", PadType::XboxOne, PadButton::Start, 8},
                      LayoutCase{"XboxRightStick", PadType::XboxOne, PadButton::RightStick, 10},
                      LayoutCase{"PsSquare", PadType::DualShock4, PadButton::West, 1},
                      LayoutCase{"PsCross", PadType::DualSense, PadButton::South, 2},
                      LayoutCase{"PsOptions", PadType::DualShock4, PadButton::Start, 10},
                      LayoutCase{"SwitchB", PadType::SwitchPro, PadButton::South, 1},
                      LayoutCase{"SwitchHome", PadType::SwitchPro, PadButton::Guide, 13},
                      LayoutCase{"OtherNorth", PadType::Other, PadButton::North, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PadView, NoPadGivesAnIdleCentredRecord) {
  const PadView view = BuildPadView(PadRaw(), 0.35);
  EXPECT_EQ(view.flags, 0);
  // -1 is the centred hat; 0 would mean up.
  EXPECT_EQ(view.direct.pov[0], -1);
  EXPECT_EQ(PadTypeName(view.type), "");
}

TEST(PadView, StickSetsDirectionsOnlyBeyondTheDeadZone) {
  PadRaw raw = Pad(PadType::XboxOne);
  Move(raw, PadAxis::LeftX, 10000);   // about 30% right
  Move(raw, PadAxis::LeftY, -20000);  // about 61% up
  // 10000 of 32767 is 0.305, inside a dead zone of 0.35 but outside one of 0.15, so Right appears
  // only in the second view. Up, at 0.61, passes both.
  EXPECT_EQ(BuildPadView(raw, 0.35).flags, kPadFlagUp);
  EXPECT_EQ(BuildPadView(raw, 0.15).flags, kPadFlagUp | kPadFlagRight);
  const PadView view = BuildPadView(raw, 0.15);
  // The record scales a stick to -1000..1000: 10000 * 1000 / 32767 is 305.2, kept as 305.
  EXPECT_EQ(view.direct.x, 305);
  EXPECT_EQ(view.direct.y, -610);
  // The result is -1 - (-20000) = 19999, not 20000. Inverting this way maps -32768 to 32767, where
  // plain negation would leave the signed 16-bit range.
  EXPECT_EQ(view.xinput.thumbLY, 19999);  // XInput counts up as positive
}

TEST(PadView, CrossGivesDirectionsAndTheHatAngle) {
  struct Case {
    bool up, down, left, right;
    // The hat angle is in hundredths of a degree, clockwise from up: up and right together give
    // 4500. Flags still report both of two opposite directions, while the hat drops the pair and
    // follows what remains, so up, down and right give 9000.
    int flags, pov;
  } cases[] = {
      {true, false, false, false, kPadFlagUp, 0},
      {true, false, false, true, kPadFlagUp | kPadFlagRight, 4500},
      {false, true, false, false, kPadFlagDown, 18000},
      {false, true, true, false, kPadFlagDown | kPadFlagLeft, 22500},
      {false, false, true, false, kPadFlagLeft, 27000},
      {true, false, true, false, kPadFlagUp | kPadFlagLeft, 31500},
      {false, false, false, false, 0, -1},
      // Opposite directions at once (a worn cross) cancel out on the hat.
      {true, true, false, false, kPadFlagUp | kPadFlagDown, -1},
      {true, true, false, true, kPadFlagUp | kPadFlagDown | kPadFlagRight, 9000},
      {false, false, true, true, kPadFlagLeft | kPadFlagRight, -1},
  };
  for (const Case& c : cases) {
    PadRaw raw = Pad(PadType::DualShock4);
    if (c.up) Press(raw, PadButton::DpadUp);
    if (c.down) Press(raw, PadButton::DpadDown);
    if (c.left) Press(raw, PadButton::DpadLeft);
    if (c.right) Press(raw, PadButton::DpadRight);
    const PadView view = BuildPadView(raw, 0.35);
    EXPECT_EQ(view.flags, c.flags) << c.pov;
    EXPECT_EQ(view.direct.pov[0], c.pov) << c.pov;
  }
}

TEST(PadView, RightStickAndTriggersSitWhereEachFamilyPutsThem) {
  PadRaw raw = Pad(PadType::DualShock4);
  Move(raw, PadAxis::RightX, 32767);
  Move(raw, PadAxis::RightY, -32768);
  Move(raw, PadAxis::TriggerLeft, 32767);
  PadView ps = BuildPadView(raw, 0.35);
  // Both ends of the uneven raw range reach the full scale: 32767 gives 1000 and -32768 gives
  // -1000.
  EXPECT_EQ(ps.direct.z, 1000);
  EXPECT_EQ(ps.direct.rz, -1000);
  EXPECT_EQ(ps.direct.rx, 1000);   // L2 fully pulled
  // A trigger's travel is spread over the whole axis, so rest is -1000 rather than 0.
  EXPECT_EQ(ps.direct.ry, -1000);  // R2 released
  // The right stick is fully deflected here too, yet it adds no direction flag.
  EXPECT_EQ(ps.flags, PadFlagOfButton(7));  // L2 also counts as button 7

  // The raw state stays the same and only the type changes, so differences from the first view
  // come from the family alone.
  raw.type = PadType::XboxOne;
  PadView xbox = BuildPadView(raw, 0.35);
  EXPECT_EQ(xbox.direct.rx, 1000);
  EXPECT_EQ(xbox.direct.ry, -1000);
  EXPECT_EQ(xbox.xinput.leftTrigger, 255);
  EXPECT_EQ(xbox.flags, 0);  // an XInput trigger is no button; the game adds its own bit
  EXPECT_TRUE(IsXInputStyle(xbox.type));
  EXPECT_FALSE(IsXInputStyle(ps.type));
}

// A trigger counts as its pad button only when pulled past a quarter of its
// travel (8000 of 32767): a brush of a few per cent, or a trigger resting a
// little off zero, presses nothing.
struct TriggerCase {
  const char* name;
  PadType type;
  PadAxis trigger;
  int pulled;
  int button;  // the pad button it presses, 0 for none
};

// GoogleTest finds this overload through the argument's namespace and prints the case name when it
// shows the parameter.
void PrintTo(const TriggerCase& c, std::ostream* out) { *out << c.name; }

class TriggerButtons : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(TriggerButtons, PressOnlyPastTheirThreshold) {
  const TriggerCase& c = GetParam();
  PadRaw raw = Pad(c.type);
  Move(raw, c.trigger, c.pulled);
  const PadView view = BuildPadView(raw, 0.35);
  EXPECT_EQ(view.flags, c.button > 0 ? PadFlagOfButton(c.button) : 0);
  // Goes through all 32 record buttons, so a trigger that pressed a wrong one would show. With
  // button 0 no number matches, and each byte must be 0.
  for (int number = 1; number <= 32; ++number)
    EXPECT_EQ(view.direct.buttons[number - 1], number == c.button ? 1 : 0) << "button " << number;
}

// The threshold itself does not press: 8000 gives nothing and 8001 gives button 7 for the left
// trigger or 8 for the right. On an Xbox pad even a full pull gives no button.
INSTANTIATE_TEST_SUITE_P(
    Pulls, TriggerButtons,
    ::testing::Values(TriggerCase{"PsLeftAtRest", PadType::DualShock4, PadAxis::TriggerLeft, 0, 0},
                      TriggerCase{"PsLeftBrushed", PadType::DualShock4, PadAxis::TriggerLeft, 1000, 0},
                      TriggerCase{"PsRightBrushed", PadType::DualSense, PadAxis::TriggerRight, 2600, 0},
                      TriggerCase{"SwitchLeftAtTheThreshold", PadType::SwitchPro, PadAxis::TriggerLeft, 8000, 0},
                      TriggerCase{"SwitchLeftJustPast", PadType::SwitchPro, PadAxis::TriggerLeft, 8001, 7},
                      TriggerCase{"OtherRightJustPast", PadType::Other, PadAxis::TriggerRight, 8001, 8},
                      TriggerCase{"OtherRightBrushed", PadType::Other, PadAxis::TriggerRight, 1600, 0},
                      TriggerCase{"PsRightPulled", PadType::DualShock3, PadAxis::TriggerRight, 32767, 8},
                      TriggerCase{"XboxLeftPulled", PadType::Xbox360, PadAxis::TriggerLeft, 32767, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The names are matched letter for letter, family prefix and underscores included.
TEST(PadView, TypeNamesAreTheOnesTheGameCompares) {
  EXPECT_EQ(PadTypeName(PadType::SwitchJoyConLeft), "SWITCH_JOY_CON_L");
  EXPECT_EQ(PadTypeName(PadType::SwitchHoriPad), "SWITCH_HORI_PAD");
  EXPECT_EQ(PadTypeName(PadType::DualShock3), "PS_DUAL_SHOCK_3");
  EXPECT_EQ(PadTypeName(PadType::DualSense), "PS_DUAL_SENSE");
}

}  // namespace
}  // namespace platform
