#include "text/escape_expansion.h"

#include "catalogue/message_catalog.h"
#include "runtime/error_reporter.h"
#include "runtime/leading_number.h"
#include "text/escape_codes.h"
#include "text/escape_scan.h"
#include "text/expansion_tail.h"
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

// One pass: every code of the text worked from the last to the first. Only
// the text at and after a code changes when it is worked, so the positions
// of the codes before it stay right. True when a database code inserted
// text whose codes want another pass.
bool ExpandOnePass(std::string& text, bool valuesOnly, const EscapeContext& context, ExpansionTail& tail) {
  const EscapeScan scan = ScanEscapeCodes(text, valuesOnly);
  if (scan.positions.empty()) return false;
  bool wantsAnotherPass = false;
  size_t copiedFrom = text.size();
  for (size_t record = scan.positions.size(); record-- > 0;) {
    const size_t position = scan.positions[record];
    tail.Prepend(std::string_view(text).substr(position, copiedFrom - position));
    copiedFrom = position;
    wantsAnotherPass |= WorkEscapeCode(scan.kinds[record], tail, context);
  }
  tail.Prepend(std::string_view(text).substr(0, copiedFrom));
  text = tail.Take();
  return wantsAnotherPass;
}

}  // namespace

std::string ExpandEscapeCodes(std::string text, int32_t mapEventId, int32_t commonEventId, int32_t mapId,
                              bool valuesOnly, bool addAffixes, const std::optional<std::string>& prefix,
                              const std::optional<std::string>& suffix, bool readFirstLine) {
  if (readFirstLine && !text.empty() && text.front() == '@') ReadFirstLine(text);
  if (addAffixes) text = prefix.value_or("") + text + suffix.value_or("");
  const EscapeContext context{mapEventId, commonEventId, mapId};
  ExpansionTail tail;
  int32_t passes = 1;
  for (int32_t pass = 0; pass < passes; ++pass) {
    if (ExpandOnePass(text, valuesOnly, context, tail)) passes = ESCAPE_MAX_PASSES;
  }
  return text;
}
