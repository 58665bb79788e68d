// Fuzz target: the check of a whole Vorbis setup header. The first byte is
// a channel count, the rest a setup header. A header the check passes is
// within every bound, and the Vorbis library then sets up decoding for it,
// so that what it allocates is seen (the flags beside this file bound one
// allocation); a refusal says why. Whole Ogg files are ogg_sound_fuzz's.
#include <vorbis/codec.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/sound/vorbis_setup_bounds.h"

namespace {

// An identification header of `channels` channels, 44.1 kHz, blocks of 256
// and 2048 samples.
std::vector<uint8_t> Identification(int channels) {
  std::vector<uint8_t> header = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, static_cast<uint8_t>(channels),
                                 0x44, 0xAC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB8, 1};
  return header;
}

std::vector<uint8_t> NoComments() { return {3, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 0, 0, 0, 0, 1}; }

// The library's set-up for a setup header the check passed.
void SetUpDecoding(std::span<const uint8_t> setup, int channels) {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_info_init(&info);
  vorbis_comment_init(&comment);
  std::vector<uint8_t> headers[3] = {Identification(channels), NoComments(), {setup.begin(), setup.end()}};
  bool taken = true;
  for (int i = 0; i < 3 && taken; ++i) {
    ogg_packet packet{};
    packet.packet = headers[i].data();
    packet.bytes = static_cast<long>(headers[i].size());
    packet.b_o_s = i == 0;
    packet.packetno = i;
    taken = vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
  }
  vorbis_dsp_state dsp;
  if (taken && vorbis_synthesis_init(&dsp, &info) == 0) vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
}

void CheckHeader(int channels, std::span<const uint8_t> packet) {
  using Bounds = platform::VorbisSetupBounds;
  std::string error;
  platform::VorbisSetupCost cost;
  if (!platform::CheckVorbisSetup(packet, channels, error, &cost)) {
    if (error.empty()) std::abort();
    return;
  }
  const platform::VorbisBooks& books = cost.books;
  if (books.count < 1 || books.count > Bounds::kMostBooks || books.largestBook > Bounds::kMostEntriesInABook ||
      books.entries > Bounds::kMostEntriesInAllBooks || books.lookupValues > Bounds::kMostLookupValues ||
      books.storedValues > Bounds::kMostStoredValues || cost.largestResidueWords > Bounds::kMostWordsInAResidue ||
      cost.residueWords > Bounds::kMostWordsInAllResidues || cost.decodeBytes > Bounds::kMostBytesToDecode ||
      cost.floors < 1 || cost.residues < 1 || cost.mappings < 1 || cost.modes < 1)
    std::abort();
  SetUpDecoding(packet, channels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (size >= 1) CheckHeader(bytes[0], bytes.subspan(1));
  return 0;
}
