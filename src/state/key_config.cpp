/*
 * Binds keys and pad buttons to three action slots and turns the bindings back into codes and
 * display names. A keyboard slot stores the key code itself, but a pad slot stores a bit mask, so
 * pad codes are converted on the way in and matched against the masks on the way out. Names are
 * not stored: they are worked out from the code read back. Setting and reading codes can work on a
 * system passed by the caller, while names come from g_system.
 */
#include "state/key_config.h"

#include <array>
#include <string_view>
#include <utility>

#include "catalogue/message_catalog.h"
#include "runtime/error_reporter.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

// Returns pointers into `system` in slot order, so writing through them changes the configuration
// itself; they are valid only as long as that object.
std::array<int32_t*, 3> Fields(Vizu_System& system, bool keyboard) {
  if (keyboard) return {&system.keyCode1, &system.keyCode2, &system.keyCode3};
  return {&system.padMask1, &system.padMask2, &system.padMask3};
}

// Names of scan codes: plain text, or a catalogue key where the name is a
// word of the language.
struct KeyName {
  int32_t scanCode;
  std::string_view name;
  bool catalogued;
};

constexpr KeyName KEY_NAMES[] = {
    {1, "ESC", false},       {11, "0", false},        {12, "-", false},         {14, "BS", false},
    {15, "TAB", false},      {16, "Q", false},        {17, "W", false},         {18, "E", false},
    {19, "R", false},        {20, "T", false},        {21, "Y", false},         {22, "U", false},
    {23, "I", false},        {24, "O", false},        {25, "P", false},         {26, "[", false},
    {27, "]", false},        {28, "Enter", false},    {30, "A", false},         {31, "S", false},
    {32, "D", false},        {33, "F", false},        {34, "G", false},         {35, "H", false},
    {36, "J", false},        {37, "K", false},        {38, "L", false},         {43, "\\", false},
    {44, "Z", false},        {45, "X", false},        {46, "C", false},         {47, "V", false},
    {48, "B", false},        {49, "N", false},        {50, "M", false},         {52, ".", false},
    {53, "/", false},        {55, "Num *", false},    {57, "SPACE", false},     {58, "Caps", false},
    {59, "F1", false},       {60, "F2", false},       {61, "F3", false},        {62, "F4", false},
    {63, "F5", false},       {64, "F6", false},       {65, "F7", false},        {66, "F8", false},
    {67, "F9", false},       {68, "F10", false},      {69, "NumLock", false},   {70, "Scroll", false},
    {71, "Num 7", false},    {72, "Num 8", false},    {73, "Num 9", false},     {74, "Num -", false},
    {75, "Num 4", false},    {76, "Num 5", false},    {77, "Num 6", false},     {78, "Num +", false},
    {79, "Num 1", false},    {80, "Num 2", false},    {81, "Num 3", false},     {82, "Num 0", false},
    {83, "Num .", false},    {87, "F11", false},      {88, "F12", false},       {125, "\\", false},
    {144, "^", false},       {145, "@", false},       {156, "Num Enter", false}, {181, "Num /", false},
    {197, "Pause", false},   {199, "HOME", false},    {201, "PageUp", false},   {207, "END", false},
    {209, "PageDown", false}, {211, "DEL", false},
};

// The catalogued names, looked up by their literal key.
std::string CataloguedKeyName(int32_t scanCode) {
  switch (scanCode) {
    case 29: return GetCatalogText("左Ctrl");
    case 39: return GetCatalogText(";");
    case 42: return GetCatalogText("左Shift");
    case 51: return GetCatalogText(",");
    case 54: return GetCatalogText("右Shift");
    case 56: return GetCatalogText("左Alt");
    case 146: return GetCatalogText(":");
    case 157: return GetCatalogText("右Ctrl");
    case 184: return GetCatalogText("右Alt");
    case 200: return GetCatalogText("↑");
    case 203: return GetCatalogText("←");
    case 205: return GetCatalogText("→");
    case 208: return GetCatalogText("↓");
    default: return {};
  }
}

// Takes the button number counted from 1, not the pad code; a number outside 1..15 gives an empty
// name.
std::string PadButtonName(int32_t number) {
  switch (number) {
    case 1: return GetCatalogText("ボタン1");
    case 2: return GetCatalogText("ボタン2");
    case 3: return GetCatalogText("ボタン3");
    case 4: return GetCatalogText("ボタン4");
    case 5: return GetCatalogText("ボタン5");
    case 6: return GetCatalogText("ボタン6");
    case 7: return GetCatalogText("ボタン7");
    case 8: return GetCatalogText("ボタン8");
    case 9: return GetCatalogText("ボタン9");
    case 10: return GetCatalogText("ボタン10");
    case 11: return GetCatalogText("ボタン11");
    case 12: return GetCatalogText("ボタン12");
    case 13: return GetCatalogText("ボタン13");
    case 14: return GetCatalogText("ボタン14");
    case 15: return GetCatalogText("ボタン15");
    default: return {};
  }
}

}  // namespace

int32_t PadMaskOfCode(int32_t code) {
  // Codes 301..315 map to consecutive bits: 301 gives 0x10 and 315 gives 0x10 << 14, or 0x40000.
  if (code >= PAD_CODE_FIRST && code <= PAD_CODE_LAST) return 0x10 << (code - PAD_CODE_FIRST);
  // These codes do not survive a round trip through GetKeyConfigCode. 318 and 319 give the masks
  // of 307 and 310 and read back as those, while 316, 317 and 320 lie outside the fifteen masks
  // searched there and read back as 0.
  switch (code) {
    case 316: return 0x80000;
    case 317: return 0x100000;
    case 318: return 0x400;
    case 319: return 0x2000;
    case 320: return 0x400000;
    default: return 0;
  }
}

void SetKeyConfig(int32_t code, int32_t button, bool keyboard, Vizu_System* system) {
  Vizu_System& target = system != nullptr ? *system : g_system;
  int32_t value = 0;
  if (keyboard) {
    if (code >= KEY_CODE_FIRST && code <= KEY_CODE_LAST) value = code;
  } else if (code >= PAD_CODE_FIRST && code <= PAD_CODE_SETTABLE_LAST) {
    value = PadMaskOfCode(code);
  }
  // Accepted codes always give a nonzero value, so 0 can stand for a rejected one. This comes
  // before the slot check, so a bad code is reported even when the slot is bad too, whereas a bad
  // slot alone is ignored silently.
  if (value == 0) {
    if (g_testPlay != 0) {
      ReportError(true,
                  keyboard ? GetCatalogText("ERROR:キー設定(キーボード)で範囲外(100～355外)の値を与えました")
                           : GetCatalogText("ERROR:キー設定(パッド)で範囲外(301～314外)の値を与えました"),
                  "", "");
    }
    return;
  }
  if (button < 0 || button > 2) return;
  const std::array<int32_t*, 3> fields = Fields(target, keyboard);
  // Read before the slot is overwritten, since it is what the other slot receives in the swap.
  const int32_t old = *fields[button];
  // Swapping keeps distinct bindings distinct. With keys 130, 131, 132, binding 132 to slot 0
  // gives 132, 131, 130.
  for (int32_t other = 0; other < 3; ++other) {
    if (other != button && *fields[other] == value) *fields[other] = old;
  }
  *fields[button] = value;
}

int32_t GetKeyConfigCode(int32_t button, bool keyboard, Vizu_System* system) {
  if (button < 0 || button > 2) return 0;
  Vizu_System& source = system != nullptr ? *system : g_system;
  const int32_t value = *Fields(source, keyboard)[button];
  if (keyboard) return value;
  // The whole mask must equal one button's bit, so a value with several bits set gives 0. A mask
  // of 0x40 matches at n = 3 and gives 303.
  for (int32_t n = 1; n <= 15; ++n) {
    if (value == (0x10 << (n - 1))) return PAD_CODE_FIRST + n - 1;
  }
  return 0;
}

std::string GetKeyConfigName(int32_t button, bool keyboard) {
  const int32_t code = GetKeyConfigCode(button, keyboard);
  if (keyboard) return GetKeyName(code - KEY_CODE_FIRST);
  return code == 0 ? std::string() : PadButtonName(code - PAD_CODE_FIRST + 1);
}

std::string GetKeyName(int32_t scanCode) {
  // Digits 1 to 9 sit in a row at scan codes 2 to 10: 0x2F + 2 is 0x31, the character '1'. The
  // digit 0 has scan code 11 and comes from the table.
  if (scanCode >= 2 && scanCode <= 10) return std::string(1, static_cast<char>(0x2F + scanCode));
  for (const KeyName& key : KEY_NAMES) {
    if (key.scanCode == scanCode) return std::string(key.name);
  }
  std::string catalogued = CataloguedKeyName(scanCode);
  return catalogued.empty() ? std::string("???") : catalogued;
}
