#pragma once
// Replacing every occurrence of a text, for UTF-8 and for UTF-16 text.
#include <string>
#include <string_view>

namespace replace_detail {

// Each occurrence of `search`, found from the left and never inside an
// inserted replacement, becomes `replacement`. An empty search text matches
// nothing, so the text comes back as it was.
template <class Char>
std::basic_string<Char> ReplaceEvery(std::basic_string<Char> text, std::basic_string_view<Char> search,
                                     std::basic_string_view<Char> replacement) {
  if (search.empty()) return text;
  size_t found = text.find(search);
  if (found == std::basic_string<Char>::npos) return text;
  std::basic_string<Char> replaced;
  replaced.reserve(text.size());
  size_t copiedUpTo = 0;
  for (; found != std::basic_string<Char>::npos; found = text.find(search, copiedUpTo)) {
    replaced.append(text, copiedUpTo, found - copiedUpTo);
    replaced.append(replacement);
    copiedUpTo = found + search.size();
  }
  replaced.append(text, copiedUpTo);
  return replaced;
}

}  // namespace replace_detail

inline std::string ReplaceAll(std::string text, std::string_view search, std::string_view replacement) {
  return replace_detail::ReplaceEvery<char>(std::move(text), search, replacement);
}

inline std::u16string ReplaceAllWide(std::u16string text, std::u16string_view search,
                                     std::u16string_view replacement) {
  return replace_detail::ReplaceEvery<char16_t>(std::move(text), search, replacement);
}
