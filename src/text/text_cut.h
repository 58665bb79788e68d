#pragma once
// Texts kept within a bound: cut at a whole token or character, and the cut
// reported as an expansion's is.
#include <cstddef>
#include <string>
#include <string_view>

// The length of the longest start of `bytes`, at most `count` bytes long,
// that ends at a whole token or character.
size_t WholeUnitsWithin(std::string_view bytes, size_t count);

// Cuts the end off `text` so that it is at most `maxBytes` long, at a whole
// token or character; true when anything was cut off.
bool CutToWholeUnits(std::string& text, size_t maxBytes);

// Reports that a text passed `bound` bytes and its end was cut off, with the
// location of the running command (EXPANSION_CUT_KEY).
void ReportTextCut(size_t bound);
