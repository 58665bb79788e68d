#pragma once
// How often each byte value occurs in some bytes: what the LZ coder picks its
// escape byte from and the Huffman coder its weights.
#include <array>
#include <cstdint>
#include <span>

namespace builder {

using ByteCounts = std::array<uint64_t, 256>;

inline void CountBytes(ByteCounts& counts, std::span<const uint8_t> bytes) {
  for (const uint8_t byte : bytes) ++counts[byte];
}

inline uint64_t CountedBytes(const ByteCounts& counts) {
  uint64_t total = 0;
  for (const uint64_t count : counts) total += count;
  return total;
}

}  // namespace builder
