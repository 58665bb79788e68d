/*
 * Reads a conversion in one pass from left to right: flags, width, precision, length modifier,
 * conversion letter. The helpers take the position by reference and move it past what they
 * consume, so the order of the calls is the grammar. Whether the text is a conversion at all is
 * settled only at the letter, and until then the fields are filled in without complaint.
 */
#include "catalogue/format_conversion.h"

#include <algorithm>

namespace {

constexpr std::string_view kConversions = "diuoxXcsfFeEgG%";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at format[pos], held to kMaxFormatField.
int ReadNumber(std::string_view format, size_t& pos) {
  int value = 0;
  while (pos < format.size() && IsDigit(format[pos])) {
    // Held at each digit rather than at the end, so the product stays near 41000 and cannot
    // overflow int: "99999" goes 9, 99, 999, 4096, 4096. The remaining digits are still consumed.
    value = std::min(value * 10 + (format[pos] - '0'), kMaxFormatField);
    ++pos;
  }
  return value;
}

// pos may equal format.size(), where substr gives an empty view; beyond that it would throw.
bool StartsWith(std::string_view format, size_t pos, std::string_view prefix) {
  return format.substr(pos, prefix.size()) == prefix;
}

FormatLength ReadLength(std::string_view format, size_t& pos) {
  struct Modifier {
    std::string_view text;
    FormatLength length;
  };
  // Longer modifiers first, so "ll" is not read as "l" and "hh" not as "h".
  static constexpr Modifier kModifiers[] = {
      {"I64", FormatLength::kLong64}, {"I32", FormatLength::kDefault},
      {"ll", FormatLength::kLong64},  {"hh", FormatLength::kChar},
      {"I", FormatLength::kDefault},  {"j", FormatLength::kLong64},
      {"q", FormatLength::kLong64},   {"l", FormatLength::kDefault},
      {"z", FormatLength::kDefault},  {"t", FormatLength::kDefault},
      {"L", FormatLength::kDefault},  {"h", FormatLength::kShort},
  };
  // The first match wins. Were "I" tried before "I64", "%I64d" would stop at the '6' and be
  // rejected.
  for (const Modifier& modifier : kModifiers) {
    if (StartsWith(format, pos, modifier.text)) {
      pos += modifier.text.size();
      return modifier.length;
    }
  }
  return FormatLength::kDefault;
}

}  // namespace

std::optional<FormatConversion> ParseFormatConversion(std::string_view format, size_t pos) {
  const size_t start = pos;
  FormatConversion spec;
  ++pos;  // the '%'
  // A leading '0' is taken here as a flag, so "%05d" gives zeroPad and width 5.
  for (; pos < format.size(); ++pos) {
    const char flag = format[pos];
    if (flag == '-') spec.leftAlign = true;
    else if (flag == '+') spec.plusSign = true;
    else if (flag == ' ') spec.spaceSign = true;
    else if (flag == '#') spec.alternate = true;
    else if (flag == '0') spec.zeroPad = true;
    else break;
  }
  if (pos < format.size() && format[pos] == '*') {
    spec.widthFromArg = true;
    ++pos;
  } else {
    spec.width = ReadNumber(format, pos);
  }
  if (pos < format.size() && format[pos] == '.') {
    ++pos;
    if (pos < format.size() && format[pos] == '*') {
      spec.precisionFromArg = true;
      ++pos;
    } else {
      spec.precision = ReadNumber(format, pos);  // "." alone means 0
    }
  }
  spec.length = ReadLength(format, pos);
  if (pos >= format.size() || kConversions.find(format[pos]) == std::string_view::npos) {
    return std::nullopt;
  }
  spec.conversion = format[pos];
  // Counted from the '%', so the caller can skip the whole conversion: 10 for "%-05.2I64d".
  spec.size = pos + 1 - start;
  return spec;
}
