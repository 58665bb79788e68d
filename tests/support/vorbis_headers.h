#pragma once
// Ogg Vorbis streams written bit by bit for the tests of the setup header's
// check: a setup header of whatever codebooks and residues a test asks for
// (the floor, mapping and mode after them the smallest the format allows), and
// a one-channel stream of the three headers and a page of short audio
// packets, which the Vorbis library opens and decodes as silence.
#include <cstdint>
#include <utility>
#include <vector>

namespace testing_support {

struct VorbisBook {
  uint32_t entries = 2;  // all used, their codeword lengths filling the tree
  uint32_t dimensions = 1;
  int lookup = 0;        // 0 none, 1 a lattice, 2 a value per entry and dimension
  int valueBits = 1;     // bits of each stored lookup value
};

// A residue of type 0 over nothing: `partitions` classified by the phrase
// book `phraseBook`, the first partition's one cascade stage decoded by
// `valueBook` (none when -1).
struct VorbisResidue {
  uint32_t partitions = 1;
  uint32_t phraseBook = 0;
  int valueBook = -1;
};

// What follows the books: one floor of type 1 without partitions (of type 0
// over `floor0Book` when it is not -1), the residues, one mapping of one
// submap over floor 0 and `mappingResidue`, coupling channels
// `couplings` (pairs) when any, and one mode of short blocks over
// `modeMapping`.
struct VorbisLayout {
  std::vector<VorbisResidue> residues = {VorbisResidue{}};
  int floor0Book = -1;
  uint32_t mappingResidue = 0;
  std::vector<std::pair<uint32_t, uint32_t>> couplings = {};
  uint32_t modeMapping = 0;
};

std::vector<uint8_t> VorbisSetupHeader(const std::vector<VorbisBook>& books, const VorbisLayout& layout = {});

// Setup headers whose books or residues are past what any real encoder
// writes, or that the Vorbis library refuses itself, each with the words its
// refusal gives. Otherwise sound: without the check the library takes those
// past the bounds and sizes its tables (and a stack array) by them.
struct HostileVorbisSetup {
  const char* name;
  std::vector<VorbisBook> books;
  const char* refusal;
  VorbisLayout layout = {};
};
std::vector<HostileVorbisSetup> HostileVorbisSetups();

// The stream of `setup` as the third header, as Ogg pages of `serial`.
std::vector<uint8_t> OggVorbisStream(const std::vector<uint8_t>& setup, uint32_t serial = 1);

// `stream` (Ogg pages) with every page given `serial`, its checksum made again.
std::vector<uint8_t> WithOggSerial(std::vector<uint8_t> stream, uint32_t serial);

}  // namespace testing_support
