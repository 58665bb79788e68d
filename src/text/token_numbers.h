#pragma once
// The number forms inside processed-text tokens and the tokens themselves.
// A token is 0x01, its length byte L, its code and L - 2 argument bytes.
// Numbers are written in digits offset by TOKEN_DIGIT_OFFSET:
//   slot       one byte, v + 14                      (0..3)
//   shift      one byte, v + 120                     (-100..100)
//   two digits (v div 64) + 14, (v mod 64) + 14      (0..10000; the first may exceed 63)
//   three      (v div 4096) + 14, ((v mod 4096) div 64) + 14, (v mod 64) + 14  (0..65535)
// Callers clamp a value into its code's range before they make a token, so
// no digit byte is ever 0x00 or 0x01.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/text_tokens.h"

inline constexpr int32_t TOKEN_SHIFT_OFFSET = 120;
// The largest value the two-digit form holds without its first byte
// running past 255.
inline constexpr int32_t TOKEN_TWO_DIGITS_MAX = (255 - TOKEN_DIGIT_OFFSET) * 64 + 63;

// Encodings of a value already in its range.
std::string EncodeSlotNumber(int32_t value);
std::string EncodeShiftNumber(int32_t value);
std::string EncodeTwoDigits(int32_t value);
std::string EncodeThreeDigits(int32_t value);

// Decodings of the bytes at the start of `digits` (the caller checks that
// there are enough of them).
int32_t DecodeSlotNumber(std::string_view digits);
int32_t DecodeShiftNumber(std::string_view digits);
int32_t DecodeTwoDigits(std::string_view digits);
int32_t DecodeThreeDigits(std::string_view digits);

// The length byte L of every token of `code`; 0 for a code no token has.
unsigned char TokenLengthOfCode(unsigned char code);

// A token of `code` with `arguments` after the code: 0x01, L, code, arguments.
std::string MakeToken(TextTokenCode code, std::string_view arguments = {});
// The token that carries `value` (already clamped) in the form its code
// uses, with the closing 0x01 when its layout has one.
std::string MakeNumberToken(TextTokenCode code, int32_t value);
