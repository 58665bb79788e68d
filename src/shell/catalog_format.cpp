/*
 * Expands printf-style text in one scan from left to right, giving each conversion the next
 * argument in turn. ReadConversion parses the conversion, ArgumentText chooses the form by the
 * argument's type, and FormatCatalogText pads the result with spaces. Zero padding happens
 * earlier, in IntegerText, because the zeros belong between sign and digits; such a piece already
 * has its full width. Surplus arguments are ignored.
 */
#include "shell/catalog_format.h"

#include <vector>

namespace {

struct Conversion {
  bool leftAlign = false;
  bool zeroPad = false;
  bool plusSign = false;
  bool spaceSign = false;
  size_t width = 0;
  char kind = 0;  // the conversion letter, 0 when the text does not hold one
  size_t length = 0;  // bytes of the conversion in the format, "%" included
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the conversion that starts with the "%" at `start`.
Conversion ReadConversion(std::string_view format, size_t start) {
  Conversion conversion;
  size_t i = start + 1;
  // Flags may repeat and come in any order. A "0" counts as a flag only before the width: "%05d"
  // pads with zeros to 5, while in "%10d" the "1" ends this loop and the width is 10.
  for (; i < format.size(); ++i) {
    const char flag = format[i];
    if (flag == '-') conversion.leftAlign = true;
    else if (flag == '0') conversion.zeroPad = true;
    else if (flag == '+') conversion.plusSign = true;
    else if (flag == ' ') conversion.spaceSign = true;
    else if (flag != '#') break;
  }
  for (; i < format.size() && IsDigit(format[i]); ++i) {
    // The limit keeps the width at 9999 or less: "%12345d" gives 1234, and the last digit is
    // consumed but not used.
    if (conversion.width < 1000) conversion.width = conversion.width * 10 + static_cast<size_t>(format[i] - '0');
  }
  if (i < format.size() && format[i] == '.') {
    // The precision is skipped without effect, so "%.2s" does not shorten its text.
    for (++i; i < format.size() && IsDigit(format[i]);) ++i;
  }
  if (format.substr(i).starts_with("I64")) {
    i += 3;
  } else {
    while (i < format.size() && (format[i] == 'h' || format[i] == 'l' || format[i] == 'z')) ++i;
  }
  // If the text ends here or the letter is unknown, kind and length stay 0. In "50% off" the space
  // passes as a flag, "o" is no conversion, and the caller prints the "%" as text.
  if (i < format.size()) {
    const char kind = format[i];
    if (kind == 'd' || kind == 'i' || kind == 'u' || kind == 'x' || kind == 'X' || kind == 'c' || kind == 's') {
      conversion.kind = kind;
      conversion.length = i + 1 - start;
    }
  }
  return conversion;
}

std::string IntegerText(int64_t value, const Conversion& conversion) {
  std::string digits;
  const bool negative = value < 0 && conversion.kind != 'x' && conversion.kind != 'X';
  if (conversion.kind == 'x' || conversion.kind == 'X') {
    const char* hex = conversion.kind == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    auto bits = static_cast<uint64_t>(value);
    if (value >= INT32_MIN && value <= UINT32_MAX) bits &= 0xFFFFFFFFu;  // as a 32-bit value, like "%x" of an int
    do digits.insert(digits.begin(), hex[bits & 0xF]); while ((bits >>= 4) != 0);
  } else if (conversion.kind == 'u' && value < 0) {
    // "%u" of a negative int prints its 32-bit pattern.
    return IntegerText(static_cast<int64_t>(static_cast<uint32_t>(value)), conversion);
  } else {
    // Negating as unsigned also works for the smallest 64-bit value, whose magnitude does not fit
    // in int64_t.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10)); while ((magnitude /= 10) != 0);
  }
  std::string sign = negative ? "-" : conversion.plusSign ? "+" : conversion.spaceSign ? " " : "";
  // For -42 with "%05d", two digits and the sign leave room for two zeros, giving "-0042". Left
  // alignment switches the zeros off.
  if (conversion.zeroPad && !conversion.leftAlign && digits.size() + sign.size() < conversion.width) {
    digits.insert(0, conversion.width - digits.size() - sign.size(), '0');
  }
  return sign + digits;
}

std::string ArgumentText(const CatalogArg& argument, const Conversion& conversion) {
  // A text is returned before the kind is looked at, so it prints in full even under "%d".
  if (const auto* text = std::get_if<std::string_view>(&argument)) return std::string(*text);
  const int64_t number = std::get<int64_t>(argument);
  if (conversion.kind == 'c') return std::string(1, static_cast<char>(number));
  if (conversion.kind == 's') return std::to_string(number);
  return IntegerText(number, conversion);
}

}  // namespace

std::string FormatCatalogText(std::string_view format, std::initializer_list<CatalogArg> args) {
  const std::vector<CatalogArg> arguments(args);
  std::string text;
  size_t nextArgument = 0;
  size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      text.push_back(format[i++]);
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      text.push_back('%');
      i += 2;
      continue;
    }
    const Conversion conversion = ReadConversion(format, i);
    if (conversion.kind == 0) {  // not a conversion: the "%" is text
      text.push_back(format[i++]);
      continue;
    }
    // Skipped before the argument check, so a conversion without an argument disappears from the
    // output.
    i += conversion.length;
    if (nextArgument >= arguments.size()) continue;  // a missing argument writes nothing
    std::string piece = ArgumentText(arguments[nextArgument++], conversion);
    // The width counts bytes, not characters, so multibyte text gets less padding than its visible
    // length suggests.
    if (piece.size() < conversion.width) {
      const std::string padding(conversion.width - piece.size(), ' ');
      piece = conversion.leftAlign ? piece + padding : padding + piece;
    }
    text += piece;
  }
  return text;
}
