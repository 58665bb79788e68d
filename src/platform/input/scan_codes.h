#pragma once
// Keyboard scan codes in the DirectInput numbering that the game's key codes
// are built on (a game key code is 100 + scan code). Keys sent with the E0
// prefix on a PC keyboard carry bit 0x80.
#include <optional>
#include <string>
#include <string_view>

namespace platform::scan {

inline constexpr int kCount = 256;

inline constexpr int kEscape = 0x01;
inline constexpr int k1 = 0x02, k2 = 0x03, k3 = 0x04, k4 = 0x05, k5 = 0x06;
inline constexpr int k6 = 0x07, k7 = 0x08, k8 = 0x09, k9 = 0x0A, k0 = 0x0B;
inline constexpr int kMinus = 0x0C, kEquals = 0x0D, kBackspace = 0x0E, kTab = 0x0F;
inline constexpr int kQ = 0x10, kW = 0x11, kE = 0x12, kR = 0x13, kT = 0x14;
inline constexpr int kY = 0x15, kU = 0x16, kI = 0x17, kO = 0x18, kP = 0x19;
inline constexpr int kLeftBracket = 0x1A, kRightBracket = 0x1B, kReturn = 0x1C, kLeftControl = 0x1D;
inline constexpr int kA = 0x1E, kS = 0x1F, kD = 0x20, kF = 0x21, kG = 0x22;
inline constexpr int kH = 0x23, kJ = 0x24, kK = 0x25, kL = 0x26;
inline constexpr int kSemicolon = 0x27, kApostrophe = 0x28, kGrave = 0x29, kLeftShift = 0x2A;
inline constexpr int kBackslash = 0x2B;
inline constexpr int kZ = 0x2C, kX = 0x2D, kC = 0x2E, kV = 0x2F, kB = 0x30, kN = 0x31, kM = 0x32;
inline constexpr int kComma = 0x33, kPeriod = 0x34, kSlash = 0x35, kRightShift = 0x36;
inline constexpr int kNumpadMultiply = 0x37, kLeftAlt = 0x38, kSpace = 0x39, kCapsLock = 0x3A;
inline constexpr int kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F;
inline constexpr int kF6 = 0x40, kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
inline constexpr int kNumLock = 0x45, kScrollLock = 0x46;
inline constexpr int kNumpad7 = 0x47, kNumpad8 = 0x48, kNumpad9 = 0x49, kNumpadMinus = 0x4A;
inline constexpr int kNumpad4 = 0x4B, kNumpad5 = 0x4C, kNumpad6 = 0x4D, kNumpadPlus = 0x4E;
inline constexpr int kNumpad1 = 0x4F, kNumpad2 = 0x50, kNumpad3 = 0x51, kNumpad0 = 0x52;
inline constexpr int kNumpadPeriod = 0x53, kOem102 = 0x56, kF11 = 0x57, kF12 = 0x58;
inline constexpr int kF13 = 0x64, kF14 = 0x65, kF15 = 0x66;
inline constexpr int kKana = 0x70, kRo = 0x73, kConvert = 0x79, kNoConvert = 0x7B, kYen = 0x7D;
inline constexpr int kNumpadEquals = 0x8D, kCircumflex = 0x90, kAt = 0x91, kColon = 0x92;
inline constexpr int kKanji = 0x94;
inline constexpr int kNumpadEnter = 0x9C, kRightControl = 0x9D, kMute = 0xA0;
inline constexpr int kVolumeDown = 0xAE, kVolumeUp = 0xB0, kNumpadComma = 0xB3;
inline constexpr int kNumpadDivide = 0xB5, kPrintScreen = 0xB7, kRightAlt = 0xB8;
inline constexpr int kPause = 0xC5, kHome = 0xC7, kUp = 0xC8, kPageUp = 0xC9;
inline constexpr int kLeft = 0xCB, kRight = 0xCD, kEnd = 0xCF, kDown = 0xD0, kPageDown = 0xD1;
inline constexpr int kInsert = 0xD2, kDelete = 0xD3, kLeftWindows = 0xDB, kRightWindows = 0xDC;
inline constexpr int kApplication = 0xDD;

// Names of the scan codes above ("Z", "Return", "Up", "Numpad8", "F12" ...),
// matched without regard to case, for scripts and diagnostics.
std::optional<int> ScanCodeFromName(std::string_view name);
std::string_view ScanCodeName(int code);  // "" for an unnamed code
// Every name, in the order of the codes, separated by ", ": for a message
// that refuses an unknown name.
std::string ScanCodeNameList();

}  // namespace platform::scan
