#pragma once
// Our printf-style formatter. Every format that comes from the catalogue or
// from game data is printed through it, never through the C library's
// printf, so a format cannot read arguments that were not passed.
//
// Conversions: d i u o x X c s f F e E g G and %%, with the flags - + space # 0,
// a width and a precision (either may be '*', taken from the next argument),
// and the length modifiers hh h l ll I I32 I64 j q z t L.
// - An argument of another kind than the conversion wants is converted:
//   a number prints as text for %s, a string's leading number is read for %d.
// - A conversion without an argument left prints nothing; arguments beyond
//   the conversions are ignored.
// - Text after '%' that is no known conversion is printed as it stands.
// - %d and %i print the whole 64-bit value; %u %o %x %X print a negative
//   32-bit value as the unsigned 32-bit number it stands for (-1 -> ffffffff)
//   unless a 64-bit modifier ("%I64x", "%llx") asks for 64 bits.
// - %c prints the Unicode character of its number as UTF-8 (nothing for 0 or
//   a value that is no character), or the first character of a string.
// - %s counts width and precision in bytes, like printf, but a precision never
//   cuts a UTF-8 character in two.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "catalogue/format_arg.h"

std::string FormatText(std::string_view format, std::span<const FormatArg> args);
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);
