/*
 * Turns numbers into token argument bytes and back, and builds whole tokens. LayoutOf is the one
 * table behind it: for a code it gives the length byte, the number form and whether a closing byte
 * follows. TokenLengthOfCode hands out the length, while MakeNumberToken uses the other two fields
 * and lets MakeToken count the length byte from the arguments. Ranges are not checked here, so
 * callers must clamp first.
 */
#include "text/token_numbers.h"

namespace {

// Has the same value as the byte that starts a token, so a reader must step by the length byte
// instead of searching for 0x01.
constexpr char CLOSING_BYTE = 0x01;

char Digit(int32_t value) { return static_cast<char>(value + TOKEN_DIGIT_OFFSET); }
// The cast matters where char is signed: 10000 has the first digit 156, stored as byte 170, which
// would otherwise read back negative.
int32_t DigitValue(char byte) { return static_cast<unsigned char>(byte) - TOKEN_DIGIT_OFFSET; }

enum class NumberForm { None, Slot, Shift, Two, Three };

// length must equal 2 plus the bytes of form plus the closing byte, as in 2 + 3 + 1 = 6 for
// TOKEN_COLOR; MakeToken counts for itself, so a wrong row makes the two disagree.
struct CodeLayout {
  unsigned char length = 0;
  NumberForm form = NumberForm::None;
  bool closing = false;
};

CodeLayout LayoutOf(unsigned char code) {
  switch (code) {
    case TOKEN_COLOR:
    case TOKEN_SPEED:
      return {6, NumberForm::Three, true};
    case TOKEN_FONT_SIZE:
    case TOKEN_LINE_HEIGHT:
    case TOKEN_MOVE_X:
    case TOKEN_MOVE_Y:
    case TOKEN_ABS_X:
    case TOKEN_ABS_Y:
    case TOKEN_EDGE_WIDTH:
    case TOKEN_BASE_X:
    case TOKEN_FONT_SIZE_DELTA:
      return {5, NumberForm::Two, true};
    case TOKEN_ICON:
    case TOKEN_ICON_NEAREST:
    case TOKEN_EDGE_COLOR:
    case TOKEN_SHADOW_COLOR:
    case TOKEN_ICON_SIZE:
      return {5, NumberForm::Three, false};
    case TOKEN_CHAR_SHIFT:
      return {3, NumberForm::Shift, false};
    case TOKEN_FONT_SLOT:
      return {4, NumberForm::Slot, true};
    case TOKEN_SPACE:
      return {4, NumberForm::Two, false};
    case TOKEN_BACKSLASH:
    case TOKEN_EDGE_ON:
    case TOKEN_EDGE_OFF:
    case TOKEN_RUBY:
    case TOKEN_INSTANT_OFF:
    case TOKEN_PAUSE:
    case TOKEN_WAIT_KEY:
    case TOKEN_AUTO_CLOSE:
    case TOKEN_ALIGN_LEFT:
    case TOKEN_ALIGN_CENTER:
    case TOKEN_ALIGN_RIGHT:
    case TOKEN_IMAGE:
    case TOKEN_ANTIALIAS_ON:
    case TOKEN_ANTIALIAS_OFF:
    case TOKEN_INSTANT_ON:
    case TOKEN_IMAGE_NEAREST:
    case TOKEN_SHADOW_ON:
    case TOKEN_SHADOW_OFF:
      return {2, NumberForm::None, false};
    default:
      return {};
  }
}

}  // namespace

std::string EncodeSlotNumber(int32_t value) { return {Digit(value)}; }
std::string EncodeShiftNumber(int32_t value) { return {static_cast<char>(value + TOKEN_SHIFT_OFFSET)}; }
std::string EncodeTwoDigits(int32_t value) { return {Digit(value / 64), Digit(value % 64)}; }
// 65535 splits into 15, 63 and 63, stored as bytes 29, 77 and 77.
std::string EncodeThreeDigits(int32_t value) { return {Digit(value / 4096), Digit(value % 4096 / 64), Digit(value % 64)}; }

int32_t DecodeSlotNumber(std::string_view digits) { return DigitValue(digits[0]); }
int32_t DecodeShiftNumber(std::string_view digits) {
  return static_cast<unsigned char>(digits[0]) - TOKEN_SHIFT_OFFSET;
}
int32_t DecodeTwoDigits(std::string_view digits) { return DigitValue(digits[0]) * 64 + DigitValue(digits[1]); }
int32_t DecodeThreeDigits(std::string_view digits) {
  return DigitValue(digits[0]) * 4096 + DigitValue(digits[1]) * 64 + DigitValue(digits[2]);
}

unsigned char TokenLengthOfCode(unsigned char code) { return LayoutOf(code).length; }

std::string MakeToken(TextTokenCode code, std::string_view arguments) {
  std::string token{static_cast<char>(TOKEN_START), static_cast<char>(arguments.size() + 2), static_cast<char>(code)};
  token.append(arguments);
  return token;
}

// For TOKEN_FONT_SIZE and 100 the arguments are 15, 50 and the closing 1, so the length byte is 5.
// A code without a number form ignores value.
std::string MakeNumberToken(TextTokenCode code, int32_t value) {
  const CodeLayout layout = LayoutOf(code);
  std::string arguments;
  switch (layout.form) {
    case NumberForm::Slot: arguments = EncodeSlotNumber(value); break;
    case NumberForm::Shift: arguments = EncodeShiftNumber(value); break;
    case NumberForm::Two: arguments = EncodeTwoDigits(value); break;
    case NumberForm::Three: arguments = EncodeThreeDigits(value); break;
    case NumberForm::None: break;
  }
  if (layout.closing) arguments.push_back(CLOSING_BYTE);
  return MakeToken(code, arguments);
}
