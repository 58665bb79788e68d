#include "data/data_scramble.h"

#include <algorithm>

#include "data/broken_file.h"
#include "data/scramble_kernels.h"
#include "data/scramble_stream.h"

namespace {

constexpr size_t MAX_SEEDS = 3;

struct Range {
  size_t start;
  size_t end;
};

Range CutToBuffer(size_t size, int64_t dataStart, int64_t dataEnd) {
  const int64_t start = std::clamp<int64_t>(dataStart, 0, static_cast<int64_t>(size));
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
  const uint8_t sum = ScrambleAndSum(buffer, dataStart, dataEnd, seeds, checkMode < 0);
  if (checkMode < 0 && checkByteInside) buffer[static_cast<size_t>(checkByteOffset)] = sum;
  if (checkMode > 0) {
    if (checkByteInside && buffer[static_cast<size_t>(checkByteOffset)] == sum) return;
    OnBrokenFile(fileName);
  }
}

PiecewiseScramble::PiecewiseScramble(std::span<const uint8_t> seeds, bool plainBefore)
    : kernel_(FastestScrambleKernel()), plainBefore_(plainBefore) {
  if (seeds.size() > MAX_SEEDS) seeds = seeds.first(MAX_SEEDS);
  // Every seed 0: the bytes stay as they are (no pass), and are summed.
  if (!seeds.empty() && AllZero(seeds)) return;
  passes_ = seeds.size();
  for (size_t k = 0; k < passes_; ++k) states_[k] = ScrambleStream(seeds[k]).State();
}

void PiecewiseScramble::Next(uint8_t* data, size_t length) {
  sum_ = static_cast<uint8_t>(
      sum_ + ScrambleBytesFrom(kernel_, data, length, std::span<uint32_t>(states_.data(), passes_), plainBefore_));
}
