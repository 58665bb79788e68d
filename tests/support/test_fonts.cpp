/*
 * Makes font files for tests by editing the bytes of existing ones, with no font library between.
 * A font is read whole, renamed in place, and may then be wrapped in a collection or have one
 * table sent to the end. Each step takes or makes a plain byte vector, so the results can be
 * chained. The table directory ties the steps together: whatever shifts a table's bytes must also
 * rewrite the big-endian offset in its entry.
 */
#include "test_fonts.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testing_support {
namespace {

using Bytes = std::vector<uint8_t>;

// The copy returns the position just past the written bytes, so the search resumes behind a
// replacement and can't match inside it. `to` must be as long as `from`, since bytes are
// overwritten and never inserted.
void ReplaceAll(Bytes& bytes, const Bytes& from, const Bytes& to) {
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), from.begin(), from.end())) != bytes.end();) {
    it = std::copy(to.begin(), to.end(), it);
  }
}

Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Holds for ASCII alone, where the high byte is zero: "Ab" gives 00 41 00 62.
Bytes Utf16BigEndian(std::string_view ascii) {
  Bytes out;
  for (char c : ascii) out.insert(out.end(), {0, static_cast<uint8_t>(c)});
  return out;
}

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> RenamedFontBytes(const std::filesystem::path& file, std::string_view installed,
                                      std::string_view family) {
  Bytes font = ReadFileBytes(file);
  // Equal lengths keep the font's stored offsets and string lengths true without rebuilding a
  // table.
  if (family.size() != installed.size()) throw std::invalid_argument("a family is renamed to one of its length");
  ReplaceAll(font, Ascii(installed), Ascii(family));
  // A name table can hold the same name in single bytes and in UTF-16, so both spellings are
  // replaced.
  ReplaceAll(font, Utf16BigEndian(installed), Utf16BigEndian(family));
  return font;
}

std::vector<uint8_t> PrivateFontBytes(std::string_view family) {
  static_assert(std::string_view("DejaVu Sans").size() == std::char_traits<char>::length(kPrivateFamily));
  return RenamedFontBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", family);
}

std::vector<uint8_t> FontCollectionBytes(const std::vector<std::vector<uint8_t>>& fonts) {
  // The collection's header: its tag, version 1.0, the number of faces and
  // where each face's table directory starts; then each font file whole,
  // its table offsets moved by where it lands, as they count from the
  // start of the collection.
  Bytes collection = {'t', 't', 'c', 'f', 0, 1, 0, 0};
  const auto appendU32 = [&collection](uint32_t value) {
    for (int i = 0; i < 4; ++i) collection.push_back(static_cast<uint8_t>(value >> (24 - 8 * i)));
  };
  appendU32(static_cast<uint32_t>(fonts.size()));
  // The first face lands behind the 12 bytes so far and one offset per font: with two fonts, at 12
  // + 8 = 20.
  size_t start = collection.size() + 4 * fonts.size();
  for (const Bytes& font : fonts) {
    appendU32(static_cast<uint32_t>(start));
    // This rounding must match the padding in the loop below, or the offsets announced here miss
    // their faces: 1001 bytes take up 1004.
    start += (font.size() + 3) & ~size_t{3};
  }
  for (const Bytes& font : fonts) {
    const size_t at = collection.size();
    collection.insert(collection.end(), font.begin(), font.end());
    collection.resize((collection.size() + 3) & ~size_t{3}, 0);
    const size_t tables = size_t{font.at(4)} << 8 | font.at(5);
    for (size_t table = 0; table < tables; ++table) {
      // Entries of 16 bytes follow the face's 12-byte header, with the offset at byte 8 of each:
      // entry 2 has it at `at` + 52.
      uint8_t* offset = &collection.at(at + 12 + 16 * table + 8);
      uint32_t value = uint32_t{offset[0]} << 24 | uint32_t{offset[1]} << 16 | uint32_t{offset[2]} << 8 | offset[3];
      value += static_cast<uint32_t>(at);
      for (int i = 0; i < 4; ++i) offset[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
  }
  return collection;
}

std::vector<uint8_t> PrivateFontCollectionBytes() { return FontCollectionBytes({PrivateFontBytes()}); }

// The table is copied to the end and its directory entry pointed there. The old bytes stay where
// they were, so the other tables keep their offsets. A tag the directory lacks throws.
std::vector<uint8_t> WithTableLast(std::vector<uint8_t> font, std::string_view tag) {
  const size_t tables = size_t{font.at(4)} << 8 | font.at(5);
  for (size_t table = 0; table < tables; ++table) {
    const size_t entry = 12 + 16 * table;
    if (std::string_view(reinterpret_cast<const char*>(&font.at(entry)), 4) != tag) continue;
    const auto read = [&font](size_t at) {
      return uint32_t{font.at(at)} << 24 | uint32_t{font.at(at + 1)} << 16 | uint32_t{font.at(at + 2)} << 8 |
             font.at(at + 3);
    };
    const uint32_t offset = read(entry + 8), length = read(entry + 12);
    // A separate copy is needed because a vector can't insert a range of itself: growing may move
    // its storage.
    const Bytes data(font.begin() + offset, font.begin() + offset + length);
    const auto end = static_cast<uint32_t>(font.size());
    for (int i = 0; i < 4; ++i) font.at(entry + 8 + i) = static_cast<uint8_t>(end >> (24 - 8 * i));
    font.insert(font.end(), data.begin(), data.end());
    return font;
  }
  throw std::invalid_argument("the font has no table " + std::string(tag));
}

}  // namespace testing_support
