#pragma once
// The Vorbis library asks for the memory of its tables as a stream's decoding
// is set up, and of its buffers as the first packets are decoded, without
// checking what it is given: a request of its that fails ends the program.
// So before it is given a stream's headers, the memory it is estimated to
// take for them (see VorbisSetupCost), its buffers for the stream's channels
// and room to spare is asked for, and the decoding is refused when that is
// not at hand.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/sound/vorbis_setup_bounds.h"

namespace platform {

inline constexpr std::string_view kNoRoomToDecodeVorbis = "not enough memory to decode the Ogg Vorbis sound";

// What setting up the decoding of `cost` for `channels` channels may take,
// with room to spare.
size_t VorbisDecodeRoom(const VorbisSetupCost& cost, int channels);

// CheckVorbisSetup for the setup header `setup` of a stream of `channels`
// channels, then whether VorbisDecodeRoom is at hand; false with the reason
// (kNoRoomToDecodeVorbis for the memory) in `error`. What the header
// declares in `cost` when given.
bool CheckVorbisSetupAndRoom(std::span<const uint8_t> setup, int channels, std::string& error,
                             VorbisSetupCost* cost = nullptr);

// The work (see Decoder::Work) of setting the library up for a stream's
// setup header of `cost`: about the nanoseconds it took for the largest
// headers within the bounds (three books of 65,536 entries, one a lattice
// of 1,048,576 values: 17 ms) on the machine the Opus weights were measured
// on, read at the pass and again at the set-up.
int64_t VorbisSetUpWork(const VorbisSetupCost& cost);

}  // namespace platform
