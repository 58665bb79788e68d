/*
 * Computes a CRC-32 one byte at a time through a 256-entry table worked out at compile time, so
 * lookups need no set-up at run time.
 */
#include "data/archive/crc32.h"

#include <array>

namespace archive {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t value = 0; value < 256; ++value) {
    uint32_t crc = value;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    table[value] = crc;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  // Empty input gives 0, as the two inversions cancel.
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace archive
