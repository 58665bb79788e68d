#pragma once
// The codebooks of a Vorbis setup header, read by our own code before the
// Vorbis library is given the header. The library sizes its tables, and one
// array on the stack of the thread that sets up decoding, by what the books
// declare, so a header whose books are larger than any real encoder writes
// is refused here as damaged.
//
// The bounds, and why real files stay far inside them: the reference
// encoder, at every quality from 8 to 192 kHz and 1 to 8 channels, writes at
// most 49 books, its largest of 6561 entries (8 dimensions of 3 values), at
// most 19,413 entries and 85,928 lookup values once expanded in all its
// books, which store 213 values at most; no book has more than 8 dimensions.
// Other encoders use the same layouts. The bounds are ten times that or more
// (the number of books, which costs little by itself, about 2.6 times). Within
// them the library's stack array (8 bytes an entry of one book) stays within
// 512 KiB, and a stream's tables within a few MiB.
#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct VorbisSetupBounds {
  static constexpr int kMostBooks = 128;
  static constexpr int64_t kMostEntriesInABook = 65536;
  static constexpr int64_t kMostEntriesInAllBooks = 262144;
  // The values the lookup tables expand to when decoding is set up:
  // entries x dimensions, summed over the books that have a table.
  static constexpr int64_t kMostLookupValues = 1048576;
  // The values the lookup tables store in the header, summed over the books.
  static constexpr int64_t kMostStoredValues = 262144;
  static constexpr int kMostDimensions = 64;
};

// What the codebooks of a setup header declare.
struct VorbisBooks {
  int count = 0;
  int64_t largestBook = 0;   // entries of the largest book
  int64_t entries = 0;       // entries of all books
  int64_t lookupValues = 0;  // entries x dimensions of the books with a lookup table
  int64_t storedValues = 0;  // values their tables store
};

// Reads the codebooks of `packet`, a Vorbis setup header (the stream's third
// packet). False and a reason in `error` when the header is damaged or its
// books are past the bounds above. The reading stops at the first book past
// a bound, so its cost is bounded by the bounds and by the packet's length.
bool CheckVorbisSetup(std::span<const uint8_t> packet, std::string& error, VorbisBooks* books = nullptr);

}  // namespace platform
