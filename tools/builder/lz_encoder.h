#pragma once
// Writes the LZ streams that the archive reader decodes (data/archive/
// lz_decoder.h holds the format). Matches are found through hash chains of
// 6-byte prefixes; the escape byte is the least frequent byte of the input,
// so few literals need escaping.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace builder {

struct LzEncoderOptions {
  int chainDepth = 16;  // candidates tried per position; more is slower and smaller
  // Told the bytes of the input done so far, every kLzProgressStep of them
  // (a large input takes seconds); empty: not told.
  std::function<void(size_t bytesDone)> progress;
};
inline constexpr size_t kLzProgressStep = size_t{1} << 20;

// Inputs must be shorter than 4 GiB, the limit of the stream's size fields.
std::vector<uint8_t> EncodeArchiveLz(std::span<const uint8_t> input, const LzEncoderOptions& options = {});

// False when slices of a large input (1 MiB or more) do not shrink: bytes
// like images and music, which are then stored as they are without the cost
// of compressing them whole.
bool LzWorthTrying(std::span<const uint8_t> input);

}  // namespace builder
