#pragma once
// Escape-code expansion: turns text as the author typed it into processed
// text when an event command runs. Value codes ("\v[n]", "\s[n]", "\self[n]",
// "\cself[n]", "\sys[n]", "\sysS[n]", "\udb[..]", "\cdb[..]", "\sdb[..]",
// "\pic[n]") become their current text; display codes ("\c[n]", "\f[n]",
// "\i[n]", "<C>", ...) become tokens (runtime/text_tokens.h). Codes are
// worked from the last to the first, so a code inside another code's
// brackets is worked first ("\v[\v[3]]"); text that a database string or
// data name brought in is expanded in a second pass. Errors are reported
// through the error reporter and the expansion goes on; there is no failure
// result. Game thread only: it reads and writes the variable store.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr int32_t ESCAPE_MAX_PASSES = 2;
// Where a message's first line "@n" puts n.
inline constexpr int32_t FIRST_LINE_VARIABLE_ID = 9000000;
// No bound on the expanded text.
inline constexpr size_t EXPANSION_UNBOUNDED = static_cast<size_t>(-1);
// The bound of a message's or a text picture's expanded text: far more than
// a window or a picture can show, and little enough that it is laid out
// every frame at ease.
inline constexpr size_t MESSAGE_TEXT_MAX_BYTES = 64 * 1024;
// What one string may grow to, whatever makes it: an expansion, the string
// command's joins and replacements. Far past the texts and tables games keep
// in a string (a few MiB at most), and little enough that copying one costs
// milliseconds, so that a script that doubles a string again and again, or
// inserts a long text thousands of times, stops here instead of taking the
// machine's memory.
inline constexpr size_t STRING_MAX_BYTES = 16 * 1024 * 1024;
// The report when the bound cut an expanded text short (its number: the bound).
inline constexpr const char* EXPANSION_CUT_KEY = "エラー：文字列の展開結果が%dバイトを超えたため、それ以降を切り捨てました";

// `mapEventId`, `commonEventId` and `mapId` are the running event's: the self
// variables "\self[n]" and "\cself[n]" read are its. With `valuesOnly` only
// the value codes except "\pic[n]" are expanded and everything else stays as
// typed. With `addAffixes` the text goes between `prefix` and `suffix` (a
// missing one adds nothing) before it is expanded. With `readFirstLine` a
// first line "@n" is taken off and n stored in FIRST_LINE_VARIABLE_ID.
// The result is at most `maxBytes` long (by default what one string may
// hold): where the expansion would pass it, the end is cut off at a whole
// token or character and the cut is reported once (codes are worked from the end, so the end of the text as it stands
// while a code is worked is what goes). A bounded expansion whose
// replacements have put in many times its bound works no more codes: those
// before stay as typed (reported the same way). With `cut` given, a cut is
// not reported but `*cut` set to true, for a caller that reports once for
// several expansions. Long work asks between codes whether a termination
// signal has come, and stops there.
std::string ExpandEscapeCodes(std::string text, int32_t mapEventId, int32_t commonEventId, int32_t mapId,
                              bool valuesOnly = false, bool addAffixes = false,
                              const std::optional<std::string>& prefix = std::nullopt,
                              const std::optional<std::string>& suffix = std::nullopt, bool readFirstLine = false,
                              size_t maxBytes = STRING_MAX_BYTES, bool* cut = nullptr);
