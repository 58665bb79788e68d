#pragma once
// How the game numbers and names the type of pad 1: one table for the
// number the variable operation plus reads and the text of system string
// 71, in the game's order (not the kit's PadType order).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/pad.h"

// The game's number of a pad type: 0 an unknown pad, 1..9 the known ones,
// -1 without a pad.
inline int32_t PadTypeNumber(platform::PadType type) {
  using platform::PadType;
  switch (type) {
    case PadType::None: return -1;
    case PadType::Xbox360: return 1;
    case PadType::XboxOne: return 2;
    case PadType::DualShock3: return 3;
    case PadType::DualShock4: return 4;
    case PadType::DualSense: return 5;
    case PadType::SwitchJoyConLeft: return 6;
    case PadType::SwitchJoyConRight: return 7;
    case PadType::SwitchPro: return 8;
    case PadType::SwitchHoriPad: return 9;
    case PadType::Other: return 0;
  }
  return 0;
}

// The text of a pad type's number: "" without a pad, "?????" for a number
// the table does not hold.
inline std::string PadTypeText(int32_t number) {
  static constexpr std::array<std::string_view, 10> kNames = {
      "UNKNOWN",         "XBOX_360",         "XBOX_ONE",         "PS_DUAL_SHOCK_3", "PS_DUAL_SHOCK_4",
      "PS_DUAL_SENSE",   "SWITCH_JOY_CON_L", "SWITCH_JOY_CON_R", "SWITCH_PRO_CON",  "SWITCH_HORI_PAD"};
  if (number == -1) return "";
  if (number < 0 || number >= static_cast<int32_t>(kNames.size())) return "?????";
  return std::string(kNames[static_cast<size_t>(number)]);
}

// The type of pad 1 as the kit reports it; None without a kit or a pad.
platform::PadType ConnectedPadType();
// The name the kit gives for pad 1, "" with none.
std::string ConnectedPadName();
