#include "catalogue/format_arg.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The text after leading blanks and one '+' (which from_chars does not take).
std::string_view NumberStart(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' ||
                               text[pos] == '\n' || text[pos] == '\f' || text[pos] == '\v')) {
    ++pos;
  }
  text.remove_prefix(pos);
  if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) text.remove_prefix(1);
  return text;
}

int64_t DoubleToInteger(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or beyond it is held to the limits.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

int64_t TextToInteger(std::string_view text) {
  text = NumberStart(text);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Held to the limits, like strtoll.
    return !text.empty() && text[0] == '-' ? std::numeric_limits<int64_t>::min()
                                           : std::numeric_limits<int64_t>::max();
  }
  return error == std::errc() ? value : 0;
}

// Whether a number that from_chars found out of range was too small rather
// than too large: a negative exponent, or no exponent and only zeros before
// the decimal point.
bool UnderflowsDouble(std::string_view number) {
  const size_t exponent = number.find_first_of("eE");
  if (exponent != std::string_view::npos) {
    return exponent + 1 < number.size() && number[exponent + 1] == '-';
  }
  const std::string_view whole = number.substr(0, number.find('.'));
  return whole.find_first_not_of("-0") == std::string_view::npos;
}

double TextToDouble(std::string_view text) {
  text = NumberStart(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) {
    // from_chars leaves the value alone here; give what strtod would.
    const std::string_view number(text.data(), static_cast<size_t>(end - text.data()));
    if (UnderflowsDouble(number)) return 0.0;
    return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return value;
}

}  // namespace

int64_t FormatArg::AsInteger() const {
  if (const auto* integer = std::get_if<int64_t>(&value_)) return *integer;
  if (const auto* real = std::get_if<double>(&value_)) return DoubleToInteger(*real);
  return TextToInteger(std::get<std::string>(value_));
}

double FormatArg::AsDouble() const {
  if (const auto* integer = std::get_if<int64_t>(&value_)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value_)) return *real;
  return TextToDouble(std::get<std::string>(value_));
}

std::string FormatArg::AsText() const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  char buffer[32];
  const auto result = std::holds_alternative<int64_t>(value_)
                          ? std::to_chars(buffer, buffer + sizeof buffer, std::get<int64_t>(value_))
                          : std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
  return std::string(buffer, result.ptr);
}
