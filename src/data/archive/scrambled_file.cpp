/*
 * Frames a body behind an 8-byte plain header and takes it out again. Sealing sums the plain body
 * before scrambling it in place; opening unscrambles a copy first, so that its sum can be compared
 * with the stored one.
 */
#include "data/archive/scrambled_file.h"

#include <stdexcept>

#include "data/archive/byte_order.h"
#include "data/archive/list_file_scramble.h"

namespace archive {

namespace {

uint8_t ByteSum(std::span<const uint8_t> bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
  return sum;
}

}  // namespace

std::vector<uint8_t> SealScrambledFile(std::string_view marker, std::span<const uint8_t> body, uint8_t seed) {
  if (marker.size() != 4 || seed == 0 || body.size() > kMaxScrambledBody) {
    throw std::invalid_argument("a scrambled file needs a 4-byte marker, a seed that is not 0 and a short body");
  }
  std::vector<uint8_t> file(marker.begin(), marker.end());
  file.push_back(seed);
  file.push_back(ByteSum(body));
  AppendLittleEndian(file, body.size(), 2);
  file.insert(file.end(), body.begin(), body.end());
  // Only the part past the header is scrambled: opening needs the seed and the length before it
  // can unscramble.
  ScrambleListFileBody(std::span<uint8_t>(file).subspan(kScrambledHeaderSize), seed);
  return file;
}

std::optional<std::vector<uint8_t>> OpenScrambledFile(std::string_view marker, std::span<const uint8_t> file) {
  // The size test must come first, since the marker and the header fields are read without further
  // checks.
  if (file.size() < kScrambledHeaderSize || std::string_view(reinterpret_cast<const char*>(file.data()), 4) != marker) {
    return std::nullopt;
  }
  const uint8_t seed = file[4];
  const size_t length = static_cast<size_t>(LoadLittleEndian(file.data() + 6, 2));
  if (seed == 0 || file.size() - kScrambledHeaderSize != length) return std::nullopt;
  std::vector<uint8_t> body(file.begin() + kScrambledHeaderSize, file.end());
  ScrambleListFileBody(body, seed);
  if (ByteSum(body) != file[5]) return std::nullopt;
  return body;
}

}  // namespace archive
