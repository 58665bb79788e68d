#pragma once
// What decoding an Opus packet costs, told from its bytes before or after it
// is decoded, so that a file cannot make a whole decode run long by what
// its frames hold rather than by how many there are. A packet of a
// multistream file holds one packet per stream (each but the last framed so
// that it tells its own length); each stream's cost is weighed by what its
// table of contents says (the frames' mode, whether they are coded in
// stereo, their count and duration) and by its bytes.
//
// The unit is the nanosecond of decoding on the machine the weights were
// measured on (an AMD EPYC, shared with other work): each weight is at
// least the time libopus took there for the costliest frames of its kind,
// those coded at the most bytes a frame holds from noise, with about a
// fifth more for what a run of that machine varies. A stream's decoder set
// up or reset counts as what creating one took there.
#include <cstdint>
#include <span>

namespace platform {

// The work of a stream's decoder set up or reset.
inline constexpr int64_t kOpusStreamSetUpWork = 30'000;

// The work of a frame of 8 channels of real sound at the most it costs:
// coded as encoders lay 8 channels out (five streams, three of them in
// stereo) in CELT frames of 20 ms, at 512 kbit/s in all (1,280 bytes a
// packet): (3 x (48,000 + 3,000) + 2 x (27,000 + 3,000) + 1,280 x 70) / 960.
inline constexpr int64_t kOpusEightChannelFrameWork = 316;

// The work of decoding `packet`, a packet of `streams` streams: the sum of
// its streams'. A packet whose streams cannot be told apart counts as
// OpusUnreadPacketWork (libopus refuses it whole at less than that).
int64_t OpusPacketWork(std::span<const uint8_t> packet, int streams);

// The most a packet of `streams` streams, `frames` frames and `bytes` bytes
// can cost: each stream the costliest frames of that duration, in frames of
// 2.5 ms, and its bytes at the costliest.
int64_t OpusUnreadPacketWork(int streams, int64_t frames, int64_t bytes);

}  // namespace platform
