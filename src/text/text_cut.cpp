/*
 * Shortens texts to a byte limit without splitting a token or a character, and reports such a cut.
 * CutToWholeUnits relies on WholeUnitsWithin for the cutting point; reporting is a separate call
 * left to the caller.
 */
#include "text/text_cut.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "catalogue/catalog_format.h"
#include "platform/font/font_system.h"
#include "runtime/error_reporter.h"
#include "runtime/text_tokens.h"
#include "text/escape_expansion.h"
#include "text/text_host.h"

size_t WholeUnitsWithin(std::string_view bytes, size_t count) {
  size_t end = 0;
  while (end < bytes.size()) {
    size_t step = TokenLengthAt(bytes, end);
    // No token starts here, so step over one character, by at least one byte so that the loop
    // moves on.
    if (step == 0) step = std::max<size_t>(1, platform::FontSystem::CharacterByteLength(bytes, end));
    // With three-byte characters and a count of 8, the result is 6.
    if (end + step > count) break;
    end += step;
  }
  return end;
}

bool CutToWholeUnits(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return false;
  text.resize(WholeUnitsWithin(text, maxBytes));
  return true;
}

void ReportTextCut(size_t bound) {
  // The message takes a 32-bit number, so a larger bound is shown as the greatest one.
  const auto shown = static_cast<int32_t>(std::min<size_t>(bound, std::numeric_limits<int32_t>::max()));
  ReportError(true, FormatCatalogText(EXPANSION_CUT_KEY, {shown}), TheTextHost().BuildErrorLocation(), "");
}
