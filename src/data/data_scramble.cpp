#include "data/data_scramble.h"

#include <algorithm>
#include <array>

#include "data/broken_file.h"
#include "data/scramble_stream.h"

namespace {

// Each pass walks the range with its own stride, so a byte is covered by a
// different mix of the three streams depending on its offset.
constexpr std::array<int64_t, 3> PASS_STRIDES = {1, 2, 5};

struct Range {
  size_t start;
  size_t end;
};

Range CutToBuffer(size_t size, int64_t dataStart, int64_t dataEnd) {
  const int64_t start = std::clamp<int64_t>(dataStart, 0, static_cast<int64_t>(size));
  const int64_t end = std::clamp<int64_t>(dataEnd, start, static_cast<int64_t>(size));
  return {static_cast<size_t>(start), static_cast<size_t>(end)};
}

}  // namespace

uint8_t DataByteSum(std::span<const uint8_t> buffer, int64_t dataStart, int64_t dataEnd) {
  const Range range = CutToBuffer(buffer.size(), dataStart, dataEnd);
  uint8_t sum = 0;
  for (size_t i = range.start; i < range.end; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
  return sum;
}

void ApplyDataScramble(std::span<uint8_t> buffer, int64_t dataStart, int64_t dataEnd,
                       std::span<const uint8_t> seeds, int32_t checkMode, int64_t checkByteOffset,
                       const std::string& fileName) {
  if (seeds.size() > PASS_STRIDES.size()) seeds = seeds.first(PASS_STRIDES.size());
  if (!seeds.empty() && std::all_of(seeds.begin(), seeds.end(), [](uint8_t s) { return s == 0; })) return;

  const bool checkByteInside = checkByteOffset >= 0 && checkByteOffset < static_cast<int64_t>(buffer.size());
  if (checkMode < 0 && checkByteInside)
    buffer[static_cast<size_t>(checkByteOffset)] = DataByteSum(buffer, dataStart, dataEnd);

  const Range range = CutToBuffer(buffer.size(), dataStart, dataEnd);
  for (size_t pass = 0; pass < seeds.size(); ++pass) {
    ScrambleStream stream(seeds[pass]);
    const size_t stride = static_cast<size_t>(PASS_STRIDES[pass]);
    for (size_t i = range.start; i < range.end; i += stride) buffer[i] ^= stream.Next();
  }

  if (checkMode > 0) {
    if (checkByteInside &&
        buffer[static_cast<size_t>(checkByteOffset)] == DataByteSum(buffer, dataStart, dataEnd))
      return;
    OnBrokenFile(fileName);
  }
}
