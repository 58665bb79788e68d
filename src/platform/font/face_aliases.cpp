/*
 * Leads from a face name to families that can stand in for it, through two constant tables.
 * FindFaceAlias folds the name and finds its script, style and pitch; StandInFamilies turns those
 * three into a short list of families, best first. Nothing here looks at what is installed: the
 * caller tries the families in order. The remaining two functions give a language tag and a test
 * character for a script. No state is kept, and the views handed out point at constant data, so
 * they stay valid while the program runs.
 */
#include "platform/font/face_aliases.h"

#include <array>
#include <string>

#include "platform/encoding/unicode.h"

namespace platform {
namespace {

using Script = FontScript;
using Style = FaceStyle;

// Windows face names, in English and in the spelling of their own script.
constexpr FaceAlias kAliases[] = {
    // Japanese
    {"MS Gothic", Script::Japanese, Style::Sans, false},
    {"ＭＳ ゴシック", Script::Japanese, Style::Sans, false},
    {"MS PGothic", Script::Japanese, Style::Sans, true},
    {"ＭＳ Ｐゴシック", Script::Japanese, Style::Sans, true},
    {"MS UI Gothic", Script::Japanese, Style::Sans, true},
    {"Meiryo", Script::Japanese, Style::Sans, true},
    {"メイリオ", Script::Japanese, Style::Sans, true},
    {"Meiryo UI", Script::Japanese, Style::Sans, true},
    {"Yu Gothic", Script::Japanese, Style::Sans, true},
    {"游ゴシック", Script::Japanese, Style::Sans, true},
    {"Yu Gothic UI", Script::Japanese, Style::Sans, true},
    {"MS Mincho", Script::Japanese, Style::Serif, false},
    {"ＭＳ 明朝", Script::Japanese, Style::Serif, false},
    {"MS PMincho", Script::Japanese, Style::Serif, true},
    {"ＭＳ Ｐ明朝", Script::Japanese, Style::Serif, true},
    {"Yu Mincho", Script::Japanese, Style::Serif, true},
    {"游明朝", Script::Japanese, Style::Serif, true},
    // Korean
    {"Malgun Gothic", Script::Korean, Style::Sans, true},
    {"맑은 고딕", Script::Korean, Style::Sans, true},
    {"Gulim", Script::Korean, Style::Sans, true},
    {"굴림", Script::Korean, Style::Sans, true},
    {"GulimChe", Script::Korean, Style::Sans, false},
    {"굴림체", Script::Korean, Style::Sans, false},
    {"Dotum", Script::Korean, Style::Sans, true},
    {"돋움", Script::Korean, Style::Sans, true},
    {"Batang", Script::Korean, Style::Serif, true},
    {"바탕", Script::Korean, Style::Serif, true},
    {"Gungsuh", Script::Korean, Style::Serif, true},
    {"궁서", Script::Korean, Style::Serif, true},
    // Chinese, traditional
    {"Microsoft JhengHei", Script::ChineseTraditional, Style::Sans, true},
    {"微軟正黑體", Script::ChineseTraditional, Style::Sans, true},
    {"PMingLiu", Script::ChineseTraditional, Style::Serif, true},
    {"新細明體", Script::ChineseTraditional, Style::Serif, true},
    {"MingLiU", Script::ChineseTraditional, Style::Serif, false},
    {"細明體", Script::ChineseTraditional, Style::Serif, false},
    // Chinese, simplified
    {"Microsoft YaHei", Script::ChineseSimplified, Style::Sans, true},
    {"微软雅黑", Script::ChineseSimplified, Style::Sans, true},
    {"SimHei", Script::ChineseSimplified, Style::Sans, true},
    {"黑体", Script::ChineseSimplified, Style::Sans, true},
    {"KaiTi", Script::ChineseSimplified, Style::Serif, true},
    {"楷体", Script::ChineseSimplified, Style::Serif, true},
    {"SimSun", Script::ChineseSimplified, Style::Serif, true},
    {"宋体", Script::ChineseSimplified, Style::Serif, true},
    {"NSimSun", Script::ChineseSimplified, Style::Serif, true},
    {"新宋体", Script::ChineseSimplified, Style::Serif, true},
    {"SimSun-ExtB", Script::ChineseSimplified, Style::Serif, true},
    {"中易宋体", Script::ChineseSimplified, Style::Serif, true},
    {"FangSong", Script::ChineseSimplified, Style::Serif, true},
    {"仿宋", Script::ChineseSimplified, Style::Serif, true},
    // Western
    {"Tahoma", Script::Western, Style::Sans, true},
    {"Segoe UI", Script::Western, Style::Sans, true},
    {"Arial", Script::Western, Style::Sans, true},
    {"Verdana", Script::Western, Style::Sans, true},
    {"Calibri", Script::Western, Style::Sans, true},
    {"Microsoft Sans Serif", Script::Western, Style::Sans, true},
    {"MS Sans Serif", Script::Western, Style::Sans, true},
    {"System", Script::Western, Style::Sans, true},
    {"Times New Roman", Script::Western, Style::Serif, true},
    {"MS Serif", Script::Western, Style::Serif, true},
    {"Georgia", Script::Western, Style::Serif, true},
    {"Cambria", Script::Western, Style::Serif, true},
    {"Courier New", Script::Western, Style::Mono, false},
    {"Consolas", Script::Western, Style::Mono, false},
    {"Lucida Console", Script::Western, Style::Mono, false},
};

// Full-width ASCII (U+FF01..U+FF5E) and the ideographic space fold to ASCII,
// letters to lower case, and blanks go: "ＭＳ　ゴシック" finds "MS ゴシック".
std::string FoldName(std::string_view name) {
  std::string folded;
  for (size_t at = 0; at < name.size();) {
    const Utf8Step step = DecodeUtf8At(name, at);
    at += step.length;
    char32_t c = step.codePoint;
    // The width is folded before the case, so a full-width capital passes through both steps:
    // U+FF2D less 0xFEE0 is 0x4D, 'M', which then becomes 'm'. With the steps the other way round
    // it would stay a capital and match nothing.
    if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
    // The ideographic space lies outside the range above, so it is tested by its own code. Blanks
    // are dropped wherever they stand, not just at the ends: "MS Gothic" and "msgothic" fold
    // alike.
    if (c == 0x3000 || c == ' ' || c == '\t') continue;
    // Only ASCII letters change case; kana, Hangul and Han characters are copied as they are.
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    AppendUtf8(folded, c);
  }
  return folded;
}

struct StandIns {
  Script script;
  Style style;
  bool proportional;
  std::array<std::string_view, 3> families;
};

// IPA faces come first for Japanese (they have the metrics of the faces they
// stand in for); Noto CJK covers every CJK script; DejaVu the Western ones.
constexpr StandIns kStandIns[] = {
    {Script::Japanese, Style::Sans, false, {"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"}},
    {Script::Japanese, Style::Sans, true, {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"}},
    {Script::Japanese, Style::Serif, false, {"IPAMincho", "Noto Serif CJK JP", "IPAGothic"}},
    {Script::Japanese, Style::Serif, true, {"IPAPMincho", "Noto Serif CJK JP", "IPAMincho"}},
    {Script::Japanese, Style::Mono, false, {"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"}},
    {Script::Korean, Style::Sans, true, {"Noto Sans CJK KR", "Noto Sans Mono CJK KR", ""}},
    {Script::Korean, Style::Sans, false, {"Noto Sans Mono CJK KR", "Noto Sans CJK KR", ""}},
    {Script::Korean, Style::Serif, true, {"Noto Serif CJK KR", "Noto Sans CJK KR", ""}},
    {Script::Korean, Style::Serif, false, {"Noto Serif CJK KR", "Noto Sans CJK KR", ""}},
    {Script::ChineseTraditional, Style::Sans, true, {"Noto Sans CJK TC", "Noto Sans CJK HK", ""}},
    {Script::ChineseTraditional, Style::Serif, true, {"Noto Serif CJK TC", "Noto Sans CJK TC", ""}},
    {Script::ChineseTraditional, Style::Serif, false, {"Noto Serif CJK TC", "Noto Sans Mono CJK TC", ""}},
    {Script::ChineseSimplified, Style::Sans, true, {"Noto Sans CJK SC", "Noto Sans Mono CJK SC", ""}},
    {Script::ChineseSimplified, Style::Serif, true, {"Noto Serif CJK SC", "Noto Sans CJK SC", ""}},
    {Script::Western, Style::Sans, true, {"DejaVu Sans", "Noto Sans CJK JP", ""}},
    {Script::Western, Style::Serif, true, {"DejaVu Serif", "DejaVu Sans", ""}},
    {Script::Western, Style::Mono, false, {"DejaVu Sans Mono", "DejaVu Sans", ""}},
    // A face of no known script: one that covers every CJK script and Latin.
    {Script::Any, Style::Sans, true, {"Noto Sans CJK JP", "IPAPGothic", "DejaVu Sans"}},
};

}  // namespace

// Both sides are folded at the time of the comparison, so the table can keep the names in their
// usual spelling. The scan goes through the table in order and the first match wins. A name made
// only of blanks folds to nothing and matches no entry. The alias is returned by value, and its
// `name` is the table's spelling, not the caller's.
std::optional<FaceAlias> FindFaceAlias(std::string_view face) {
  const std::string wanted = FoldName(face);
  for (const FaceAlias& alias : kAliases) {
    if (FoldName(alias.name) == wanted) return alias;
  }
  return std::nullopt;
}

// Chooses a row by loosening the demand step by step: script, style and pitch; then script and
// style; then the script alone; then the table's last row. For example, Korean Mono has no row of
// its own, so it gets the first Korean row, the proportional Sans one.
std::span<const std::string_view> StandInFamilies(FontScript script, FaceStyle style, bool proportional) {
  const StandIns* best = nullptr;
  for (const StandIns& entry : kStandIns) {
    if (entry.script != script) continue;
    // An exact row replaces a looser one found earlier. For proportional Japanese Serif the
    // fixed-pitch row comes first and is held as `best`, then the next row matches in full and
    // takes its place.
    if (entry.style == style && entry.proportional == proportional) {
      best = &entry;
      break;
    }
    // Right style, wrong pitch: the first such row is held while the search for an exact one goes
    // on. Fixed-pitch simplified Chinese Sans ends here, with the proportional row.
    if (!best && entry.style == style) best = &entry;
  }
  // No entry of the look: the script's first entry; no entry of the script: Any.
  for (const StandIns& entry : kStandIns) {
    // `best` is tested first, so this loop changes nothing once the first one has found a row. Row
    // order matters here: the first row of a script is its general fallback.
    if (!best && entry.script == script) best = &entry;
  }
  // Reached only for a script without a row. It relies on the Any row staying last in the table,
  // so new rows go above it.
  if (!best) best = &kStandIns[std::size(kStandIns) - 1];
  size_t count = 0;
  while (count < best->families.size() && !best->families[count].empty()) ++count;
  // The span points into the constant table, so the caller may keep it and nothing is copied.
  return {best->families.data(), count};
}

// The switch names its scripts without a default, so a compiler that checks enum switches can
// point out a script added later. Any leaves the switch and takes the return at the end.
std::string_view ScriptLanguage(FontScript script) {
  switch (script) {
    case Script::Japanese: return "ja";
    case Script::Korean: return "ko";
    case Script::ChineseTraditional: return "zh-tw";
    case Script::ChineseSimplified: return "zh-cn";
    case Script::Western: return "en";
    case Script::Any: break;
  }
  return "";
}

// The samples tell the scripts apart where they can: a kana for Japanese and a Hangul syllable for
// Korean, rather than a Han character the scripts share, and for Chinese a character in its
// traditional or its simplified form. Any shares the Latin letter of Western, so for it the sample
// says nothing about CJK coverage.
char32_t ScriptSampleCharacter(FontScript script) {
  switch (script) {
    case Script::Japanese: return U'あ';
    case Script::Korean: return U'한';
    case Script::ChineseTraditional: return U'體';
    case Script::ChineseSimplified: return U'汉';
    case Script::Western: return U'A';
    case Script::Any: break;
  }
  return U'A';
}

}  // namespace platform
