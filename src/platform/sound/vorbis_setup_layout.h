#pragma once
// The parts of a Vorbis setup header after its codebooks: the time
// placeholders, floors, residues, mappings and modes, and the framing bit.
#include <string>
#include <vector>

#include "platform/sound/vorbis_packet_bits.h"
#include "platform/sound/vorbis_setup_bounds.h"

namespace platform::vorbis_setup {

// Reads them from `bits`, which stands just after the codebooks `books`, for
// a stream of `channels` channels; adds what the library builds for them to
// `cost`. Empty, or what is wrong: a part the library would refuse (a book,
// floor or residue that is not there, a book without values where values are
// decoded, a phrase book too small for its partitions, ...) or one past the
// bounds.
std::string ReadLayout(PacketBits& bits, const std::vector<BookShape>& books, int channels, VorbisSetupCost& cost);

}  // namespace platform::vorbis_setup
