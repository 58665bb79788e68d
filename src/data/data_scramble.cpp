#include "data/data_scramble.h"

#include <algorithm>
#include <array>

#include "data/broken_file.h"
#include "data/scramble_stream.h"

namespace {

// Each pass walks the range with its own stride, so a byte is covered by a
// different mix of the three streams depending on its offset.
constexpr std::array<size_t, 3> PASS_STRIDES = {1, 2, 5};

struct Range {
  size_t start;
  size_t end;
};

Range CutToBuffer(size_t size, int64_t dataStart, int64_t dataEnd) {
  const int64_t start = std::clamp<int64_t>(dataStart, 0, static_cast<int64_t>(size));
  const int64_t end = std::clamp<int64_t>(dataEnd, start, static_cast<int64_t>(size));
  return {static_cast<size_t>(start), static_cast<size_t>(end)};
}

// The stream's step as a 32 x 32 matrix of bits: column b is the step
// applied to a state holding bit b alone. The step is linear, so the state
// n steps ahead is the n-th power of the matrix applied to the state: a
// stream can be cut into pieces whose start states are known at once.
class StepJump {
 public:
  // The jump over `steps` steps of the stream.
  static StepJump Over(size_t steps) {
    StepJump result = Identity();
    StepJump power = OneStep();
    for (; steps > 0; steps >>= 1) {
      if (steps & 1) result = result.Then(power);
      power = power.Then(power);
    }
    return result;
  }
  uint32_t Apply(uint32_t state) const {
    uint32_t moved = 0;
    for (size_t bit = 0; bit < columns_.size(); ++bit)
      if ((state >> bit) & 1u) moved ^= columns_[bit];
    return moved;
  }

 private:
  static StepJump Identity() {
    StepJump jump;
    for (size_t bit = 0; bit < jump.columns_.size(); ++bit) jump.columns_[bit] = 1u << bit;
    return jump;
  }
  static StepJump OneStep() {
    StepJump jump;
    for (size_t bit = 0; bit < jump.columns_.size(); ++bit) jump.columns_[bit] = ScrambleStream::Advance(1u << bit);
    return jump;
  }
  // This jump followed by `next`.
  StepJump Then(const StepJump& next) const {
    StepJump both;
    for (size_t bit = 0; bit < columns_.size(); ++bit) both.columns_[bit] = next.Apply(columns_[bit]);
    return both;
  }

  std::array<uint32_t, 32> columns_{};
};

// A long range is cut into this many pieces of equal length that are
// scrambled side by side: the steps of the pieces do not wait on each
// other, so the compiler runs them in vector registers. Each piece goes in
// blocks whose length every stride divides, so all passes start a block at
// a key of their own.
constexpr size_t PIECES = 16;
constexpr size_t PIECE_BLOCK = 80;
constexpr size_t PIECES_FROM = 4 * PIECES * PIECE_BLOCK;

// The combined key bytes of one block of every piece: [offset][piece].
using KeyBlock = std::array<std::array<uint8_t, PIECES>, PIECE_BLOCK>;

// The keys of one pass for one block of every piece, XORed into `keys`.
template <size_t Stride>
void AddPassKeys(std::array<uint32_t, PIECES>& states, KeyBlock& keys) {
  for (size_t i = 0; i < PIECE_BLOCK; i += Stride)
    for (size_t p = 0; p < PIECES; ++p) {
      states[p] = ScrambleStream::Advance(states[p]);
      keys[i][p] ^= ScrambleStream::KeyOf(states[p]);
    }
}

// Every pass over data[0, length): pass k XORs the key bytes of the stream
// of seeds[k], drawn one by one, into data[0], data[stride k], ... The
// result is exactly that of walking each stream byte by byte.
void ScrambleRange(uint8_t* data, size_t length, std::span<const uint8_t> seeds) {
  static_assert(PASS_STRIDES[0] == 1 && PASS_STRIDES[1] == 2 && PASS_STRIDES[2] == 5);
  static_assert(PIECE_BLOCK % 10 == 0);
  const size_t passes = std::min(seeds.size(), PASS_STRIDES.size());
  // Each pass's state before its next key, past the pieces.
  std::array<uint32_t, PASS_STRIDES.size()> next{};
  for (size_t k = 0; k < passes; ++k) next[k] = ScrambleStream(seeds[k]).State();
  size_t done = 0;
  if (length >= PIECES_FROM) {
    const size_t pieceLength = length / PIECES / PIECE_BLOCK * PIECE_BLOCK;
    std::array<std::array<uint32_t, PIECES>, PASS_STRIDES.size()> states{};
    for (size_t k = 0; k < passes; ++k) {
      const StepJump jump = StepJump::Over(pieceLength / PASS_STRIDES[k]);
      for (uint32_t& state : states[k]) {
        state = next[k];
        next[k] = jump.Apply(next[k]);
      }
    }
    for (size_t block = 0; block < pieceLength; block += PIECE_BLOCK) {
      alignas(16) KeyBlock keys{};
      if (passes > 0) AddPassKeys<PASS_STRIDES[0]>(states[0], keys);
      if (passes > 1) AddPassKeys<PASS_STRIDES[1]>(states[1], keys);
      if (passes > 2) AddPassKeys<PASS_STRIDES[2]>(states[2], keys);
      for (size_t p = 0; p < PIECES; ++p) {
        uint8_t* at = data + p * pieceLength + block;
        for (size_t i = 0; i < PIECE_BLOCK; ++i) at[i] ^= keys[i][p];
      }
    }
    done = PIECES * pieceLength;
  }
  for (size_t k = 0; k < passes; ++k)
    for (size_t at = done; at < length; at += PASS_STRIDES[k]) {
      next[k] = ScrambleStream::Advance(next[k]);
      data[at] ^= ScrambleStream::KeyOf(next[k]);
    }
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
  ScrambleRange(buffer.data() + range.start, range.end - range.start, seeds);

  if (checkMode > 0) {
    if (checkByteInside &&
        buffer[static_cast<size_t>(checkByteOffset)] == DataByteSum(buffer, dataStart, dataEnd))
      return;
    OnBrokenFile(fileName);
  }
}
