#pragma once
// Little-endian numbers in byte buffers, as every field of an archive is
// stored. The checked reads give nullopt when the field does not lie wholly
// inside the buffer, so damaged offsets never read out of bounds.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace archive {

inline bool RangeFits(uint64_t bufferSize, uint64_t offset, uint64_t count) {
  return offset <= bufferSize && count <= bufferSize - offset;
}

inline uint64_t LoadLittleEndian(const uint8_t* bytes, int width) {
  uint64_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

inline std::optional<uint64_t> ReadLittleEndian(std::span<const uint8_t> bytes, uint64_t offset, int width) {
  if (!RangeFits(bytes.size(), offset, static_cast<uint64_t>(width))) return std::nullopt;
  return LoadLittleEndian(bytes.data() + offset, width);
}

inline void StoreLittleEndian(uint8_t* bytes, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void AppendLittleEndian(std::vector<uint8_t>& out, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace archive
