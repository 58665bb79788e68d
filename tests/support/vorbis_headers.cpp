/*
 * Builds small Ogg Vorbis streams in memory, with a setup header the caller shapes and fixed
 * identification and comment headers. A bit packer writes each header as one packet; a page writer
 * then cuts packets into 255-byte segments, wraps them in numbered pages and seals each page with
 * a checksum. Header fields carry no tags or offsets, so a reader finds each one only by the
 * widths before it: the order and bit count of every write matter. The table of setups feeds the
 * same header writer, and the last function rewrites the serial of finished pages in place.
 */
#include "vorbis_headers.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testing_support {
namespace {

// Bits packed least significant first, as Vorbis packs them.
class BitWriter {
 public:
  // Takes the low `bits` bits of `value`, 32 at most; higher ones are dropped silently. A new zero
  // byte starts whenever `count_` reaches a multiple of 8, so unused bits of the last byte stay 0.
  // Put(1, 1) then Put(5, 3) gives the single byte 0x0B.
  void Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i, ++count_) {
      if (count_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1u) bytes_.back() = static_cast<uint8_t>(bytes_.back() | (1u << (count_ % 8)));
    }
  }
  void PutBytes(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) Put(static_cast<uint8_t>(text[i]), 8);
  }
  // Ends the writer's use: `count_` is not reset, so a later Put could reach for a last byte that
  // is gone.
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t count_ = 0;
};

int BitsOf(uint32_t value) {
  int bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

// Codeword lengths in runs: `shorter` entries one bit shorter than the
// rest, so that the lengths fill the tree exactly.
void PutLengths(BitWriter& out, uint32_t entries) {
  if (entries < 2) throw std::invalid_argument("a book of the tests has 2 entries or more");
  out.Put(1, 1);  // ordered
  // With 5 entries the longest codeword has 3 bits and 8 - 5 = 3 entries are shorter: three of 2
  // bits and two of 3 bits, 3/4 + 2/8 = 1. A power of two leaves `shorter` at 0 and needs one run.
  const int longest = std::max(1, BitsOf(entries - 1));
  const uint32_t shorter = (1u << longest) - entries;
  if (shorter > 0) {
    out.Put(static_cast<uint32_t>(longest - 2), 5);  // the first run's length, less one
    // Each run's count is as wide as the number of entries still without a length, so the width
    // shrinks after the first run: for 5 entries, 3 bits and then 2. The second run's length is
    // implied, one more than the first's.
    out.Put(shorter, BitsOf(entries));
    out.Put(entries - shorter, BitsOf(entries - shorter));
  } else {
    out.Put(static_cast<uint32_t>(longest - 1), 5);
    out.Put(entries, BitsOf(entries));
  }
}

// The largest whole number whose `dimensions`-th power is at most `entries`: for 65536 entries of
// 8 dimensions it is 4, as 4^8 = 65536 and 5^8 is larger. Needs at least one dimension, or the
// power never grows and the loop has no end.
uint64_t LatticeValues(uint32_t entries, uint32_t dimensions) {
  uint64_t values = 0;
  for (;; ++values) {
    uint64_t power = 1;
    // Stopping once `power` passes `entries` keeps the product within 64 bits even for many
    // dimensions.
    for (uint32_t i = 0; i < dimensions && power <= entries; ++i) power *= values + 1;
    if (power > entries) return values;
  }
}

void PutBook(BitWriter& out, const VorbisBook& book) {
  // Least significant bits first, this sync pattern comes out as the bytes "BCV".
  out.Put(0x564342, 24);
  out.Put(book.dimensions, 16);
  out.Put(book.entries, 24);
  PutLengths(out, book.entries);
  out.Put(static_cast<uint32_t>(book.lookup), 4);
  if (book.lookup == 0) return;
  out.Put(0, 32);  // smallest value
  out.Put(0x60100000, 32);  // step: 1.0 as Vorbis writes floats
  // Stored less one in 4 bits, so `valueBits` ranges from 1 to 16.
  out.Put(static_cast<uint32_t>(book.valueBits - 1), 4);
  out.Put(0, 1);  // values do not add up
  // A lattice stores one short list that all dimensions share, the other kind a value for each
  // entry and dimension: 4 against 524288 for 65536 entries of 8 dimensions.
  const uint64_t stored = book.lookup == 1 ? LatticeValues(book.entries, book.dimensions)
                                           : uint64_t{book.entries} * book.dimensions;
  for (uint64_t i = 0; i < stored; ++i) out.Put(0, book.valueBits);
}

// Ogg's CRC: highest bit first, starting from 0, with no final inversion. The page's own checksum
// field must hold 0 while this runs.
uint32_t OggChecksum(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(bytes[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Overwrites bytes already there; `out` must reach at least `at + bytes`.
void PutLE(std::vector<uint8_t>& out, size_t at, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Packets as Ogg pages: each packet on pages of its own, the first page
// marked as the stream's first; `granule` on the last page.
class PageWriter {
 public:
  explicit PageWriter(uint32_t serial) : serial_(serial) {}

  // Packets of one call follow each other within the same pages; the next call starts a new page.
  void Packets(const std::vector<std::vector<uint8_t>>& packets, int64_t granule) {
    std::vector<uint8_t> laces, body;
    bool continued = false;
    for (const std::vector<uint8_t>& packet : packets) {
      size_t left = packet.size();
      const uint8_t* at = packet.data();
      for (;;) {
        // A lace below 255 ends its packet, so a packet of 510 bytes needs 255, 255, 0, and an
        // empty one still gets a 0.
        const size_t lace = std::min<size_t>(left, 255);
        laces.push_back(static_cast<uint8_t>(lace));
        body.insert(body.end(), at, at + lace);
        at += lace;
        left -= lace;
        // A page holds at most 255 laces. If the last is 255 the packet goes on, and the next page
        // must carry the continued flag.
        if (laces.size() == 255) {
          Page(laces, body, continued, -1);
          continued = lace == 255;
        }
        if (lace < 255) break;
      }
    }
    Page(laces, body, continued, granule);
  }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  void Page(std::vector<uint8_t>& laces, std::vector<uint8_t>& body, bool continued, int64_t granule) {
    if (laces.empty()) return;
    // An index, since growing `out_` can move its storage.
    const size_t start = out_.size();
    out_.resize(start + 27);
    std::memcpy(out_.data() + start, "OggS", 4);
    out_[start + 5] = static_cast<uint8_t>((continued ? 1 : 0) | (sequence_ == 0 ? 2 : 0));
    PutLE(out_, start + 6, static_cast<uint64_t>(granule), 8);
    PutLE(out_, start + 14, serial_, 4);
    PutLE(out_, start + 18, sequence_++, 4);
    out_[start + 26] = static_cast<uint8_t>(laces.size());
    out_.insert(out_.end(), laces.begin(), laces.end());
    out_.insert(out_.end(), body.begin(), body.end());
    // Must come last: the checksum covers laces and body too, and its own four bytes are still 0
    // from the resize.
    PutLE(out_, start + 22, OggChecksum(out_.data() + start, out_.size() - start), 4);
    laces.clear();
    body.clear();
  }

  uint32_t serial_;
  // Runs on across calls of Packets; 0 also marks the stream's first page.
  uint32_t sequence_ = 0;
  std::vector<uint8_t> out_;
};

std::vector<uint8_t> IdentificationHeader() {
  BitWriter out;
  out.PutBytes("\x01vorbis", 7);
  out.Put(0, 32);      // version
  out.Put(1, 8);       // channels
  out.Put(44100, 32);  // rate
  out.Put(0, 32);      // bit rates: largest, nominal, smallest
  out.Put(0, 32);
  out.Put(0, 32);
  out.Put(8, 4);       // blocks of 256 and 2048 samples
  out.Put(11, 4);
  out.Put(1, 1);
  return out.Take();
}

std::vector<uint8_t> CommentHeader() {
  BitWriter out;
  out.PutBytes("\x03vorbis", 7);
  out.Put(0, 32);  // vendor
  out.Put(0, 32);  // comments
  out.Put(1, 1);
  return out.Take();
}

}  // namespace

std::vector<uint8_t> VorbisSetupHeader(const std::vector<VorbisBook>& books, const VorbisLayout& layout) {
  // Both counts are stored less one, in 8 and 6 bits, hence the limits. Book, residue and mapping
  // numbers are written unchecked, so a test can name one that is not there.
  if (books.empty() || books.size() > 256) throw std::invalid_argument("a setup header holds 1 to 256 books");
  if (layout.residues.empty() || layout.residues.size() > 64)
    throw std::invalid_argument("a setup header holds 1 to 64 residues");
  BitWriter out;
  out.PutBytes("\x05vorbis", 7);
  out.Put(static_cast<uint32_t>(books.size() - 1), 8);
  for (const VorbisBook& book : books) PutBook(out, book);
  out.Put(0, 6);   // one time placeholder, of type 0
  out.Put(0, 16);
  out.Put(0, 6);   // one floor
  if (layout.floor0Book >= 0) {
    out.Put(0, 16);  // of type 0: order, rate, bark map size, amplitude bits and offset, one book
    out.Put(8, 8);
    out.Put(44100, 16);
    out.Put(256, 16);
    out.Put(6, 6);
    out.Put(40, 8);
    out.Put(0, 4);
    out.Put(static_cast<uint32_t>(layout.floor0Book), 8);
  } else {
    out.Put(1, 16);  // of type 1 without partitions, over 128 positions
    out.Put(0, 5);
    out.Put(0, 2);
    out.Put(7, 4);
  }
  out.Put(static_cast<uint32_t>(layout.residues.size() - 1), 6);
  for (const VorbisResidue& residue : layout.residues) {
    out.Put(0, 16);  // of type 0 over nothing
    out.Put(0, 24);
    out.Put(0, 24);
    out.Put(0, 24);
    // Expects 1 to 64 partitions, as the count less one has 6 bits.
    out.Put(residue.partitions - 1, 6);
    out.Put(residue.phraseBook, 8);
    for (uint32_t i = 0; i < residue.partitions; ++i) {
      out.Put(i == 0 && residue.valueBook >= 0 ? 1 : 0, 3);  // the cascade's stages
      out.Put(0, 1);
    }
    // Exactly one book number follows because at most one stage bit was set above; a mismatch
    // would shift every later field.
    if (residue.valueBook >= 0) out.Put(static_cast<uint32_t>(residue.valueBook), 8);
  }
  out.Put(0, 6);   // one mapping of one submap
  out.Put(0, 16);
  out.Put(0, 1);
  out.Put(layout.couplings.empty() ? 0 : 1, 1);
  if (!layout.couplings.empty()) {
    out.Put(static_cast<uint32_t>(layout.couplings.size() - 1), 8);
    // A one-channel stream has channel numbers of 0 bits, so its reader takes the pair {0, 1} as 0
    // and 0, the words the coupling case expects.
    for (const auto& [magnitude, angle] : layout.couplings) {
      out.Put(magnitude, 1);  // the bits of a stereo stream's channel numbers
      out.Put(angle, 1);
    }
  }
  out.Put(0, 2);
  out.Put(0, 8);
  out.Put(0, 8);
  out.Put(layout.mappingResidue, 8);
  out.Put(0, 6);   // one mode of short blocks
  out.Put(0, 1);
  out.Put(0, 16);
  out.Put(0, 16);
  out.Put(layout.modeMapping, 8);
  out.Put(1, 1);   // framing
  return out.Take();
}

// Several cases pass a bound only in sum: 5 books of 65536 entries make 327680, over 262144; 3
// lattices of 65536 entries by 8 dimensions expand to 1572864 values, over 1048576; 5 residues of
// 64^2 = 4096 words make 20480, over 16384.
std::vector<HostileVorbisSetup> HostileVorbisSetups() {
  auto many = [](size_t count, VorbisBook book) { return std::vector<VorbisBook>(count, book); };
  return {
      {"ABookOfTwoToTheTwentyEntries", {{(1u << 20) - 1}}, "codebook 0 of 1048575 entries"},
      {"ABookOfTwoToTheTwentyThreeEntries", {{2}, {(1u << 23) - 1}}, "codebook 1 of 8388607 entries"},
      {"AllBooksOfTwoToTheNineteenEntries", many(256, {(1u << 19) - 1}), "256 codebooks"},
      {"OneBookTooMany", many(129, {2}), "129 codebooks"},
      {"EntriesOfAllBooks", many(5, {65536}), "hold more than 262144 entries"},
      {"LatticesExpandedPastTheBound", many(3, {65536, 8, 1}), "lookup tables hold more than 1048576 values"},
      {"StoredValuesPastTheBound", {{65536, 8, 2}}, "lookup tables store more than 262144 values"},
      {"ABookOfNoDimension", {{2, 0}}, "codebook 0 of 0 dimensions"},
      {"ABookOfTooManyDimensions", {{4}, {2, 65, 1}}, "codebook 1 of 65 dimensions"},
      // 64 residues, each classified in 2^16 words by one book: about 1 KB.
      {"ResiduesOfAPhraseBookOfTwoToTheSixteenWords",
       {{65536, 16, 1}},
       "residue 0 of 65536 partition words",
       {.residues = std::vector<VorbisResidue>(64, {.partitions = 2})}},
      {"WordsOfAllResiduesPastTheBound",
       {{4096, 2}},
       "the residues hold more than 16384 partition words",
       {.residues = std::vector<VorbisResidue>(5, {.partitions = 64})}},
      {"DecodeTablesPastTheBound",
       {{65536, 16, 1}, {65536}, {65536}, {65536}},
       "decoding it would take",
       {}},
      {"APhraseBookTooSmallForItsPartitions",
       {{2}},
       "phrase book of 2 entries cannot name 3 partitions",
       {.residues = {{.partitions = 3}}}},
      {"ACascadeBookWithoutValues", {{2}, {2}}, "names book 1, which has no values",
       {.residues = {{.valueBook = 1}}}},
      {"AFloorBookWithoutValues", {{2}}, "floor 0 names book 0, which has no values", {.floor0Book = 0}},
      {"AMappingOfAResidueNotThere", {{2}}, "residue 5, not both there", {.mappingResidue = 5}},
      {"AModeOfAMappingNotThere", {{2}}, "names mapping 3", {.modeMapping = 3}},
      {"AModeOfTheMappingPastTheLast", {{2}}, "names mapping 1, which is not there", {.modeMapping = 1}},
      {"ACouplingOfAOneChannelStream", {{2}}, "couples channels 0 and 0 of 1", {.couplings = {{0, 1}}}},
  };
}

std::vector<uint8_t> OggVorbisStream(const std::vector<uint8_t>& setup, uint32_t serial) {
  PageWriter pages(serial);
  // Ogg Vorbis wants the identification header alone on the first page, hence its own call. The
  // final granule counts 15 blocks, not 16, because the first block only primes the overlap; each
  // later one yields 128 samples.
  pages.Packets({IdentificationHeader()}, 0);
  pages.Packets({CommentHeader(), setup}, 0);
  // Audio packets of short blocks, each of one mode bit-less byte: silence.
  pages.Packets(std::vector<std::vector<uint8_t>>(16, std::vector<uint8_t>{0}), 15 * 128);
  return pages.Take();
}

std::vector<uint8_t> WithOggSerial(std::vector<uint8_t> stream, uint32_t serial) {
  for (size_t at = 0; at + 27 <= stream.size();) {
    if (std::memcmp(stream.data() + at, "OggS", 4) != 0) throw std::invalid_argument("not an Ogg page");
    // Page length is 27 bytes, the lace table and the sum of the laces: 27 + 1 + 30 = 58 for the
    // identification page. The table's end is checked before its laces are read, the body's before
    // the checksum runs over it.
    size_t length = 27 + stream[at + 26];
    if (at + length > stream.size()) throw std::invalid_argument("a page is cut short");
    for (int i = 0; i < stream[at + 26]; ++i) length += stream[at + 27 + i];
    if (at + length > stream.size()) throw std::invalid_argument("a page is cut short");
    PutLE(stream, at + 14, serial, 4);
    // The old checksum has to be cleared first, or it would count towards the new one.
    PutLE(stream, at + 22, 0, 4);
    PutLE(stream, at + 22, OggChecksum(stream.data() + at, length), 4);
    at += length;
  }
  return stream;
}

}  // namespace testing_support
