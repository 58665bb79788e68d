#include "platform/sound/vorbis_setup_bounds.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Bits of a Vorbis packet, least significant first within each byte.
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
int BitsOf(uint32_t value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

// The values of a type-1 lookup table: the largest r with r^dimensions <= entries.
int64_t LatticeValues(int64_t entries, int dimensions) {
  auto powerAtMostEntries = [entries, dimensions](int64_t base) {
    int64_t power = 1;
    for (int i = 0; i < dimensions; ++i) {
      power *= base;
      if (power > entries) return false;
    }
    return true;
  };
  int64_t low = 0, high = entries;  // low's power fits, high + 1's does not
  while (low < high) {
    const int64_t middle = low + (high - low + 1) / 2;
    if (powerAtMostEntries(middle)) low = middle;
    else high = middle - 1;
  }
  return low;
}

std::string Damaged(const std::string& what) { return "damaged Ogg Vorbis header: " + what; }

std::string BookName(int index) { return "codebook " + std::to_string(index); }

// Reads past the codeword lengths of a book of `entries` entries: empty, or
// what is wrong with them.
std::string SkipLengths(PacketBits& bits, int64_t entries, int index) {
  const std::string truncated = Damaged("the setup header ends within " + BookName(index));
  uint32_t ordered = 0;
  if (!bits.Read(1, ordered)) return truncated;
  if (ordered == 0) {
    uint32_t sparse = 0;
    if (!bits.Read(1, sparse)) return truncated;
    for (int64_t i = 0; i < entries; ++i) {
      uint32_t used = 1;
      if (sparse != 0 && !bits.Read(1, used)) return truncated;
      if (used != 0 && !bits.Skip(5)) return truncated;
    }
    return {};
  }
  // Runs of entries of one length, each run one bit longer than the last.
  uint32_t length = 0;
  if (!bits.Read(5, length)) return truncated;
  ++length;
  for (int64_t entry = 0; entry < entries; ++length) {
    if (length > 32) return Damaged(BookName(index) + " has codewords longer than 32 bits");
    uint32_t run = 0;
    if (!bits.Read(BitsOf(static_cast<uint32_t>(entries - entry)), run)) return truncated;
    entry += run;
    if (entry > entries) return Damaged(BookName(index) + " gives lengths to more entries than it has");
  }
  return {};
}

}  // namespace

bool CheckVorbisSetup(std::span<const uint8_t> packet, std::string& error, VorbisBooks* out) {
  using Bounds = VorbisSetupBounds;
  if (packet.size() < 7 || packet[0] != 5 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) {
    error = Damaged("the third header is not a setup header");
    return false;
  }
  PacketBits bits(packet.subspan(7));
  VorbisBooks books;
  uint32_t count = 0;
  if (!bits.Read(8, count)) {
    error = Damaged("the setup header is empty");
    return false;
  }
  books.count = static_cast<int>(count) + 1;
  if (books.count > Bounds::kMostBooks) {
    error = Damaged(std::to_string(books.count) + " codebooks (at most " + std::to_string(Bounds::kMostBooks) + ")");
    return false;
  }
  for (int index = 0; index < books.count; ++index) {
    uint32_t sync = 0, dimensions = 0, entries = 0;
    if (!bits.Read(24, sync) || !bits.Read(16, dimensions) || !bits.Read(24, entries)) {
      error = Damaged("the setup header ends within " + BookName(index));
      return false;
    }
    if (sync != 0x564342) {
      error = Damaged(BookName(index) + " does not start with the codebook pattern");
      return false;
    }
    if (entries > Bounds::kMostEntriesInABook) {
      error = Damaged(BookName(index) + " of " + std::to_string(entries) + " entries (at most " +
                      std::to_string(Bounds::kMostEntriesInABook) + ")");
      return false;
    }
    books.entries += entries;
    books.largestBook = std::max<int64_t>(books.largestBook, entries);
    if (books.entries > Bounds::kMostEntriesInAllBooks) {
      error = Damaged("the codebooks hold more than " + std::to_string(Bounds::kMostEntriesInAllBooks) + " entries");
      return false;
    }
    if (dimensions == 0 || dimensions > static_cast<uint32_t>(Bounds::kMostDimensions)) {
      error = Damaged(BookName(index) + " of " + std::to_string(dimensions) + " dimensions (1 to " +
                      std::to_string(Bounds::kMostDimensions) + ")");
      return false;
    }
    if (std::string fault = SkipLengths(bits, entries, index); !fault.empty()) {
      error = std::move(fault);
      return false;
    }

    uint32_t lookup = 0;
    if (!bits.Read(4, lookup)) {
      error = Damaged("the setup header ends within " + BookName(index));
      return false;
    }
    if (lookup == 0) continue;
    if (lookup > 2) {
      error = Damaged(BookName(index) + " has a lookup table of unknown type " + std::to_string(lookup));
      return false;
    }
    books.lookupValues += int64_t{entries} * dimensions;
    if (books.lookupValues > Bounds::kMostLookupValues) {
      error = Damaged("the codebooks' lookup tables hold more than " + std::to_string(Bounds::kMostLookupValues) +
                      " values");
      return false;
    }
    // The smallest value and the step (32 bits each), the bits of each
    // value, whether the values add up, then the values.
    uint32_t valueBits = 0;
    if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Skip(1)) {
      error = Damaged("the setup header ends within " + BookName(index));
      return false;
    }
    const int64_t stored = lookup == 1 ? LatticeValues(entries, static_cast<int>(dimensions))
                                       : int64_t{entries} * dimensions;
    books.storedValues += stored;
    if (books.storedValues > Bounds::kMostStoredValues) {
      error = Damaged("the codebooks' lookup tables store more than " + std::to_string(Bounds::kMostStoredValues) +
                      " values");
      return false;
    }
    if (!bits.Skip(static_cast<uint64_t>(stored) * (valueBits + 1))) {
      error = Damaged("the setup header ends within " + BookName(index) + "'s lookup table");
      return false;
    }
  }
  if (out != nullptr) *out = books;
  return true;
}

}  // namespace platform
