// The SDL key table against scan codes known from the PC keyboard.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/backend/sdl/sdl_scancodes.h"

namespace platform::sdl {
namespace {

struct KnownKey {
  SDL_Scancode sdl;
  int scan;
  const char* name;
};

const KnownKey kKnownKeys[] = {
    // Letters and digits by US position.
    {SDL_SCANCODE_A, 0x1E, "A"}, {SDL_SCANCODE_Q, 0x10, "Q"}, {SDL_SCANCODE_M, 0x32, "M"},
    {SDL_SCANCODE_Z, 0x2C, "Z"}, {SDL_SCANCODE_P, 0x19, "P"}, {SDL_SCANCODE_L, 0x26, "L"},
    {SDL_SCANCODE_1, 0x02, "Digit1"}, {SDL_SCANCODE_9, 0x0A, "Digit9"}, {SDL_SCANCODE_0, 0x0B, "Digit0"},
    {SDL_SCANCODE_ESCAPE, 0x01, "Escape"}, {SDL_SCANCODE_RETURN, 0x1C, "Return"},
    {SDL_SCANCODE_SPACE, 0x39, "Space"}, {SDL_SCANCODE_LSHIFT, 0x2A, "LeftShift"},
    {SDL_SCANCODE_RSHIFT, 0x36, "RightShift"}, {SDL_SCANCODE_LCTRL, 0x1D, "LeftControl"},
    {SDL_SCANCODE_LALT, 0x38, "LeftAlt"}, {SDL_SCANCODE_GRAVE, 0x29, "Grave"},
    // F-keys, with the gap after F10.
    {SDL_SCANCODE_F1, 0x3B, "F1"}, {SDL_SCANCODE_F4, 0x3E, "F4"}, {SDL_SCANCODE_F10, 0x44, "F10"},
    {SDL_SCANCODE_F11, 0x57, "F11"}, {SDL_SCANCODE_F12, 0x58, "F12"},
    // Keys sent with the E0 prefix.
    {SDL_SCANCODE_KP_ENTER, 0x9C, "NumpadEnter"}, {SDL_SCANCODE_RCTRL, 0x9D, "RightControl"},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, "NumpadDivide"}, {SDL_SCANCODE_PRINTSCREEN, 0xB7, "PrintScreen"},
    {SDL_SCANCODE_RALT, 0xB8, "RightAlt"}, {SDL_SCANCODE_PAUSE, 0xC5, "Pause"},
    {SDL_SCANCODE_HOME, 0xC7, "Home"}, {SDL_SCANCODE_UP, 0xC8, "Up"}, {SDL_SCANCODE_PAGEUP, 0xC9, "PageUp"},
    {SDL_SCANCODE_LEFT, 0xCB, "Left"}, {SDL_SCANCODE_RIGHT, 0xCD, "Right"}, {SDL_SCANCODE_END, 0xCF, "End"},
    {SDL_SCANCODE_DOWN, 0xD0, "Down"}, {SDL_SCANCODE_PAGEDOWN, 0xD1, "PageDown"},
    {SDL_SCANCODE_INSERT, 0xD2, "Insert"}, {SDL_SCANCODE_DELETE, 0xD3, "Delete"},
    {SDL_SCANCODE_LGUI, 0xDB, "LeftWindows"}, {SDL_SCANCODE_RGUI, 0xDC, "RightWindows"},
    {SDL_SCANCODE_APPLICATION, 0xDD, "Application"},
    // The numeric keypad (without E0).
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, "NumLock"}, {SDL_SCANCODE_KP_7, 0x47, "Numpad7"},
    {SDL_SCANCODE_KP_8, 0x48, "Numpad8"}, {SDL_SCANCODE_KP_5, 0x4C, "Numpad5"},
    {SDL_SCANCODE_KP_1, 0x4F, "Numpad1"}, {SDL_SCANCODE_KP_0, 0x52, "Numpad0"},
    {SDL_SCANCODE_KP_PERIOD, 0x53, "NumpadPeriod"}, {SDL_SCANCODE_KP_MULTIPLY, 0x37, "NumpadMultiply"},
    {SDL_SCANCODE_KP_MINUS, 0x4A, "NumpadMinus"}, {SDL_SCANCODE_KP_PLUS, 0x4E, "NumpadPlus"},
    // Japanese and ISO keys.
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, "Ro"}, {SDL_SCANCODE_INTERNATIONAL2, 0x70, "Kana"},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, "Yen"}, {SDL_SCANCODE_INTERNATIONAL4, 0x79, "Convert"},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B, "NoConvert"}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56, "Oem102"},
    // Keys with no scan code in this numbering.
    {SDL_SCANCODE_UNKNOWN, 0, "Unknown"}, {SDL_SCANCODE_F24, 0, "F24"}, {SDL_SCANCODE_AC_BACK, 0, "BrowserBack"},
};

// Names the case in test listings.
void PrintTo(const KnownKey& key, std::ostream* out) { *out << key.name; }

class ScanCodeTable : public ::testing::TestWithParam<KnownKey> {};

TEST_P(ScanCodeTable, MapsKnownKey) {
  EXPECT_EQ(ScanCodeOfSdlKey(GetParam().sdl), GetParam().scan);
}

INSTANTIATE_TEST_SUITE_P(Keys, ScanCodeTable, ::testing::ValuesIn(kKnownKeys),
                         [](const ::testing::TestParamInfo<KnownKey>& info) { return std::string(info.param.name); });

TEST(ScanCodeTableRange, OutOfRangeKeysMapToNothing) {
  EXPECT_EQ(ScanCodeOfSdlKey(-1), 0);
  EXPECT_EQ(ScanCodeOfSdlKey(SDL_NUM_SCANCODES), 0);
}

TEST(ScanCodeTableRange, NoTwoPrintableKeysShareACode) {
  // Every code 1..0xFF is reached from at most one SDL key, but for the ISO
  // hash key, which sits where the US backslash is.
  int owner[256] = {};
  for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
    const int code = ScanCodeOfSdlKey(static_cast<SDL_Scancode>(key));
    if (code == 0 || key == SDL_SCANCODE_NONUSHASH) continue;
    EXPECT_EQ(owner[code], 0) << "code " << code << " from SDL keys " << owner[code] << " and " << key;
    owner[code] = key;
  }
}

}  // namespace
}  // namespace platform::sdl
