/*
 * Turns key texts into 7-byte keys and XORs data with them. EffectiveKeyText settles the text,
 * CreateFileKey extends it with names, and both kinds of key come out of the hashing in
 * CreateArchiveKey. ApplyArchiveKey then needs only the key and the position of the data's first
 * byte, so no state is kept between calls.
 */
#include "data/archive/archive_key.h"

#include <cstring>
#include <vector>

#include "data/archive/crc32.h"

namespace archive {

ArchiveKey CreateArchiveKey(std::string_view text, std::string_view paddingText) {
  std::string source(text);
  // The length tested is that of the whole text, names included: "ab" alone is padded, but "ab"
  // joined with "X.Y" by CreateFileKey has 5 bytes and is not.
  if (source.size() < 4) source += paddingText;
  std::vector<uint8_t> even;
  std::vector<uint8_t> odd;
  for (size_t i = 0; i < source.size(); ++i) (i % 2 == 0 ? even : odd).push_back(static_cast<uint8_t>(source[i]));
  const uint32_t c1 = Crc32(even);
  const uint32_t c2 = Crc32(odd);
  return ArchiveKey{static_cast<uint8_t>(c1),       static_cast<uint8_t>(c1 >> 8), static_cast<uint8_t>(c1 >> 16),
                    static_cast<uint8_t>(c1 >> 24), static_cast<uint8_t>(c2),      static_cast<uint8_t>(c2 >> 8),
                    static_cast<uint8_t>(c2 >> 16)};
}

std::string EffectiveKeyText(std::string_view keyText, std::string_view paddingText) {
  if (keyText.empty()) return std::string(paddingText);
  return std::string(keyText.substr(0, kMaxKeyTextBytes));
}

ArchiveKey CreateFileKey(std::string_view keyText, std::span<const std::string_view> upperNames,
                         std::string_view paddingText) {
  std::string text(keyText);
  for (const std::string_view name : upperNames) text += name;
  return CreateArchiveKey(text, paddingText);
}

void ApplyArchiveKey(std::span<uint8_t> data, uint64_t position, const ArchiveKey& key) {
  // The key repeated to 56 bytes (a multiple of both 7 and 8) lets the bulk
  // go eight bytes at a time once the position is aligned to the key.
  uint8_t* bytes = data.data();
  size_t count = data.size();
  // Position 10 gives phase 3, so four single bytes use key[3] to key[6] before the bulk can start
  // at key[0].
  size_t phase = static_cast<size_t>(position % kArchiveKeySize);
  while (count > 0 && phase != 0) {
    *bytes++ ^= key[phase];
    phase = (phase + 1) % kArchiveKeySize;
    --count;
  }
  uint64_t pattern[kArchiveKeySize];
  uint8_t repeated[sizeof pattern];
  for (size_t i = 0; i < sizeof repeated; ++i) repeated[i] = key[i % kArchiveKeySize];
  // Copying bytes keeps the key in memory order, so the word-wise XOR gives the same result on
  // either byte order.
  std::memcpy(pattern, repeated, sizeof pattern);
  while (count >= sizeof pattern) {
    for (const uint64_t word : pattern) {
      uint64_t value;
      std::memcpy(&value, bytes, sizeof value);
      value ^= word;
      std::memcpy(bytes, &value, sizeof value);
      bytes += sizeof value;
    }
    count -= sizeof pattern;
  }
  // Each bulk round used whole repeats of the key, so the tail starts at key[0] again.
  for (size_t i = 0; i < count; ++i) bytes[i] ^= key[i % kArchiveKeySize];
}

}  // namespace archive
