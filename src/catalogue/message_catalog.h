#pragma once
// The message catalogue: every message of the runtime is written in the code
// as its Japanese text (the key, UTF-8) and looked up here for the current
// language. Results are returned by value, so they stay valid as long as the
// caller keeps them, on any thread.
#include <string>
#include <string_view>

#include "catalogue/system_language.h"

inline constexpr std::string_view kCatalogMissText = "<ERROR STRING>";
inline constexpr std::u16string_view kCatalogMissTextWide = u"<ERROR STRING>";

// UTF-8 text of `key` in g_systemLanguage: the key itself in Japanese, its
// English text in English; "<ERROR STRING>" for a key the catalogue does not
// hold, and for every key while the language is one without texts.
std::string GetCatalogText(std::string_view key);
// The same as UTF-16, for message boxes.
std::u16string GetCatalogTextWide(std::string_view key);

// Whether `key` is a row of the catalogue, whatever the language. Lets code
// (and its tests) check that the keys it passes exist.
bool CatalogHasKey(std::string_view key);
