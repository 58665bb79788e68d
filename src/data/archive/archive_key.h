#pragma once
// Keys of archives. A key is 7 bytes made from a key text:
//   1. a text shorter than 4 bytes gets the 8-character padding text appended;
//   2. A = its bytes at even positions, B = its bytes at odd positions;
//   3. key bytes 0..3 = CRC-32 of A, bytes 4..6 = the low three bytes of the
//      CRC-32 of B, both little-endian.
// The header table is keyed with the key of the key text. Each file has its
// own key: that of the key text followed by the file's upper-case name, then
// its folder's, then that folder's parent's, up to (not including) the root.
// Keying XORs byte i with key byte (position + i) mod 7, so the same call
// keys and unkeys.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace archive {

inline constexpr size_t kArchiveKeySize = 7;
inline constexpr size_t kMaxKeyTextBytes = 63;
using ArchiveKey = std::array<uint8_t, kArchiveKeySize>;

ArchiveKey CreateArchiveKey(std::string_view text, std::string_view paddingText);

// The key text an archive is read with: at most 63 bytes of the text given,
// or the padding text alone when none is given.
std::string EffectiveKeyText(std::string_view keyText, std::string_view paddingText);

// `upperNames` are the file's upper-case name and those of its folders, the
// file first. `keyText` is the effective key text.
ArchiveKey CreateFileKey(std::string_view keyText, std::span<const std::string_view> upperNames,
                         std::string_view paddingText);

void ApplyArchiveKey(std::span<uint8_t> data, uint64_t position, const ArchiveKey& key);

}  // namespace archive
