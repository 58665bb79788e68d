#pragma once
// The character-code types of the game data and the ANSI code page each one
// stands for. The basic settings set the game's type; text of the data that
// is not UTF-8 is in that type's code page.
#include <array>
#include <cstdint>
#include <string_view>

// Locale names by character-code type; rows 7 to 9 are unused.
inline constexpr std::array<std::string_view, 10> g_localeNames = {
    "jpn_jpn.932",  "jpn_jpn.932",  "KOR_KOR.949", "cht_hkg.950", "chs_chn.936",
    "ENU_USA.1252", "DEU_DEU.1252", "",            "",            "",
};

// The game's character-code type, 0 to 6 (1 until the basic settings say).
extern int32_t g_charCodeIndex;

// The code page of a locale name: the decimal number after its first ".";
// 0 (the system's code page) when there is no "." or no digit after it.
int CodePageOfLocaleName(std::string_view localeName);

// The locale name of g_charCodeIndex; empty when the index is out of range.
std::string_view GameLocaleName();
