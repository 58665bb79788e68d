#pragma once
// The scramble and the 8-bit check of data files and save files.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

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

// ScrambleAndSum over a range cut into chunks of SCRAMBLE_CHUNK_LENGTH
// bytes (the last one shorter), which may be scrambled in any order, and
// on several threads at once: each chunk's key streams start where the
// chunks before it leave them, found by jumping along the streams.
inline constexpr size_t SCRAMBLE_CHUNK_LENGTH = 128'000;
static_assert(SCRAMBLE_CHUNK_LENGTH % SCRAMBLE_STRIDES_SPAN == 0);

class ChunkedScramble {
 public:
  // `seeds` and `plainBefore` as ScrambleAndSum takes them; the range is
  // `length` bytes long. The kernel must run on this CPU.
  ChunkedScramble(std::span<const uint8_t> seeds, bool plainBefore, size_t length,
                  ScrambleKernel kernel = FastestScrambleKernel());
  size_t ChunkCount() const { return starts_.size(); }
  // Where chunk `chunk` lies in the range.
  static size_t ChunkStart(size_t chunk) { return chunk * SCRAMBLE_CHUNK_LENGTH; }
  size_t ChunkLength(size_t chunk) const;
  // Scrambles chunk `chunk`, its bytes at `data`, in place, and gives the
  // sum modulo 256 of its plain bytes; the sum of every chunk's sum is the
  // range's.
  uint8_t ScrambleChunk(size_t chunk, uint8_t* data) const;

 private:
  ScrambleKernel kernel_;
  size_t length_;
  size_t passes_ = 0;
  bool plainBefore_;
  // Each chunk's states of the passes' streams (ScrambleStream::State).
  std::vector<std::array<uint32_t, 3>> starts_;
};
