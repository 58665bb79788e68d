/*
 * Copies plain text to the output and replaces each conversion with its formatted argument.
 * FormatText finds a '%', has it parsed, and passes the result to AppendConversion, which draws
 * arguments from one ArgCursor shared by the whole call and picks an Append function by the
 * letter. Integers, characters and strings are built here and padded by AppendField, while
 * floating-point numbers are padded by snprintf.
 */
#include "catalogue/format_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "catalogue/format_conversion.h"

namespace {

// Hands out the arguments in order; running out is not an error.
class ArgCursor {
 public:
  explicit ArgCursor(std::span<const FormatArg> args) : args_(args) {}
  // The pointer leads into the caller's span, so it is good only while those arguments live.
  const FormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

 private:
  std::span<const FormatArg> args_;
  size_t next_ = 0;
};

void Pad(std::string& out, size_t count, char fill) { out.append(count, fill); }

// Appends `body` padded to the conversion's width. `prefix` (sign, "0x") stays in
// front of zero padding.
void AppendField(std::string& out, const FormatConversion& spec, std::string_view prefix,
                 std::string_view body, bool zeroPadAllowed) {
  const size_t length = prefix.size() + body.size();
  // The comparison comes before the subtraction because size_t would wrap to a huge padding when
  // the field is longer than the width.
  const size_t padding = spec.width > 0 && static_cast<size_t>(spec.width) > length
                             ? static_cast<size_t>(spec.width) - length
                             : 0;
  // Tested first, so '-' overrides '0' as in printf.
  if (spec.leftAlign) {
    out.append(prefix).append(body);
    Pad(out, padding, ' ');
  } else if (spec.zeroPad && zeroPadAllowed) {
    // For "%06d" and -42 the prefix is "-" and the body "42": three zeros go between them, giving
    // "-00042".
    out.append(prefix);
    Pad(out, padding, '0');
    out.append(body);
  } else {
    Pad(out, padding, ' ');
    out.append(prefix).append(body);
  }
}

std::string DigitsOf(uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  // Digits come out lowest first and are reversed below: 26 in base 16 gives 'a', '1', then "1a".
  // The body runs at least once so that 0 yields "0".
  do {
    text.push_back(digits[value % base]);
    value /= base;
  } while (value != 0);
  std::reverse(text.begin(), text.end());
  return text;
}

// Narrowing keeps the low bits and reads them as signed: 200 with "hh" becomes -56. Without "h" or
// "hh" the full 64 bits are kept.
int64_t SignedOfLength(int64_t value, FormatLength length) {
  switch (length) {
    case FormatLength::kChar: return static_cast<int8_t>(value);
    case FormatLength::kShort: return static_cast<int16_t>(value);
    default: return value;
  }
}

uint64_t UnsignedOfLength(int64_t value, FormatLength length) {
  switch (length) {
    case FormatLength::kChar: return static_cast<uint8_t>(value);
    case FormatLength::kShort: return static_cast<uint16_t>(value);
    case FormatLength::kLong64: return static_cast<uint64_t>(value);
    default:
      // A negative value that fits in 32 bits is a 32-bit int's bit pattern.
      if (value < 0 && value >= std::numeric_limits<int32_t>::min()) {
        return static_cast<uint32_t>(value);
      }
      // Reached by values from 0 up and by those below the 32-bit range, which keep their 64-bit
      // pattern.
      return static_cast<uint64_t>(value);
  }
}

void AppendInteger(std::string& out, const FormatConversion& spec, int64_t argument) {
  const char conversion = spec.conversion;
  const bool isSigned = conversion == 'd' || conversion == 'i';
  std::string prefix;
  uint64_t magnitude;
  if (isSigned) {
    const int64_t value = SignedOfLength(argument, spec.length);
    // Negate in unsigned arithmetic so INT64_MIN has a magnitude too.
    magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) prefix = "-";
    else if (spec.plusSign) prefix = "+";
    else if (spec.spaceSign) prefix = " ";
  } else {
    magnitude = UnsignedOfLength(argument, spec.length);
  }
  const unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
  std::string digits = DigitsOf(magnitude, base, conversion == 'X');
  if (spec.precision == 0 && magnitude == 0) digits.clear();  // printf prints no digit here
  // Precision is a minimum count of digits, and the sign is not counted because it is in the
  // prefix: "%.5d" of -42 gives "-00042".
  if (spec.precision > 0 && digits.size() < static_cast<size_t>(spec.precision)) {
    digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
  }
  // Overwriting the prefix loses no sign, since base 16 occurs only for the unsigned conversions,
  // which leave it empty.
  if (spec.alternate && magnitude != 0 && base == 16) prefix = conversion == 'X' ? "0X" : "0x";
  // The test on the first digit avoids a second zero when the precision has already added one. 8
  // becomes "010", and "%#.0o" of 0, whose digits were cleared above, still prints "0".
  if (spec.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(0, "0");
  // As in printf, a precision turns zero padding off for integers.
  AppendField(out, spec, prefix, digits, spec.precision < 0);
}

void AppendFloating(std::string& out, const FormatConversion& spec, double value) {
  // The C library prints the number, from a conversion we built ourselves out
  // of the parsed flags: the format text itself never reaches it.
  std::string format = "%";
  if (spec.leftAlign) format += '-';
  if (spec.plusSign) format += '+';
  if (spec.spaceSign) format += ' ';
  if (spec.alternate) format += '#';
  if (spec.zeroPad) format += '0';
  // Width and precision are passed as int arguments, so they need not be written into the format.
  format += "*.*";
  format += spec.conversion;
  const int precision = spec.precision < 0 ? 6 : spec.precision;
  // The first call only measures. A fixed buffer would not do, as a large value with a long
  // precision can run to thousands of characters.
  const int size = std::snprintf(nullptr, 0, format.c_str(), spec.width, precision, value);
  if (size <= 0) return;
  // One extra byte for the terminator snprintf writes, dropped again by the resize.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format.c_str(), spec.width, precision, value);
  text.resize(static_cast<size_t>(size));
  out += text;
}

std::string Utf8OfCodePoint(int64_t code) {
  // Zero, surrogates and values outside Unicode give an empty string; a width given with %c is
  // still filled with spaces.
  if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  const auto c = static_cast<uint32_t>(code);
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits, highest first: U+20AC becomes E2 82 AC.
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `limit` bytes of `text`, shortened so no UTF-8 character is cut.
std::string_view CutAtCharacter(std::string_view text, size_t limit) {
  // Past this test text[limit] exists and is the first byte left out. While it is a continuation
  // byte, the cut lies inside a character and moves back: 61 C3 A9 held to 2 bytes becomes just
  // 61.
  if (limit >= text.size()) return text;
  while (limit > 0 && IsContinuationByte(text[limit])) --limit;
  return text.substr(0, limit);
}

void AppendCharacter(std::string& out, const FormatConversion& spec, const FormatArg& arg) {
  std::string character;
  if (arg.HoldsText()) {
    const std::string text = arg.AsText();
    // Takes the first byte and the continuation bytes after it, which together make one UTF-8
    // character.
    size_t length = text.empty() ? 0 : 1;
    while (length < text.size() && IsContinuationByte(text[length])) ++length;
    character = text.substr(0, length);
  } else {
    character = Utf8OfCodePoint(arg.AsInteger());
  }
  AppendField(out, spec, {}, character, false);
}

void AppendString(std::string& out, const FormatConversion& spec, const FormatArg& arg) {
  // A named local, because `shown` is a view into it.
  const std::string text = arg.AsText();
  const std::string_view shown =
      spec.precision >= 0 ? CutAtCharacter(text, static_cast<size_t>(spec.precision)) : text;
  AppendField(out, spec, {}, shown, false);
}

// Prints one conversion; nothing at all when an argument it needs is missing.
void AppendConversion(std::string& out, FormatConversion spec, ArgCursor& args) {
  // Returns before any argument is drawn, so a "%%" does not shift the arguments of later
  // conversions.
  if (spec.conversion == '%') {
    out += '%';
    return;
  }
  if (spec.widthFromArg) {
    const FormatArg* width = args.Next();
    if (!width) return;
    // Clamped while still 64 bits wide, so neither the negation nor the cast to int can overflow.
    // -5 becomes leftAlign with width 5.
    const int64_t value = std::clamp<int64_t>(width->AsInteger(), -kMaxFormatField, kMaxFormatField);
    if (value < 0) spec.leftAlign = true;  // a negative '*' width means '-'
    spec.width = static_cast<int>(value < 0 ? -value : value);
  }
  if (spec.precisionFromArg) {
    const FormatArg* precision = args.Next();
    if (!precision) return;
    const int64_t value = std::min<int64_t>(precision->AsInteger(), kMaxFormatField);
    spec.precision = value < 0 ? -1 : static_cast<int>(value);  // negative: as if not given
  }
  // The value comes after the '*' arguments, in printf's order: "%*.*f" takes width, precision,
  // value.
  const FormatArg* arg = args.Next();
  if (!arg) return;
  switch (spec.conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
      AppendInteger(out, spec, arg->AsInteger());
      break;
    case 'c':
      AppendCharacter(out, spec, *arg);
      break;
    case 's':
      AppendString(out, spec, *arg);
      break;
    // The parser admits only known letters and '%' returned above, so f F e E g G remain.
    default:
      AppendFloating(out, spec, arg->AsDouble());
      break;
  }
}

}  // namespace

std::string FormatText(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  // An estimate to save reallocations; longer output still grows the string.
  out.reserve(format.size() + 16 * args.size());
  ArgCursor cursor(args);
  size_t pos = 0;
  while (pos < format.size()) {
    const size_t percent = format.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(format.substr(pos));
      break;
    }
    out.append(format.substr(pos, percent - pos));
    const std::optional<FormatConversion> spec = ParseFormatConversion(format, percent);
    if (!spec) {
      // Only the '%' is passed over, so the text behind it is searched again: "%y%d" prints "%y"
      // and then converts "%d".
      out += '%';  // not a conversion: the '%' and what follows print as they are
      pos = percent + 1;
      continue;
    }
    AppendConversion(out, *spec, cursor);
    pos = percent + spec->size;
  }
  return out;
}

// The list's array lives until the call returns, and the result holds no reference to it.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}
