#pragma once
// Numbers given on the command lines of the tools: the whole text must be a
// decimal number within the range, so "abc", "12x" and "" are refused rather
// than read as 0.
#include <charconv>
#include <optional>
#include <string_view>

namespace command_line {

inline std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < lowest || value > highest) return std::nullopt;
  return value;
}

}  // namespace command_line
