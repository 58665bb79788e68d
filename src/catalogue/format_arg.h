#pragma once
// One argument of FormatText: a 64-bit integer, a double or a string. Any
// kind can be read as any other, so a conversion that meets an argument of
// the wrong kind still prints something sensible.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

class FormatArg {
 public:
  template <std::integral T>
  FormatArg(T value) : value_(static_cast<int64_t>(value)) {}
  template <std::floating_point T>
  FormatArg(T value) : value_(static_cast<double>(value)) {}
  FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(std::string text) : value_(std::move(text)) {}

  bool HoldsText() const { return std::holds_alternative<std::string>(value_); }

  // A double is cut toward zero and held to the int64 range (NaN gives 0);
  // a string gives its leading decimal number, like atoi, or 0.
  int64_t AsInteger() const;
  // A string gives its leading decimal number (with fraction and exponent), or 0.
  double AsDouble() const;
  // A number gives its shortest decimal form ("42", "2.5", "1e+20").
  std::string AsText() const;

 private:
  std::variant<int64_t, double, std::string> value_;
};
