#pragma once
// Ogg Vorbis streams written bit by bit for the tests of the setup header's
// check: a setup header of whatever codebooks a test asks for (the floor,
// residue, mapping and mode after them the smallest the format allows), and
// a one-channel stream of the three headers and a page of short audio
// packets, which the Vorbis library opens and decodes as silence.
#include <cstdint>
#include <vector>

namespace testing_support {

struct VorbisBook {
  uint32_t entries = 2;  // all used, their codeword lengths filling the tree
  uint32_t dimensions = 1;
  int lookup = 0;        // 0 none, 1 a lattice, 2 a value per entry and dimension
  int valueBits = 1;     // bits of each stored lookup value
};

std::vector<uint8_t> VorbisSetupHeader(const std::vector<VorbisBook>& books);

// Setup headers whose books are past what any real encoder writes, each
// with the words its refusal gives. Otherwise sound: without the check the
// Vorbis library takes them and sizes its tables (and a stack array) by them.
struct HostileVorbisSetup {
  const char* name;
  std::vector<VorbisBook> books;
  const char* refusal;
};
std::vector<HostileVorbisSetup> HostileVorbisSetups();

// The stream of `setup` as the third header, as Ogg pages of `serial`.
std::vector<uint8_t> OggVorbisStream(const std::vector<uint8_t>& setup, uint32_t serial = 1);

// `stream` (Ogg pages) with every page given `serial`, its checksum made again.
std::vector<uint8_t> WithOggSerial(std::vector<uint8_t> stream, uint32_t serial);

}  // namespace testing_support
