#pragma once
// A Vorbis setup header, read whole by our own code before the Vorbis
// library is given it: its codebooks, floors, residues, mappings and modes.
// The library sizes its tables by what the header declares (and one array on
// the stack of the thread that sets up decoding by the largest book), so a
// header that would make it build more than any real encoder's header does
// is refused here as damaged; so is one the library would refuse itself.
//
// The bounds, and why real files stay far inside them: the reference
// encoder, at every quality from -1 to 10, 8 to 192 kHz and 1 to 8 channels,
// writes at most 49 books, its largest of 6561 entries (8 dimensions of 3
// values), at most 19,413 entries and 85,928 lookup values once expanded in
// all its books, which store 213 values at most; no book has more than 8
// dimensions. Its residues classify by phrase books of at most 10
// partitions in 2 dimensions (100 partition words, 200 in all residues); it
// writes at most 3 floors, 3 residues, 2 mappings and 2 modes, a setup of at
// most 11 KB, whose tables (estimated below) take at most 0.73 MB to build
// for decoding and 0.05 MB to hold. Other encoders use the same layouts. The
// bounds are ten times that or more (the number of books, which costs little
// by itself, about 2.6 times); the counts of floors, residues, mappings and
// modes are left to the format's own (64 each), as each costs a few KB.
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
  // A residue's partition words: its partitions to the power of its phrase
  // book's dimensions. The library builds a table of one small allocation
  // per word for every residue, whether a mapping uses it or not.
  static constexpr int64_t kMostWordsInAResidue = 4096;
  static constexpr int64_t kMostWordsInAllResidues = 16384;
  // What the library is estimated to allocate when decoding is set up
  // (codebook decode tables, floor and residue tables).
  static constexpr int64_t kMostBytesToDecode = 8 << 20;
};

// What the codebooks of a setup header declare.
struct VorbisBooks {
  int count = 0;
  int64_t largestBook = 0;   // entries of the largest book
  int64_t entries = 0;       // entries of all books
  int64_t lookupValues = 0;  // entries x dimensions of the books with a lookup table
  int64_t storedValues = 0;  // values their tables store
};

// What a whole setup header declares, and what the library is estimated to
// allocate for it: `heldBytes` while the header is kept (a chained file's
// reader keeps every link's), `decodeBytes` more when its link is decoded.
struct VorbisSetupCost {
  VorbisBooks books;
  int floors = 0;
  int residues = 0;
  int mappings = 0;
  int modes = 0;
  int64_t largestResidueWords = 0;  // partition words of the largest residue
  int64_t residueWords = 0;         // of all residues
  int64_t heldBytes = 0;
  int64_t decodeBytes = 0;
};

// Reads `packet`, a Vorbis setup header (the stream's third packet), for a
// stream of `channels` channels (its identification header's). False and a
// reason in `error` when the header is damaged, the library would refuse it,
// it is past the bounds above, or the stream has more channels than are
// played (kMostSoundChannels). The reading stops at the first part past a
// bound, so its cost is bounded by the bounds and by the packet's length.
bool CheckVorbisSetup(std::span<const uint8_t> packet, int channels, std::string& error,
                      VorbisSetupCost* cost = nullptr);

// The channels an identification header (a stream's first packet) declares;
// 0 when it is none.
int VorbisChannels(std::span<const uint8_t> identification);

}  // namespace platform
