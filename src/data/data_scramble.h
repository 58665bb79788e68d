#pragma once
// The scramble and the 8-bit check of data files and save files.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "data/scramble_kernels.h"

// When the check is made: none, after the passes (verify), or before them (store).
inline constexpr int32_t CHECK_NONE = 0;
inline constexpr int32_t CHECK_VERIFY = 1;
inline constexpr int32_t CHECK_STORE = -1;

// The sum of the bytes in [dataStart, dataEnd) modulo 256; the range is cut
// to the buffer, and an empty range sums to 0.
uint8_t DataByteSum(std::span<const uint8_t> buffer, int64_t dataStart, int64_t dataEnd);

// Scrambles or unscrambles (the same operation) [dataStart, dataEnd) of
// `buffer` in place with one pass per seed (at most three; each pass XORs
// the range with the key stream of its seed, walking it with its own
// stride), and makes the check:
// - checkMode 0: no check;
// - checkMode < 0: before the passes the byte sum of the range is stored in
//   buffer[checkByteOffset];
// - checkMode > 0: after the passes the byte sum is compared with
//   buffer[checkByteOffset]; a mismatch renames the file `fileName` and ends
//   the program (see broken_file.h): the call does not return then.
// With at least one seed given and every seed 0 nothing at all happens. The
// range is cut to the buffer; a check byte outside the buffer counts as a
// failed check.
// The passes of ApplyDataScramble over [dataStart, dataEnd) without a
// check, giving the byte sum of the range's plain bytes: as they were
// before the passes (`plainBefore`, when scrambling) or as they are after
// them (when unscrambling). Every seed 0: the range stays as it is, and its
// sum is given.
uint8_t ScrambleAndSum(std::span<uint8_t> buffer, int64_t dataStart, int64_t dataEnd, std::span<const uint8_t> seeds,
                       bool plainBefore);

void ApplyDataScramble(std::span<uint8_t> buffer, int64_t dataStart, int64_t dataEnd,
                       std::span<const uint8_t> seeds, int32_t checkMode, int64_t checkByteOffset,
                       const std::string& fileName);

// ScrambleAndSum over a range that arrives piece by piece, in order: a file
// is unscrambled as it is read, each piece while it is still in the cache.
class PiecewiseScramble {
 public:
  // `seeds` and `plainBefore` as ScrambleAndSum takes them.
  PiecewiseScramble(std::span<const uint8_t> seeds, bool plainBefore);
  // The next `length` bytes of the range, in place. Each piece but the last
  // must be a multiple of SCRAMBLE_STRIDES_SPAN bytes long.
  void Next(uint8_t* data, size_t length);
  // The sum modulo 256 of the plain bytes of the pieces so far.
  uint8_t Sum() const { return sum_; }

 private:
  ScrambleKernel kernel_;
  std::array<uint32_t, 3> states_{};
  size_t passes_ = 0;
  bool plainBefore_;
  uint8_t sum_ = 0;
};
