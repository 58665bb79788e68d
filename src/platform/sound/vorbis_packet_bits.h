#pragma once
// Bits of a Vorbis header packet as the setup check reads them, least
// significant first within each byte, and what the check learns of each
// codebook for the parts of the setup that name books.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::vorbis_setup {

class PacketBits {
 public:
  explicit PacketBits(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  uint64_t Left() const { return bytes_.size() * uint64_t{8} - position_; }

  // False, and nothing read, when fewer than `count` (at most 32) bits are left.
  bool Read(int count, uint32_t& value) {
    if (Left() < static_cast<uint64_t>(count)) return false;
    value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
      const uint32_t bit = (bytes_[position_ >> 3] >> (position_ & 7)) & 1u;
      value |= bit << i;
    }
    return true;
  }

  bool Skip(uint64_t count) {
    if (Left() < count) return false;
    position_ += count;
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t position_ = 0;
};

// Bits needed to write `value`: 0 for 0, 1 for 1, 2 for 2 and 3, ...
inline int BitsOf(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

inline std::string Damaged(const std::string& what) { return "damaged Ogg Vorbis header: " + what; }

// A codebook as the floors and residues see it.
struct BookShape {
  int64_t entries = 0;
  int dimensions = 0;
  bool hasValues = false;  // it has a lookup table, so it can decode values
};

}  // namespace platform::vorbis_setup
