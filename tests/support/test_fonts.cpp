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

void ReplaceAll(Bytes& bytes, const Bytes& from, const Bytes& to) {
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), from.begin(), from.end())) != bytes.end();) {
    it = std::copy(to.begin(), to.end(), it);
  }
}

Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }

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

std::vector<uint8_t> PrivateFontBytes(std::string_view family) {
  Bytes font = ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  constexpr std::string_view kInstalled = "DejaVu Sans";
  static_assert(kInstalled.size() == std::char_traits<char>::length(kPrivateFamily));
  if (family.size() != kInstalled.size()) throw std::invalid_argument("a private family has 11 characters");
  ReplaceAll(font, Ascii(kInstalled), Ascii(family));
  ReplaceAll(font, Utf16BigEndian(kInstalled), Utf16BigEndian(family));
  return font;
}

std::vector<uint8_t> PrivateFontCollectionBytes() {
  const Bytes font = PrivateFontBytes();
  // The collection's header: its tag, version 1.0, one face, and where the
  // face's table directory starts (right after the header).
  constexpr uint8_t kHeaderSize = 16;
  Bytes collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, kHeaderSize};
  collection.insert(collection.end(), font.begin(), font.end());
  // Table offsets count from the start of the file: each moves by the header.
  const size_t tables = size_t{font.at(4)} << 8 | font.at(5);
  for (size_t table = 0; table < tables; ++table) {
    uint8_t* offset = &collection.at(kHeaderSize + 12 + 16 * table + 8);
    uint32_t value = uint32_t{offset[0]} << 24 | uint32_t{offset[1]} << 16 | uint32_t{offset[2]} << 8 | offset[3];
    value += kHeaderSize;
    for (int i = 0; i < 4; ++i) offset[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
  }
  return collection;
}

}  // namespace testing_support
