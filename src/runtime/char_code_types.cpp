#include "runtime/char_code_types.h"

int32_t g_charCodeIndex = 1;

int CodePageOfLocaleName(std::string_view localeName) {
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

std::string_view GameLocaleName() {
  if (g_charCodeIndex < 0 || g_charCodeIndex >= static_cast<int32_t>(g_localeNames.size())) return {};
  return g_localeNames[static_cast<size_t>(g_charCodeIndex)];
}
