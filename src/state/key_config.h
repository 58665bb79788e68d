#pragma once
// The keyboard key and the pad button bound to each of the three
// configurable action buttons (held in the system state and saved with the
// game), and the display names of keys and pad buttons.
#include <cstdint>
#include <string>

class Vizu_System;

// Key codes: 100 + a keyboard scan code; 301..315 pad buttons 1..15.
inline constexpr int32_t KEY_CODE_FIRST = 100;
inline constexpr int32_t KEY_CODE_LAST = 355;
inline constexpr int32_t PAD_CODE_FIRST = 301;
inline constexpr int32_t PAD_CODE_LAST = 315;
inline constexpr int32_t PAD_CODE_SETTABLE_LAST = 320;

// The pad mask of a settable pad code (301..320); 0 for any other code.
int32_t PadMaskOfCode(int32_t code);

// Binds button (0..2) to `code`; a value another button of the same kind
// holds moves to that button. An out-of-range code changes nothing (and is
// reported in a test play). `system` null means g_system.
void SetKeyConfig(int32_t code, int32_t button, bool keyboard, Vizu_System* system = nullptr);
// The keyboard code, or the pad code 301..315 of the configured mask (0 for
// another mask or a button outside 0..2).
int32_t GetKeyConfigCode(int32_t button, bool keyboard, Vizu_System* system = nullptr);
// The display name of the live configuration's key or pad button.
std::string GetKeyConfigName(int32_t button, bool keyboard);
// The display name of a keyboard scan code; "???" for a key without one.
std::string GetKeyName(int32_t scanCode);
