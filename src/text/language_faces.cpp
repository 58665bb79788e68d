/*
 * Turns a game's character-code setting into font choices. FontLanguageOf reduces the raw byte to
 * a language value, which can then be passed to FacesForLanguage for face names and to
 * ScriptForLanguage for the script. Both switches cover the same values, so a new language needs a
 * case in each.
 */
#include "text/language_faces.h"

namespace {

constexpr std::string_view kJapanese[] = {"Yu Gothic UI", "Meiryo"};
constexpr std::string_view kKorean[] = {"Malgun Gothic", "Batang", "Gulim"};
constexpr std::string_view kChineseTraditional[] = {"Microsoft JhengHei", "微軟正黑體", "PMingLiu", "新細明體"};
constexpr std::string_view kChineseSimplified[] = {"Microsoft YaHei", "黑体",   "SimHei",      "KaiTi",   "楷体",
                                                   "SimSun",          "宋体", "SimSun-ExtB", "中易宋体"};
constexpr std::string_view kEnglish[] = {"Tahoma", "Segoe UI", "Times New Roman", "MS Serif", "System"};
constexpr std::string_view kWestern[] = {"Segoe UI", "Times New Roman", "MS Serif"};

}  // namespace

// The remainder keeps the sign of the byte: 102 gives 2, Korean, while -3 stays -3 and counts as
// Japanese below.
int32_t FontLanguageOf(int8_t charCodeType) { return static_cast<int32_t>(charCodeType) % 100; }

LanguageFaces FacesForLanguage(int32_t language) {
  if (language <= 1) return {kJapanese, "MS Gothic"};
  switch (language) {
    case 2: return {kKorean, "Malgun Gothic"};
    case 3: return {kChineseTraditional, "Microsoft JhengHei"};
    case 4: return {kChineseSimplified, "Microsoft YaHei"};
    case 5: return {kEnglish, "Arial"};
    case 6:
    case 7: return {kWestern, "Arial"};
    // An unknown value such as 8 gets an empty list and an empty last resort.
    default: return {};
  }
}

platform::FontScript ScriptForLanguage(int32_t language) {
  if (language <= 1) return platform::FontScript::Japanese;
  switch (language) {
    case 2: return platform::FontScript::Korean;
    case 3: return platform::FontScript::ChineseTraditional;
    case 4: return platform::FontScript::ChineseSimplified;
    case 5:
    case 6:
    case 7: return platform::FontScript::Western;
    default: return platform::FontScript::Any;
  }
}
