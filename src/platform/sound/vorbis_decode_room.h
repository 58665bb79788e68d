#pragma once
// The Vorbis library asks for the memory of its tables as a stream's decoding
// is set up, and of its buffers as the first packets are decoded, without
// checking what it is given: a request of its that fails ends the program.
// So before it is given a stream's headers, the memory it is estimated to
// take for them (see VorbisSetupCost), its buffers for the stream's channels
// and room to spare is asked for, and the decoding is refused when that is
// not at hand.
#include <cstddef>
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
// (kNoRoomToDecodeVorbis for the memory) in `error`.
bool CheckVorbisSetupAndRoom(std::span<const uint8_t> setup, int channels, std::string& error);

}  // namespace platform
