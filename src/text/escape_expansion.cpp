#include "text/escape_expansion.h"

#include "catalogue/message_catalog.h"
#include "platform/system/step_stops.h"
#include "runtime/error_reporter.h"
#include "runtime/leading_number.h"
#include "text/escape_codes.h"
#include "text/escape_scan.h"
#include "text/expansion_tail.h"
#include "text/text_cut.h"
#include "text/text_host.h"

namespace {

// The most bytes a first line's number may have after the "@".
constexpr size_t FIRST_LINE_NUMBER_BYTES = 9;

// A first line "@n": n goes to its variable and the line is taken off. A
// text that is only that line (no line feed) becomes empty.
void ReadFirstLine(std::string& text) {
  const size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) {
    text.clear();
    return;
  }
  const size_t numberBytes = lineFeed - 1;
  int32_t value = 0;
  if (numberBytes <= FIRST_LINE_NUMBER_BYTES) {
    value = ReadLeadingNumber(std::string_view(text).substr(1, numberBytes));
  } else {
    ReportError(true, GetCatalogText("＠後に数字だけでなく、文字が入っている可能性があります"), "", "");
  }
  TheTextHost().SetNumber(FIRST_LINE_VARIABLE_ID, value);
  text.erase(0, lineFeed + 1);
}

// How many codes are worked between two questions whether a termination
// signal has come.
constexpr size_t CODES_PER_STOP_QUESTION = 256;
// What the replacements of one bounded expansion may put in, in bounds: a
// text that keeps only its bound gains nothing from more, and values fetched
// past it would only cost (a string variable is copied at each code).
constexpr size_t REPLACED_BYTES_PER_BOUND = 16;

enum class PassEnd { Done, WantsAnotherPass, Halted };

// One pass: every code of the text worked from the last to the first. Only
// the text at and after a code changes when it is worked, so the positions
// of the codes before it stay right. A database code that inserted text
// whose codes want another pass asks for one. A termination signal, or
// replacements past the budget of a bounded expansion, halt the pass
// between codes, leaving the codes before as typed.
PassEnd ExpandOnePass(std::string& text, bool valuesOnly, const EscapeContext& context, ExpansionTail& tail) {
  const size_t budget = tail.Bound() == ExpansionTail::NO_BOUND ? ExpansionTail::NO_BOUND
                                                                : tail.Bound() * REPLACED_BYTES_PER_BOUND;
  const EscapeScan scan = ScanEscapeCodes(text, valuesOnly);
  if (scan.positions.empty() && text.size() <= tail.Bound()) return PassEnd::Done;
  bool wantsAnotherPass = false;
  bool halted = false;
  size_t copiedFrom = text.size();
  for (size_t record = scan.positions.size(); record-- > 0;) {
    if (tail.ReplacedBytes() > budget) {
      tail.NoteCut();
      halted = true;
      break;
    }
    if (record % CODES_PER_STOP_QUESTION == 0 &&
        platform::StopBeforeStep(platform::StoppableWork::TextExpansion)) {
      halted = true;
      break;
    }
    const size_t position = scan.positions[record];
    tail.Prepend(std::string_view(text).substr(position, copiedFrom - position));
    copiedFrom = position;
    wantsAnotherPass |= WorkEscapeCode(scan.kinds[record], tail, context);
  }
  tail.Prepend(std::string_view(text).substr(0, copiedFrom));
  text = tail.Take();
  if (halted) return PassEnd::Halted;
  return wantsAnotherPass ? PassEnd::WantsAnotherPass : PassEnd::Done;
}

}  // namespace

std::string ExpandEscapeCodes(std::string text, int32_t mapEventId, int32_t commonEventId, int32_t mapId,
                              bool valuesOnly, bool addAffixes, const std::optional<std::string>& prefix,
                              const std::optional<std::string>& suffix, bool readFirstLine, size_t maxBytes,
                              bool* cut) {
  if (readFirstLine && !text.empty() && text.front() == '@') ReadFirstLine(text);
  if (addAffixes) text = prefix.value_or("") + text + suffix.value_or("");
  const EscapeContext context{mapEventId, commonEventId, mapId};
  ExpansionTail tail(maxBytes);
  int32_t passes = 1;
  for (int32_t pass = 0; pass < passes; ++pass) {
    const PassEnd end = ExpandOnePass(text, valuesOnly, context, tail);
    if (end == PassEnd::Halted) break;
    if (end == PassEnd::WantsAnotherPass) passes = ESCAPE_MAX_PASSES;
  }
  if (!tail.WasCut()) return text;
  if (cut != nullptr) {
    *cut = true;
  } else {
    ReportTextCut(maxBytes);
  }
  return text;
}
