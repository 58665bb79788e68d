#pragma once
// MP3 files written by libsndfile's Layer III encoder for the tests and the
// benchmarks. The encoder starts the stream with an info frame (a "Xing" or
// "Info" header) that counts its frames and bytes and gives the encoder's
// delay and padding, by which a decoder trims the sound to its samples.
#include <cstdint>
#include <vector>

namespace testing_support {

// `samples` interleaved, `channels` to a frame.
std::vector<uint8_t> EncodeMp3(const std::vector<float>& samples, int rate, int channels);

// The same stream without its info frame: its first MPEG frame is dropped
// (the one where the encoder writes it), so nothing counts the stream nor
// says how to trim it. Empty when the bytes do not start with a frame.
std::vector<uint8_t> WithoutInfoFrame(const std::vector<uint8_t>& mp3);

}  // namespace testing_support
