/*
 * Translates SDL key positions to the kit's scan codes by a single array read. The pairs in kKeys
 * are the source that people edit; BuildLookup spreads them at compile time into kLookup, an array
 * indexed by SDL scan code, and ScanCodeOfSdlKey checks the range and reads from it. Nothing is
 * built or changed at run time, so there is no start-up order to respect. A key becomes known by
 * adding a pair to kKeys, with no other place to update.
 */
#include "platform/backend/sdl/sdl_scancodes.h"

#include <array>

#include "platform/input/scan_codes.h"

namespace platform::sdl {
namespace {

// One row of the mapping. Several rows may share a `scan`, as the backslash and the ISO key beside
// Return do, so the translation cannot be turned round without choosing between them. A given
// `sdl` should appear once.
struct KeyPair {
  SDL_Scancode sdl;
  int scan;
};

// The one table. Keys that a PC keyboard sends with the E0 prefix carry 0x80;
// the Japanese and Korean keys follow the usual USB to PC scan-code
// translation (International1 is Ro 0x73, Lang1 0xF2 and so on).
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_A, scan::kA}, {SDL_SCANCODE_B, scan::kB}, {SDL_SCANCODE_C, scan::kC},
    {SDL_SCANCODE_D, scan::kD}, {SDL_SCANCODE_E, scan::kE}, {SDL_SCANCODE_F, scan::kF},
    {SDL_SCANCODE_G, scan::kG}, {SDL_SCANCODE_H, scan::kH}, {SDL_SCANCODE_I, scan::kI},
    {SDL_SCANCODE_J, scan::kJ}, {SDL_SCANCODE_K, scan::kK}, {SDL_SCANCODE_L, scan::kL},
    {SDL_SCANCODE_M, scan::kM}, {SDL_SCANCODE_N, scan::kN}, {SDL_SCANCODE_O, scan::kO},
    {SDL_SCANCODE_P, scan::kP}, {SDL_SCANCODE_Q, scan::kQ}, {SDL_SCANCODE_R, scan::kR},
    {SDL_SCANCODE_S, scan::kS}, {SDL_SCANCODE_T, scan::kT}, {SDL_SCANCODE_U, scan::kU},
    {SDL_SCANCODE_V, scan::kV}, {SDL_SCANCODE_W, scan::kW}, {SDL_SCANCODE_X, scan::kX},
    {SDL_SCANCODE_Y, scan::kY}, {SDL_SCANCODE_Z, scan::kZ},

    {SDL_SCANCODE_1, scan::k1}, {SDL_SCANCODE_2, scan::k2}, {SDL_SCANCODE_3, scan::k3},
    {SDL_SCANCODE_4, scan::k4}, {SDL_SCANCODE_5, scan::k5}, {SDL_SCANCODE_6, scan::k6},
    {SDL_SCANCODE_7, scan::k7}, {SDL_SCANCODE_8, scan::k8}, {SDL_SCANCODE_9, scan::k9},
    {SDL_SCANCODE_0, scan::k0},

    {SDL_SCANCODE_RETURN, scan::kReturn}, {SDL_SCANCODE_ESCAPE, scan::kEscape},
    {SDL_SCANCODE_BACKSPACE, scan::kBackspace}, {SDL_SCANCODE_TAB, scan::kTab},
    {SDL_SCANCODE_SPACE, scan::kSpace}, {SDL_SCANCODE_MINUS, scan::kMinus},
    {SDL_SCANCODE_EQUALS, scan::kEquals}, {SDL_SCANCODE_LEFTBRACKET, scan::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, scan::kRightBracket}, {SDL_SCANCODE_BACKSLASH, scan::kBackslash},
    // The ISO key left of Return sits where the US backslash is and sends its code.
    {SDL_SCANCODE_NONUSHASH, scan::kBackslash},
    {SDL_SCANCODE_SEMICOLON, scan::kSemicolon}, {SDL_SCANCODE_APOSTROPHE, scan::kApostrophe},
    {SDL_SCANCODE_GRAVE, scan::kGrave}, {SDL_SCANCODE_COMMA, scan::kComma},
    {SDL_SCANCODE_PERIOD, scan::kPeriod}, {SDL_SCANCODE_SLASH, scan::kSlash},
    {SDL_SCANCODE_CAPSLOCK, scan::kCapsLock}, {SDL_SCANCODE_NONUSBACKSLASH, scan::kOem102},

    {SDL_SCANCODE_F1, scan::kF1}, {SDL_SCANCODE_F2, scan::kF2}, {SDL_SCANCODE_F3, scan::kF3},
    {SDL_SCANCODE_F4, scan::kF4}, {SDL_SCANCODE_F5, scan::kF5}, {SDL_SCANCODE_F6, scan::kF6},
    {SDL_SCANCODE_F7, scan::kF7}, {SDL_SCANCODE_F8, scan::kF8}, {SDL_SCANCODE_F9, scan::kF9},
    {SDL_SCANCODE_F10, scan::kF10}, {SDL_SCANCODE_F11, scan::kF11}, {SDL_SCANCODE_F12, scan::kF12},
    {SDL_SCANCODE_F13, scan::kF13}, {SDL_SCANCODE_F14, scan::kF14}, {SDL_SCANCODE_F15, scan::kF15},

    {SDL_SCANCODE_PRINTSCREEN, scan::kPrintScreen}, {SDL_SCANCODE_SCROLLLOCK, scan::kScrollLock},
    {SDL_SCANCODE_PAUSE, scan::kPause}, {SDL_SCANCODE_INSERT, scan::kInsert},
    {SDL_SCANCODE_HOME, scan::kHome}, {SDL_SCANCODE_PAGEUP, scan::kPageUp},
    {SDL_SCANCODE_DELETE, scan::kDelete}, {SDL_SCANCODE_END, scan::kEnd},
    {SDL_SCANCODE_PAGEDOWN, scan::kPageDown}, {SDL_SCANCODE_RIGHT, scan::kRight},
    {SDL_SCANCODE_LEFT, scan::kLeft}, {SDL_SCANCODE_DOWN, scan::kDown}, {SDL_SCANCODE_UP, scan::kUp},

    {SDL_SCANCODE_NUMLOCKCLEAR, scan::kNumLock}, {SDL_SCANCODE_KP_DIVIDE, scan::kNumpadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, scan::kNumpadMultiply}, {SDL_SCANCODE_KP_MINUS, scan::kNumpadMinus},
    {SDL_SCANCODE_KP_PLUS, scan::kNumpadPlus}, {SDL_SCANCODE_KP_ENTER, scan::kNumpadEnter},
    {SDL_SCANCODE_KP_1, scan::kNumpad1}, {SDL_SCANCODE_KP_2, scan::kNumpad2},
    {SDL_SCANCODE_KP_3, scan::kNumpad3}, {SDL_SCANCODE_KP_4, scan::kNumpad4},
    {SDL_SCANCODE_KP_5, scan::kNumpad5}, {SDL_SCANCODE_KP_6, scan::kNumpad6},
    {SDL_SCANCODE_KP_7, scan::kNumpad7}, {SDL_SCANCODE_KP_8, scan::kNumpad8},
    {SDL_SCANCODE_KP_9, scan::kNumpad9}, {SDL_SCANCODE_KP_0, scan::kNumpad0},
    {SDL_SCANCODE_KP_PERIOD, scan::kNumpadPeriod}, {SDL_SCANCODE_KP_EQUALS, scan::kNumpadEquals},
    {SDL_SCANCODE_KP_COMMA, scan::kNumpadComma},

    {SDL_SCANCODE_LCTRL, scan::kLeftControl}, {SDL_SCANCODE_LSHIFT, scan::kLeftShift},
    {SDL_SCANCODE_LALT, scan::kLeftAlt}, {SDL_SCANCODE_LGUI, scan::kLeftWindows},
    {SDL_SCANCODE_RCTRL, scan::kRightControl}, {SDL_SCANCODE_RSHIFT, scan::kRightShift},
    {SDL_SCANCODE_RALT, scan::kRightAlt}, {SDL_SCANCODE_RGUI, scan::kRightWindows},
    {SDL_SCANCODE_APPLICATION, scan::kApplication},

    {SDL_SCANCODE_MUTE, scan::kMute}, {SDL_SCANCODE_VOLUMEDOWN, scan::kVolumeDown},
    {SDL_SCANCODE_VOLUMEUP, scan::kVolumeUp},

    {SDL_SCANCODE_INTERNATIONAL1, scan::kRo}, {SDL_SCANCODE_INTERNATIONAL2, scan::kKana},
    {SDL_SCANCODE_INTERNATIONAL3, scan::kYen}, {SDL_SCANCODE_INTERNATIONAL4, scan::kConvert},
    {SDL_SCANCODE_INTERNATIONAL5, scan::kNoConvert}, {SDL_SCANCODE_INTERNATIONAL6, 0x5C},
    {SDL_SCANCODE_LANG1, 0xF2}, {SDL_SCANCODE_LANG2, 0xF1}, {SDL_SCANCODE_LANG3, 0x78},
    {SDL_SCANCODE_LANG4, 0x77}, {SDL_SCANCODE_LANG5, 0x76},
};

// The array starts out all zero, so a key without a row, such as F16, keeps the 0 that means no
// scan code. If two rows named the same SDL key, the later one would win without a message. Each
// code has to fit a byte, since the cast would cut off higher bits: 0xF2 for Lang1 is 242 and
// fits. Because this runs at compile time, a row whose SDL value lies outside the array stops the
// build instead of writing past its end.
constexpr std::array<unsigned char, SDL_NUM_SCANCODES> BuildLookup() {
  std::array<unsigned char, SDL_NUM_SCANCODES> lookup{};
  for (const KeyPair& pair : kKeys) lookup[pair.sdl] = static_cast<unsigned char>(pair.scan);
  return lookup;
}

// Being constexpr, this forces BuildLookup to run in the compiler. It has one byte for each
// possible SDL scan code, most of them 0, which costs a little memory and spares a search through
// kKeys for each key event.
constexpr std::array<unsigned char, SDL_NUM_SCANCODES> kLookup = BuildLookup();

}  // namespace

// The range test comes first because the number is used directly as an index. Both ends matter:
// the parameter is a signed int, and SDL_NUM_SCANCODES itself is already one past the last entry.
// For example, SDL_SCANCODE_LANG1 is 144 and gives 0xF2, while -1 or 512 gives 0, the same answer
// as for a key that is in range but has no row.
int ScanCodeOfSdlKey(int key) {
  if (key < 0 || key >= SDL_NUM_SCANCODES) return 0;
  return kLookup[key];
}

}  // namespace platform::sdl
