/*
 * Translates between scan codes and their names through a single table. Both lookups walk it from
 * the top and the name list is joined from the same rows, so a key added there is known to all
 * three functions at once. Nothing is changed after start-up.
 */
#include "platform/input/scan_codes.h"

#include <array>
#include <cctype>

namespace platform::scan {
namespace {

// The name views a string literal, so it stays valid for the whole run and can be handed out
// without a copy.
struct NamedCode {
  int code;
  std::string_view name;
};

// Rows stand in ascending code order, which ScanCodeNameList passes on unsorted. Keep new rows in
// place, with one row per code and no two names that differ only in case, because the lookups stop
// at the first match.
constexpr NamedCode kNames[] = {
    {kEscape, "Escape"}, {k1, "1"}, {k2, "2"}, {k3, "3"}, {k4, "4"}, {k5, "5"},
    {k6, "6"}, {k7, "7"}, {k8, "8"}, {k9, "9"}, {k0, "0"},
    {kMinus, "Minus"}, {kEquals, "Equals"}, {kBackspace, "Backspace"}, {kTab, "Tab"},
    {kQ, "Q"}, {kW, "W"}, {kE, "E"}, {kR, "R"}, {kT, "T"},
    {kY, "Y"}, {kU, "U"}, {kI, "I"}, {kO, "O"}, {kP, "P"},
    {kLeftBracket, "LeftBracket"}, {kRightBracket, "RightBracket"}, {kReturn, "Return"},
    {kLeftControl, "LeftControl"},
    {kA, "A"}, {kS, "S"}, {kD, "D"}, {kF, "F"}, {kG, "G"}, {kH, "H"}, {kJ, "J"}, {kK, "K"}, {kL, "L"},
    {kSemicolon, "Semicolon"}, {kApostrophe, "Apostrophe"}, {kGrave, "Grave"},
    {kLeftShift, "LeftShift"}, {kBackslash, "Backslash"},
    {kZ, "Z"}, {kX, "X"}, {kC, "C"}, {kV, "V"}, {kB, "B"}, {kN, "N"}, {kM, "M"},
    {kComma, "Comma"}, {kPeriod, "Period"}, {kSlash, "Slash"}, {kRightShift, "RightShift"},
    {kNumpadMultiply, "NumpadMultiply"}, {kLeftAlt, "LeftAlt"}, {kSpace, "Space"},
    {kCapsLock, "CapsLock"},
    {kF1, "F1"}, {kF2, "F2"}, {kF3, "F3"}, {kF4, "F4"}, {kF5, "F5"},
    {kF6, "F6"}, {kF7, "F7"}, {kF8, "F8"}, {kF9, "F9"}, {kF10, "F10"},
    {kNumLock, "NumLock"}, {kScrollLock, "ScrollLock"},
    {kNumpad7, "Numpad7"}, {kNumpad8, "Numpad8"}, {kNumpad9, "Numpad9"}, {kNumpadMinus, "NumpadMinus"},
    {kNumpad4, "Numpad4"}, {kNumpad5, "Numpad5"}, {kNumpad6, "Numpad6"}, {kNumpadPlus, "NumpadPlus"},
    {kNumpad1, "Numpad1"}, {kNumpad2, "Numpad2"}, {kNumpad3, "Numpad3"}, {kNumpad0, "Numpad0"},
    {kNumpadPeriod, "NumpadPeriod"}, {kOem102, "Oem102"}, {kF11, "F11"}, {kF12, "F12"},
    {kF13, "F13"}, {kF14, "F14"}, {kF15, "F15"},
    {kKana, "Kana"}, {kRo, "Ro"}, {kConvert, "Convert"}, {kNoConvert, "NoConvert"}, {kYen, "Yen"},
    {kNumpadEquals, "NumpadEquals"}, {kCircumflex, "Circumflex"}, {kAt, "At"}, {kColon, "Colon"},
    {kKanji, "Kanji"}, {kNumpadEnter, "NumpadEnter"}, {kRightControl, "RightControl"},
    {kMute, "Mute"}, {kVolumeDown, "VolumeDown"}, {kVolumeUp, "VolumeUp"},
    {kNumpadComma, "NumpadComma"}, {kNumpadDivide, "NumpadDivide"}, {kPrintScreen, "PrintScreen"},
    {kRightAlt, "RightAlt"}, {kPause, "Pause"}, {kHome, "Home"}, {kUp, "Up"}, {kPageUp, "PageUp"},
    {kLeft, "Left"}, {kRight, "Right"}, {kEnd, "End"}, {kDown, "Down"}, {kPageDown, "PageDown"},
    {kInsert, "Insert"}, {kDelete, "Delete"}, {kLeftWindows, "LeftWindows"},
    {kRightWindows, "RightWindows"}, {kApplication, "Application"},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // Comparing lengths first keeps "F1" from matching "F10" and makes the indexing of b below
  // valid.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char above 0x7F can be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

// A digit name means the key, not the number: "1" gives 0x02. "return" gives 0x1C, and an empty
// name matches no row.
std::optional<int> ScanCodeFromName(std::string_view name) {
  for (const NamedCode& entry : kNames) {
    if (EqualsIgnoringCase(entry.name, name)) return entry.code;
  }
  return std::nullopt;
}

std::string_view ScanCodeName(int code) {
  for (const NamedCode& entry : kNames) {
    if (entry.code == code) return entry.name;
  }
  return {};
}

std::string ScanCodeNameList() {
  std::string list;
  for (const NamedCode& entry : kNames) {
    // The separator goes before each name but the first, so the list has no trailing comma.
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

}  // namespace platform::scan
