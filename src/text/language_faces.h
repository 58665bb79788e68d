#pragma once
// The faces a game's language prefers, best first, and the face taken when
// none of them is installed.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/font/font_types.h"

struct LanguageFaces {
  std::span<const std::string_view> tried;  // empty: the language has no list
  std::string_view lastResort;              // taken without a check
};

// The language value is the character-code type (byte setting 17) as a
// signed byte, taken modulo 100: 1 or less Japanese, 2 Korean, 3 traditional
// Chinese, 4 simplified Chinese, 5 English, 6 and 7 Western European and
// others, 8 and above none.
int32_t FontLanguageOf(int8_t charCodeType);
LanguageFaces FacesForLanguage(int32_t language);
// The script of the language, which the kit uses to choose stand-in faces.
platform::FontScript ScriptForLanguage(int32_t language);
