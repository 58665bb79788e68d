#include "runtime/char_code_types.h"

int32_t g_charCodeIndex = 1;

namespace {

// Apart from CodePageOfLocaleName, so that a name of the table is looked up
// without the work of parsing.
[[gnu::noinline]] constexpr int ParseCodePage(std::string_view localeName) {
  const size_t dot = localeName.find('.');
  if (dot == std::string_view::npos) return 0;
  int codePage = 0;
  for (size_t i = dot + 1; i < localeName.size(); ++i) {
    const char c = localeName[i];
    if (c < '0' || c > '9') break;
    codePage = codePage * 10 + (c - '0');
    if (codePage > 999999) return 0;  // no code page is that long; refuse rather than overflow
  }
  return codePage;
}

// The code pages of the table's names, worked out when compiling.
constexpr auto kCodePagesOfLocaleNames = [] {
  std::array<int, g_localeNames.size()> codePages{};
  for (size_t i = 0; i < g_localeNames.size(); ++i) codePages[i] = ParseCodePage(g_localeNames[i]);
  return codePages;
}();

}  // namespace

int CodePageOfLocaleName(std::string_view localeName) {
  // Every text the game data reads is converted by the name GameLocaleName
  // gives, a view of the table: such a name is known by where it lies (the
  // table's texts never change), with no parsing a text.
  for (size_t i = 0; i < g_localeNames.size(); ++i) {
    if (localeName.data() == g_localeNames[i].data() && localeName.size() == g_localeNames[i].size()) {
      return kCodePagesOfLocaleNames[i];
    }
  }
  return ParseCodePage(localeName);
}

std::string_view GameLocaleName() {
  if (g_charCodeIndex < 0 || g_charCodeIndex >= static_cast<int32_t>(g_localeNames.size())) return {};
  return g_localeNames[static_cast<size_t>(g_charCodeIndex)];
}
