/*
 * Runs up to three key-stream passes over a byte range and sums its plain bytes modulo 256. The
 * passes undo themselves, so both directions share one path and differ only in whether the sum is
 * taken before or after. ApplyDataScramble adds the check byte to ScrambleAndSum. ChunkedScramble
 * does the same work in pieces: its constructor computes every chunk's starting states, after
 * which the chunks depend on no order.
 */
#include "data/data_scramble.h"

#include <algorithm>

#include "data/broken_file.h"
#include "data/scramble_jump.h"
#include "data/scramble_kernels.h"
#include "data/scramble_stream.h"

namespace {

constexpr size_t MAX_SEEDS = SCRAMBLE_PASS_STRIDES.size();

struct Range {
  size_t start;
  size_t end;
};

Range CutToBuffer(size_t size, int64_t dataStart, int64_t dataEnd) {
  const int64_t start = std::clamp<int64_t>(dataStart, 0, static_cast<int64_t>(size));
  // The end is never below the start, so the length taken from the two cannot wrap. With 100
  // bytes, a range of 120 to 50 becomes 100 to 100, which is empty.
  const int64_t end = std::clamp<int64_t>(dataEnd, start, static_cast<int64_t>(size));
  return {static_cast<size_t>(start), static_cast<size_t>(end)};
}

bool AllZero(std::span<const uint8_t> seeds) {
  return std::all_of(seeds.begin(), seeds.end(), [](uint8_t s) { return s == 0; });
}

}  // namespace

uint8_t DataByteSum(std::span<const uint8_t> buffer, int64_t dataStart, int64_t dataEnd) {
  const Range range = CutToBuffer(buffer.size(), dataStart, dataEnd);
  uint8_t sum = 0;
  for (size_t i = range.start; i < range.end; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
  return sum;
}

uint8_t ScrambleAndSum(std::span<uint8_t> buffer, int64_t dataStart, int64_t dataEnd, std::span<const uint8_t> seeds,
                       bool plainBefore) {
  if (seeds.size() > MAX_SEEDS) seeds = seeds.first(MAX_SEEDS);
  const Range range = CutToBuffer(buffer.size(), dataStart, dataEnd);
  if (!seeds.empty() && AllZero(seeds)) return DataByteSum(buffer, dataStart, dataEnd);
  return ScrambleBytes(FastestScrambleKernel(), buffer.data() + range.start, range.end - range.start, seeds,
                       plainBefore);
}

void ApplyDataScramble(std::span<uint8_t> buffer, int64_t dataStart, int64_t dataEnd,
                       std::span<const uint8_t> seeds, int32_t checkMode, int64_t checkByteOffset,
                       const std::string& fileName) {
  if (seeds.size() > MAX_SEEDS) seeds = seeds.first(MAX_SEEDS);
  // This leaves before the check too, so zero seeds skip even a verify. An empty list goes on,
  // which lets a caller verify without scrambling.
  if (!seeds.empty() && AllZero(seeds)) return;

  const bool checkByteInside = checkByteOffset >= 0 && checkByteOffset < static_cast<int64_t>(buffer.size());
  const Range range = CutToBuffer(buffer.size(), dataStart, dataEnd);
  const bool checkByteInRange = checkByteInside && static_cast<size_t>(checkByteOffset) >= range.start &&
                                static_cast<size_t>(checkByteOffset) < range.end;
  if (checkMode < 0 && checkByteInRange) {
    // A check byte inside the range is stored first and scrambled with it.
    buffer[static_cast<size_t>(checkByteOffset)] = DataByteSum(buffer, dataStart, dataEnd);
    ScrambleAndSum(buffer, dataStart, dataEnd, seeds, true);
    return;
  }
  // When storing, the sum must be of the bytes before the passes; when verifying, of those after
  // them. With no check it is dropped.
  const uint8_t sum = ScrambleAndSum(buffer, dataStart, dataEnd, seeds, checkMode < 0);
  if (checkMode < 0 && checkByteInside) buffer[static_cast<size_t>(checkByteOffset)] = sum;
  if (checkMode > 0) {
    if (checkByteInside && buffer[static_cast<size_t>(checkByteOffset)] == sum) return;
    OnBrokenFile(fileName);
  }
}

ChunkedScramble::ChunkedScramble(std::span<const uint8_t> seeds, bool plainBefore, size_t length,
                                 ScrambleKernel kernel)
    : kernel_(kernel), length_(length), plainBefore_(plainBefore) {
  if (seeds.size() > MAX_SEEDS) seeds = seeds.first(MAX_SEEDS);
  // Every seed 0: the bytes stay as they are (no pass), and are summed.
  if (seeds.empty() || !AllZero(seeds)) passes_ = seeds.size();
  // Rounded up, so 300,000 bytes make 3 chunks, the last of 44,000; a length of 0 makes none.
  starts_.resize((length + SCRAMBLE_CHUNK_LENGTH - 1) / SCRAMBLE_CHUNK_LENGTH);
  if (starts_.empty() || passes_ == 0) return;
  // The jumps over one chunk, the same for every range: made once.
  static const std::array<StepJump, MAX_SEEDS> overChunk = [] {
    std::array<StepJump, MAX_SEEDS> jumps;
    // A pass takes one step per stride, so a stride of 5 would take 25,600 steps per chunk. The
    // stride must divide the chunk length, or later chunks would start out of phase.
    for (size_t k = 0; k < MAX_SEEDS; ++k) jumps[k] = StepJump::Over(SCRAMBLE_CHUNK_LENGTH / SCRAMBLE_PASS_STRIDES[k]);
    return jumps;
  }();
  for (size_t k = 0; k < passes_; ++k) starts_[0][k] = ScrambleStream(seeds[k]).State();
  // Each chunk's states come from the chunk before, so this loop must run in ascending order.
  for (size_t chunk = 1; chunk < starts_.size(); ++chunk)
    for (size_t k = 0; k < passes_; ++k) starts_[chunk][k] = overChunk[k].Apply(starts_[chunk - 1][k]);
}

size_t ChunkedScramble::ChunkLength(size_t chunk) const {
  const size_t start = ChunkStart(chunk);
  return start >= length_ ? 0 : std::min(SCRAMBLE_CHUNK_LENGTH, length_ - start);
}

uint8_t ChunkedScramble::ScrambleChunk(size_t chunk, uint8_t* data) const {
  // The kernel gets a copy of the states to advance, so starts_ stays unchanged and threads can
  // share this object.
  std::array<uint32_t, MAX_SEEDS> states = starts_[chunk];
  return ScrambleBytesFrom(kernel_, data, ChunkLength(chunk), std::span<uint32_t>(states.data(), passes_),
                           plainBefore_);
}
