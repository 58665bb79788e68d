#include "square_font.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace testing_support {
namespace {

using Bytes = std::vector<uint8_t>;

// Big-endian values, as every TrueType table holds them.
struct Writer {
  Bytes bytes;
  Writer& U16(uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value >> 8));
    bytes.push_back(static_cast<uint8_t>(value));
    return *this;
  }
  Writer& I16(int value) { return U16(static_cast<uint16_t>(value)); }
  Writer& U32(uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }
  Writer& Zeros(size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
};

constexpr char32_t kFirstCharacter = 0x20, kLastCharacter = 0x7E;
constexpr uint16_t kGlyphCount = 2;  // the empty missing glyph, then the square

Bytes Head(const SquareFont& font) {
  Writer w;
  w.U32(0x00010000).U32(0x00010000).U32(0).U32(0x5F0F3CF5);
  w.U16(0x0009).U16(static_cast<uint32_t>(font.unitsPerEm));  // baseline at 0, integer sizes
  w.Zeros(16);                                                // created, modified
  w.I16(font.left).I16(font.bottom).I16(font.right).I16(font.top);
  w.U16(0).U16(8).I16(2).I16(1).I16(0);  // style, smallest size, direction, long offsets, format
  return w.bytes;
}

Bytes HorizontalHeader(const SquareFont& font) {
  Writer w;
  w.U32(0x00010000).I16(font.unitsPerEm * 4 / 5).I16(-font.unitsPerEm / 5).I16(0);
  w.U16(font.advance).I16(font.left).I16(font.advance - font.right).I16(font.right);
  w.I16(1).I16(0).I16(0).Zeros(8).I16(0).U16(kGlyphCount);
  return w.bytes;
}

Bytes MaximumProfile() {
  Writer w;
  w.U32(0x00010000).U16(kGlyphCount).U16(4).U16(1).U16(0).U16(0).U16(2).Zeros(16);
  return w.bytes;
}

Bytes HorizontalMetrics(const SquareFont& font) {
  Writer w;
  w.U16(font.advance).I16(0).U16(font.advance).I16(font.left);
  return w.bytes;
}

// Format 4: one segment maps every printable ASCII character to the square
// through its glyph array, and the closing segment ends at U+FFFF.
Bytes CharacterMap() {
  constexpr uint32_t kCharacters = kLastCharacter - kFirstCharacter + 1;
  Writer w;
  w.U16(0).U16(1).U16(3).U16(1).U32(12);
  w.U16(4).U16(32 + 2 * kCharacters).U16(0).U16(4).U16(4).U16(1).U16(0);
  w.U16(kLastCharacter).U16(0xFFFF).U16(0);
  w.U16(kFirstCharacter).U16(0xFFFF);
  w.I16(0).I16(1);
  w.U16(4).U16(0);  // the first segment's glyphs follow the two range offsets
  for (uint32_t c = 0; c < kCharacters; ++c) w.U16(1);
  return w.bytes;
}

// One contour, clockwise: up the left side, along the top, down the right.
Bytes SquareGlyph(const SquareFont& font) {
  Writer w;
  w.I16(1).I16(font.left).I16(font.bottom).I16(font.right).I16(font.top);
  w.U16(3).U16(0);
  for (int point = 0; point < 4; ++point) w.bytes.push_back(0x01);  // on the curve, 16-bit steps
  w.I16(font.left).I16(0).I16(font.right - font.left).I16(0);
  w.I16(font.bottom).I16(font.top - font.bottom).I16(0).I16(font.bottom - font.top);
  return w.bytes;
}

Bytes Names(const SquareFont& font) {
  const std::array<std::pair<int, std::string_view>, 3> names = {
      {{1, font.family}, {2, "Regular"}, {4, font.family}}};
  Writer w;
  w.U16(0).U16(static_cast<uint32_t>(names.size())).U16(static_cast<uint32_t>(6 + 12 * names.size()));
  Bytes strings;
  for (const auto& [id, text] : names) {
    w.U16(3).U16(1).U16(0x409).U16(static_cast<uint32_t>(id));
    w.U16(static_cast<uint32_t>(text.size() * 2)).U16(static_cast<uint32_t>(strings.size()));
    for (char c : text) strings.insert(strings.end(), {0, static_cast<uint8_t>(c)});
  }
  w.bytes.insert(w.bytes.end(), strings.begin(), strings.end());
  return w.bytes;
}

uint32_t CheckSum(const Bytes& table) {
  uint32_t sum = 0;
  for (size_t at = 0; at < table.size(); at += 4) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) word = word << 8 | (at + i < table.size() ? table[at + i] : 0);
    sum += word;
  }
  return sum;
}

}  // namespace

std::vector<uint8_t> SquareFontBytes(const SquareFont& font) {
  const Bytes glyph = SquareGlyph(font);
  Writer locations;
  locations.U32(0).U32(0).U32(static_cast<uint32_t>(glyph.size()));
  // In the order of their tags, as the table directory lists them.
  const std::array<std::pair<const char*, Bytes>, 8> tables = {{
      {"cmap", CharacterMap()},
      {"glyf", glyph},
      {"head", Head(font)},
      {"hhea", HorizontalHeader(font)},
      {"hmtx", HorizontalMetrics(font)},
      {"loca", locations.bytes},
      {"maxp", MaximumProfile()},
      {"name", Names(font)},
  }};
  Writer file;
  file.U32(0x00010000).U16(static_cast<uint32_t>(tables.size())).U16(128).U16(3).U16(0);
  uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
  for (const auto& [tag, table] : tables) {
    file.bytes.insert(file.bytes.end(), tag, tag + 4);
    file.U32(CheckSum(table)).U32(offset).U32(static_cast<uint32_t>(table.size()));
    offset += static_cast<uint32_t>((table.size() + 3) & ~size_t{3});
  }
  for (const auto& [tag, table] : tables) {
    file.bytes.insert(file.bytes.end(), table.begin(), table.end());
    file.Zeros((4 - table.size() % 4) % 4);
  }
  return file.bytes;
}

}  // namespace testing_support
