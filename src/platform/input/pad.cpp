/*
 * Turns one raw controller report into the forms the game reads. BuildPadView picks a family from
 * the pad type, and the family decides the button numbers, which axis fields the right stick and
 * triggers fill, and whether the XInput record is filled at all. The helpers keep no state, so the
 * same report and dead zone give the same view.
 */
#include "platform/input/pad.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kButtonCount = static_cast<int>(PadButton::Count);
constexpr int kTriggerButtonThreshold = 8000;  // a trigger pulled past a quarter counts as a button

enum class Family { XInput, PlayStation, Switch, Generic };

// None and Other both land in Generic, so callers that care about a missing pad have to test for
// None themselves.
Family FamilyOf(PadType type) {
  switch (type) {
    case PadType::Xbox360:
    case PadType::XboxOne:
      return Family::XInput;
    case PadType::DualShock3:
    case PadType::DualShock4:
    case PadType::DualSense:
      return Family::PlayStation;
    case PadType::SwitchPro:
    case PadType::SwitchJoyConLeft:
    case PadType::SwitchJoyConRight:
    case PadType::SwitchHoriPad:
      return Family::Switch;
    default:
      return Family::Generic;
  }
}

// Pad button number (1-based, 0 = none) of each logical button, per family.
// Buttons 7 and 8 of the non-XInput families are the triggers, as the game
// expects of DirectInput pads.
struct ButtonLayout {
  // Indexed by PadButton, so a new enumerator needs a number in the same position of every layout
  // below.
  std::array<int, kButtonCount> number;
  int leftTrigger, rightTrigger;
};

// Order: South East West North LB RB Back Start Guide LS RS Up Down Left Right Misc
constexpr ButtonLayout kXInputLayout{{1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 10, 0, 0, 0, 0, 0}, 0, 0};
// The face buttons are numbered differently here: South is 2, East 3 and West 1, where the other
// layouts have 1, 2 and 3. The cross has 0 in each layout because it is reported as direction
// flags and a POV angle.
constexpr ButtonLayout kPlayStationLayout{{2, 3, 1, 4, 5, 6, 9, 10, 13, 11, 12, 0, 0, 0, 0, 14}, 7, 8};
constexpr ButtonLayout kSwitchLayout{{1, 2, 3, 4, 5, 6, 9, 10, 13, 11, 12, 0, 0, 0, 0, 14}, 7, 8};
constexpr ButtonLayout kGenericLayout{{1, 2, 3, 4, 5, 6, 9, 10, 13, 11, 12, 0, 0, 0, 0, 14}, 7, 8};

const ButtonLayout& LayoutOf(Family family) {
  switch (family) {
    case Family::XInput: return kXInputLayout;
    case Family::PlayStation: return kPlayStationLayout;
    case Family::Switch: return kSwitchLayout;
    default: return kGenericLayout;
  }
}

// Integer division truncates toward zero: 16384 gives 500, and -32768 gives -1000.
int ToThousandths(int axis) { return std::clamp(axis * 1000 / 32767, -1000, 1000); }
// Spreads the trigger over the full signed range: released (0) gives -1000, 16384 gives 0 and
// 32767 gives 1000.
int TriggerToSigned(int trigger) { return std::clamp(trigger * 2000 / 32767 - 1000, -1000, 1000); }
int TriggerToPositive(int trigger) { return std::clamp(trigger * 1000 / 32767, 0, 1000); }
int16_t ToXInputThumb(int axis, bool invert) {
  // Subtracting 1 keeps the result in 16 bits: 32767 becomes -32768. A centred axis of 0 becomes
  // -1.
  const int v = invert ? -axis - 1 : axis;  // -32768 maps to 32767 when inverted
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

bool Held(const PadRaw& raw, PadButton b) { return raw.buttons[static_cast<int>(b)]; }
int Axis(const PadRaw& raw, PadAxis a) { return raw.axes[static_cast<int>(a)]; }

int PovOf(bool up, bool down, bool left, bool right) {
  // Opposite directions cancel out, so up, down and right together read as plain right, 9000.
  if (up && down) up = down = false;
  if (left && right) left = right = false;
  if (up) return right ? 4500 : left ? 31500 : 0;
  if (down) return right ? 13500 : left ? 22500 : 18000;
  if (right) return 9000;
  if (left) return 27000;
  return -1;
}

}  // namespace

std::string_view PadTypeName(PadType type) {
  switch (type) {
    case PadType::None: return "";
    case PadType::Xbox360: return "XBOX_360";
    case PadType::XboxOne: return "XBOX_ONE";
    case PadType::DualShock3: return "PS_DUAL_SHOCK_3";
    case PadType::DualShock4: return "PS_DUAL_SHOCK_4";
    case PadType::DualSense: return "PS_DUAL_SENSE";
    case PadType::SwitchPro: return "SWITCH_PRO_CON";
    case PadType::SwitchJoyConLeft: return "SWITCH_JOY_CON_L";
    case PadType::SwitchJoyConRight: return "SWITCH_JOY_CON_R";
    case PadType::SwitchHoriPad: return "SWITCH_HORI_PAD";
    case PadType::Other: return "OTHER";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

bool IsXInputStyle(PadType type) { return FamilyOf(type) == Family::XInput && type != PadType::None; }

PadView BuildPadView(const PadRaw& raw, double deadZone) {
  PadView view;
  view.type = raw.type;
  // With no pad the defaults stand: no flags, zero axes and every POV at -1.
  if (raw.type == PadType::None) return view;

  const Family family = FamilyOf(raw.type);
  const ButtonLayout& layout = LayoutOf(family);

  // Buttons into the DirectInput record and the flags word.
  for (int i = 0; i < kButtonCount; ++i) {
    const int number = layout.number[i];
    // Number 0 has to be skipped, since it would index element -1. As an example, South on a
    // PlayStation pad has number 2, which sets buttons[1] and flag 0x20.
    if (number > 0 && raw.buttons[i]) {
      view.direct.buttons[number - 1] = 1;
      view.flags |= PadFlagOfButton(number);
    }
  }
  const int lt = Axis(raw, PadAxis::TriggerLeft), rt = Axis(raw, PadAxis::TriggerRight);
  // The XInput layout has trigger number 0, so on those pads the triggers show only in the XInput
  // record.
  if (layout.leftTrigger > 0 && lt > kTriggerButtonThreshold) {
    view.direct.buttons[layout.leftTrigger - 1] = 1;
    view.flags |= PadFlagOfButton(layout.leftTrigger);
  }
  if (layout.rightTrigger > 0 && rt > kTriggerButtonThreshold) {
    view.direct.buttons[layout.rightTrigger - 1] = 1;
    view.flags |= PadFlagOfButton(layout.rightTrigger);
  }

  // Directions: the pad's cross, or the left stick beyond the dead zone.
  const int lx = Axis(raw, PadAxis::LeftX), ly = Axis(raw, PadAxis::LeftY);
  // The default 0.35 gives 11468, and the stick has to go beyond that, not just reach it.
  const int threshold = static_cast<int>(std::clamp(deadZone, 0.0, 1.0) * 32767.0);
  const bool up = Held(raw, PadButton::DpadUp), down = Held(raw, PadButton::DpadDown);
  const bool left = Held(raw, PadButton::DpadLeft), right = Held(raw, PadButton::DpadRight);
  // Y grows downward, so up is the negative side. Cross and stick are combined without cancelling:
  // cross up with the stick pulled down sets both bits.
  if (up || ly < -threshold) view.flags |= kPadFlagUp;
  if (down || ly > threshold) view.flags |= kPadFlagDown;
  if (left || lx < -threshold) view.flags |= kPadFlagLeft;
  if (right || lx > threshold) view.flags |= kPadFlagRight;

  // Axes. The right stick and the triggers sit where each family's pads put them.
  PadDirectState& d = view.direct;
  d.x = ToThousandths(lx);
  d.y = ToThousandths(ly);
  const int rx = ToThousandths(Axis(raw, PadAxis::RightX)), ry = ToThousandths(Axis(raw, PadAxis::RightY));
  switch (family) {
    case Family::XInput:
    case Family::Switch:
      // The triggers have no axis here, and z and rz stay 0.
      d.rx = rx;
      d.ry = ry;
      break;
    case Family::PlayStation:
      d.z = rx;
      d.rz = ry;
      // The right stick already occupies z and rz, which leaves rx and ry for the triggers. They
      // rest at -1000 here, but at 0 for the Generic family below.
      d.rx = TriggerToSigned(lt);
      d.ry = TriggerToSigned(rt);
      break;
    case Family::Generic:
      d.z = rx;
      d.rz = ry;
      d.rx = TriggerToPositive(lt);
      d.ry = TriggerToPositive(rt);
      break;
  }
  // Only the cross feeds the POV; the left stick affects the direction flags alone.
  d.pov[0] = PovOf(up, down, left, right);

  // For other families the XInput record keeps its zero defaults.
  if (family == Family::XInput) {
    PadXState& x = view.xinput;
    x.buttons[0] = up, x.buttons[1] = down, x.buttons[2] = left, x.buttons[3] = right;
    x.buttons[4] = Held(raw, PadButton::Start);
    x.buttons[5] = Held(raw, PadButton::Back);
    x.buttons[6] = Held(raw, PadButton::LeftStick);
    x.buttons[7] = Held(raw, PadButton::RightStick);
    x.buttons[8] = Held(raw, PadButton::LeftShoulder);
    x.buttons[9] = Held(raw, PadButton::RightShoulder);
    x.buttons[12] = Held(raw, PadButton::South);
    x.buttons[13] = Held(raw, PadButton::East);
    x.buttons[14] = Held(raw, PadButton::West);
    x.buttons[15] = Held(raw, PadButton::North);
    // Scales 0..32767 to a byte, so a half-pulled trigger of 16384 gives 127.
    x.leftTrigger = static_cast<uint8_t>(std::clamp(lt * 255 / 32767, 0, 255));
    x.rightTrigger = static_cast<uint8_t>(std::clamp(rt * 255 / 32767, 0, 255));
    x.thumbLX = ToXInputThumb(lx, false);
    // The raw Y axis is positive downward and XInput's is positive upward, hence the inversion on
    // both Y axes.
    x.thumbLY = ToXInputThumb(ly, true);
    x.thumbRX = ToXInputThumb(Axis(raw, PadAxis::RightX), false);
    x.thumbRY = ToXInputThumb(Axis(raw, PadAxis::RightY), true);
  }
  return view;
}

}  // namespace platform
