#pragma once
// Reading one printf-style conversion ("%-05.2I64d", "% s", "%%") out of a
// format text. Used by FormatText, and by checks that compare the
// conversions of two texts.
#include <cstddef>
#include <optional>
#include <string_view>

// Integer size asked for by a length modifier. The formats were written for
// a system whose int and long are 32 bits: none, "l", "I32", "I", "z" and "t"
// mean the default size; "ll", "I64", "j" and "q" mean 64 bits.
enum class FormatLength { kChar, kShort, kDefault, kLong64 };

// Width and precision are held to this many characters, so a format from
// game data cannot ask for a gigabyte of padding.
inline constexpr int kMaxFormatField = 4096;

struct FormatConversion {
  bool leftAlign = false;  // '-'
  bool plusSign = false;   // '+'
  bool spaceSign = false;  // ' '
  bool alternate = false;  // '#'
  bool zeroPad = false;    // '0'
  bool widthFromArg = false;      // '*': the width is the next argument
  int width = 0;
  bool precisionFromArg = false;  // ".*": the precision is the next argument
  int precision = -1;             // -1: none given
  FormatLength length = FormatLength::kDefault;
  char conversion = 0;  // one of d i u o x X c s f F e E g G %
  size_t size = 0;      // characters of the conversion in the format, '%' included
};

// Reads the conversion that begins with the '%' at format[pos]. Returns
// nothing when the text there is not a conversion this formatter knows
// (a lone '%' at the end, "%n", "%p", "%y", ...); such text is printed as it is.
std::optional<FormatConversion> ParseFormatConversion(std::string_view format, size_t pos);
