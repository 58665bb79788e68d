#pragma once
// A TrueType font written from nothing: every printable ASCII character is
// one glyph, a filled square placed where asked in font units, under an em
// of a chosen number of units. Scaled against a small em, the square claims
// an outline far larger than the text, as a damaged or hostile font may.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct SquareFont {
  std::string family = "Square Test";
  int unitsPerEm = 1000;
  // The square's corners, in font units from the pen on the baseline.
  int16_t left = 100, bottom = 0, right = 700, top = 600;
  uint16_t advance = 800;  // font units
};

std::vector<uint8_t> SquareFontBytes(const SquareFont& font);

}  // namespace testing_support
