#pragma once
// Game pad 1 as the game sees it: a flags word, a DirectInput-style record and
// an XInput-style record, derived from the logical controller that a backend
// reports (buttons by position, axes in signed 16-bit units).
#include <array>
#include <cstdint>
#include <string_view>

namespace platform {

enum class PadButton {
  South, East, West, North, LeftShoulder, RightShoulder, Back, Start, Guide,
  LeftStick, RightStick, DpadUp, DpadDown, DpadLeft, DpadRight, Misc, Count
};

// Sticks run -32768..32767 (down and right positive); triggers 0..32767.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

enum class PadType {
  None, Xbox360, XboxOne, DualShock3, DualShock4, DualSense,
  SwitchPro, SwitchJoyConLeft, SwitchJoyConRight, SwitchHoriPad, Other
};

// "XBOX_360", "PS_DUAL_SHOCK_4", "SWITCH_PRO_CON", ... ; "" for None.
std::string_view PadTypeName(PadType type);
bool IsXInputStyle(PadType type);

// Flags word bits: directions, then pad button n (1-based) at 0x10 << (n - 1).
inline constexpr int kPadFlagDown = 0x1;
inline constexpr int kPadFlagLeft = 0x2;
inline constexpr int kPadFlagRight = 0x4;
inline constexpr int kPadFlagUp = 0x8;
constexpr int PadFlagOfButton(int buttonNumber) { return 0x10 << (buttonNumber - 1); }

struct PadDirectState {
  int x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;  // -1000..1000
  std::array<int, 2> sliders{};
  std::array<int, 4> pov{-1, -1, -1, -1};  // hundredths of a degree clockwise from up; -1 centred
  std::array<uint8_t, 32> buttons{};       // index n - 1 for pad button n
};

struct PadXState {
  // Indexes follow the XInput button bits: 0 up, 1 down, 2 left, 3 right, 4 start,
  // 5 back, 6 left thumb, 7 right thumb, 8 left shoulder, 9 right shoulder,
  // 12 A, 13 B, 14 X, 15 Y.
  std::array<uint8_t, 16> buttons{};
  uint8_t leftTrigger = 0, rightTrigger = 0;
  int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;  // up positive, as XInput
};

// The raw controller as last reported by the backend.
struct PadRaw {
  PadType type = PadType::None;
  std::array<bool, static_cast<int>(PadButton::Count)> buttons{};
  std::array<int, static_cast<int>(PadAxis::Count)> axes{};
};

struct PadView {
  PadType type = PadType::None;
  int flags = 0;
  PadDirectState direct;
  PadXState xinput;
};

// Builds the game's view of the pad. `deadZone` is a fraction 0..1 of the
// stick's travel below which the stick sets no direction bit.
PadView BuildPadView(const PadRaw& raw, double deadZone);

}  // namespace platform
