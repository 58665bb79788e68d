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

std::vector<uint8_t> PrivateFontBytes() {
  Bytes font = ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  constexpr std::string_view kInstalled = "DejaVu Sans";
  static_assert(kInstalled.size() == std::char_traits<char>::length(kPrivateFamily));
  ReplaceAll(font, Ascii(kInstalled), Ascii(kPrivateFamily));
  ReplaceAll(font, Utf16BigEndian(kInstalled), Utf16BigEndian(kPrivateFamily));
  return font;
}

}  // namespace testing_support
