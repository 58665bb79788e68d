#include "platform/sound/vorbis_setup_bounds.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sound/sound_channels.h"
#include "platform/sound/vorbis_packet_bits.h"
#include "platform/sound/vorbis_setup_layout.h"

namespace platform {

using vorbis_setup::BitsOf;
using vorbis_setup::BookShape;
using vorbis_setup::Damaged;
using vorbis_setup::PacketBits;

namespace {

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

// What the library allocates for a book, by its sources: the header's
// book keeps a byte an entry and a word a stored value; set up for decoding,
// a book takes 13 bytes an entry (4 more while it is built), a float a
// lookup value, and a table of up to 256 words.
constexpr int64_t kHeldBytesOfABook = 64;
constexpr int64_t kHeldBytesOfAnEntry = 1;
constexpr int64_t kBytesOfAStoredValue = 8;
constexpr int64_t kDecodeBytesOfABook = 64 + 1024;
constexpr int64_t kDecodeBytesOfAnEntry = 17;
constexpr int64_t kBytesOfALookupValue = 4;

void AddBookCost(VorbisSetupCost& cost, int64_t entries) {
  cost.heldBytes += kHeldBytesOfABook + entries * kHeldBytesOfAnEntry;
  cost.decodeBytes += kDecodeBytesOfABook + entries * kDecodeBytesOfAnEntry;
}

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

// Reads the codebooks at the start of a setup header into `cost` and
// `shapes`: empty, or what is wrong with them.
std::string ReadBooks(PacketBits& bits, VorbisSetupCost& cost, std::vector<BookShape>& shapes) {
  using Bounds = VorbisSetupBounds;
  VorbisBooks& books = cost.books;
  uint32_t count = 0;
  if (!bits.Read(8, count)) {
    return Damaged("the setup header is empty");
  }
  books.count = static_cast<int>(count) + 1;
  if (books.count > Bounds::kMostBooks) {
    return Damaged(std::to_string(books.count) + " codebooks (at most " + std::to_string(Bounds::kMostBooks) + ")");
  }
  for (int index = 0; index < books.count; ++index) {
    uint32_t sync = 0, dimensions = 0, entries = 0;
    if (!bits.Read(24, sync) || !bits.Read(16, dimensions) || !bits.Read(24, entries)) {
      return Damaged("the setup header ends within " + BookName(index));
    }
    if (sync != 0x564342) {
      return Damaged(BookName(index) + " does not start with the codebook pattern");
    }
    if (entries > Bounds::kMostEntriesInABook) {
      return Damaged(BookName(index) + " of " + std::to_string(entries) + " entries (at most " +
                      std::to_string(Bounds::kMostEntriesInABook) + ")");
    }
    books.entries += entries;
    books.largestBook = std::max<int64_t>(books.largestBook, entries);
    if (books.entries > Bounds::kMostEntriesInAllBooks) {
      return Damaged("the codebooks hold more than " + std::to_string(Bounds::kMostEntriesInAllBooks) + " entries");
    }
    if (dimensions == 0 || dimensions > static_cast<uint32_t>(Bounds::kMostDimensions)) {
      return Damaged(BookName(index) + " of " + std::to_string(dimensions) + " dimensions (1 to " +
                      std::to_string(Bounds::kMostDimensions) + ")");
    }
    if (std::string fault = SkipLengths(bits, entries, index); !fault.empty()) {
      return fault;
    }

    uint32_t lookup = 0;
    if (!bits.Read(4, lookup)) {
      return Damaged("the setup header ends within " + BookName(index));
    }
    shapes.push_back({entries, static_cast<int>(dimensions), lookup != 0});
    AddBookCost(cost, entries);
    if (lookup == 0) continue;
    if (lookup > 2) {
      return Damaged(BookName(index) + " has a lookup table of unknown type " + std::to_string(lookup));
    }
    books.lookupValues += int64_t{entries} * dimensions;
    if (books.lookupValues > Bounds::kMostLookupValues) {
      return Damaged("the codebooks' lookup tables hold more than " + std::to_string(Bounds::kMostLookupValues) +
                      " values");
    }
    // The smallest value and the step (32 bits each), the bits of each
    // value, whether the values add up, then the values.
    uint32_t valueBits = 0;
    if (!bits.Skip(64) || !bits.Read(4, valueBits) || !bits.Skip(1)) {
      return Damaged("the setup header ends within " + BookName(index));
    }
    const int64_t stored = lookup == 1 ? LatticeValues(entries, static_cast<int>(dimensions))
                                       : int64_t{entries} * dimensions;
    books.storedValues += stored;
    cost.heldBytes += stored * kBytesOfAStoredValue;
    cost.decodeBytes += int64_t{entries} * dimensions * kBytesOfALookupValue;
    if (books.storedValues > Bounds::kMostStoredValues) {
      return Damaged("the codebooks' lookup tables store more than " + std::to_string(Bounds::kMostStoredValues) +
                      " values");
    }
    if (!bits.Skip(static_cast<uint64_t>(stored) * (valueBits + 1))) {
      return Damaged("the setup header ends within " + BookName(index) + "'s lookup table");
    }
  }
  return {};
}

}  // namespace

bool CheckVorbisSetup(std::span<const uint8_t> packet, int channels, std::string& error, VorbisSetupCost* out) {
  if (packet.size() < 7 || packet[0] != 5 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0) {
    error = Damaged("the third header is not a setup header");
    return false;
  }
  if (channels < 1) {
    error = Damaged("the stream has no channels");
    return false;
  }
  if (std::string refusal = ChannelCountRefusal("Ogg Vorbis", channels); !refusal.empty()) {
    error = std::move(refusal);
    return false;
  }
  PacketBits bits(packet.subspan(7));
  VorbisSetupCost cost;
  std::vector<BookShape> shapes;
  if (std::string fault = ReadBooks(bits, cost, shapes); !fault.empty()) {
    error = std::move(fault);
    return false;
  }
  if (std::string fault = vorbis_setup::ReadLayout(bits, shapes, channels, cost); !fault.empty()) {
    error = std::move(fault);
    return false;
  }
  if (cost.decodeBytes > VorbisSetupBounds::kMostBytesToDecode) {
    error = Damaged("decoding it would take " + std::to_string(cost.decodeBytes >> 10) + " KiB (at most " +
                    std::to_string(VorbisSetupBounds::kMostBytesToDecode >> 10) + " KiB)");
    return false;
  }
  if (out != nullptr) *out = cost;
  return true;
}

int VorbisChannels(std::span<const uint8_t> identification) {
  // The type and "vorbis", the version (32 bits, 0), then the channels.
  if (identification.size() < 12 || identification[0] != 1 ||
      std::memcmp(identification.data() + 1, "vorbis", 6) != 0)
    return 0;
  return identification[11];
}

}  // namespace platform
