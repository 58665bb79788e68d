// The scramble loops of scramble_lanes.inc, built for the x86-64 baseline
// (SSE2) and for AVX2; the CPU picks one at run time, so no -march flag is
// needed. Short ranges and the rest behind the pieces go key by key.
#include "data/scramble_kernels.h"

#include <immintrin.h>

#include <algorithm>
#include <array>

#include "data/scramble_jump.h"
#include "data/scramble_matrix_kernel.h"
#include "data/scramble_stream.h"
#include "platform/render/simd_lanes.h"

namespace {

// The jump over `steps` steps, kept per thread for the next calls: a file
// read in chunks of one length asks for the same few jumps over and over,
// and making one costs about as much as scrambling a few kilobytes.
const StepJump& RecentJumpOver(size_t steps) {
  // The unused entries hold the jump over 0 steps, which is a true result for that key, so the
  // search needs no "empty" mark.
  struct Kept {
    size_t steps = 0;
    StepJump jump = StepJump::Over(0);
  };
  thread_local std::array<Kept, 4> kept;
  thread_local size_t oldest = 0;
  for (const Kept& k : kept)
    if (k.steps == steps) return k.jump;
  // Entries are replaced in turn, and a returned reference stays good only until its slot is
  // reused. The caller needs one entry per pass, at most three for one piece length, so four slots
  // hold them together.
  Kept& replaced = kept[oldest];
  oldest = (oldest + 1) % kept.size();
  replaced = {steps, StepJump::Over(steps)};
  return replaced.jump;
}

// The 32-bit sum may wrap on a huge range; its low byte, the only part given out in the end, stays
// right because 256 divides 2^32.
uint32_t SumOf(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i < length; ++i) sum += data[i];
  return sum;
}

// --- The baseline machine: 16-byte vectors, four lanes.
struct Sse2Ops {
  using V = __m128i;
  static constexpr size_t kLanes32 = 4;
  static constexpr size_t kHalves = 1;

  static VIZU_LANE V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static VIZU_LANE V Zero() { return _mm_setzero_si128(); }
  static VIZU_LANE V Splat32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static VIZU_LANE V Xor(V a, V b) { return _mm_xor_si128(a, b); }
  static VIZU_LANE V And(V a, V b) { return _mm_and_si128(a, b); }
  static VIZU_LANE V Or(V a, V b) { return _mm_or_si128(a, b); }
  // The shift count is a template parameter because the intrinsic wants a compile-time constant.
  template <int N>
  static VIZU_LANE V ShiftLeft32(V a) {
    return _mm_slli_epi32(a, N);
  }
  template <int N>
  static VIZU_LANE V ShiftRight32(V a) {
    return _mm_srli_epi32(a, N);
  }
  static VIZU_LANE V UnpackLow8(V a, V b) { return _mm_unpacklo_epi8(a, b); }
  static VIZU_LANE V UnpackHigh8(V a, V b) { return _mm_unpackhi_epi8(a, b); }
  static VIZU_LANE V UnpackLow32(V a, V b) { return _mm_unpacklo_epi32(a, b); }
  static VIZU_LANE V UnpackHigh32(V a, V b) { return _mm_unpackhi_epi32(a, b); }
  static VIZU_LANE V UnpackLow64(V a, V b) { return _mm_unpacklo_epi64(a, b); }
  static VIZU_LANE V UnpackHigh64(V a, V b) { return _mm_unpackhi_epi64(a, b); }
  // The 16 bytes of `keys` at every fifth byte of 80 (the others 0).
  static VIZU_LANE void SpreadEveryFifth(V keys, V (&spread)[5]) {
    // SSE2 has no general byte shuffle, so the keys go through memory. Key 3 lands at byte 15, the
    // last of vector 0, and key 4 at byte 20, which is byte 4 of vector 1.
    alignas(16) uint8_t drawn[16];
    alignas(16) uint8_t bytes[80] = {};
    _mm_store_si128(reinterpret_cast<V*>(drawn), keys);
    for (size_t i = 0; i < 16; ++i) bytes[5 * i] = drawn[i];
    for (size_t m = 0; m < 5; ++m) spread[m] = _mm_load_si128(reinterpret_cast<const V*>(bytes + 16 * m));
  }
  static VIZU_LANE V LoadHalves(uint8_t* const (&at)[kHalves], size_t offset) {
    return _mm_loadu_si128(reinterpret_cast<const V*>(at[0] + offset));
  }
  static VIZU_LANE void StoreHalves(uint8_t* const (&at)[kHalves], size_t offset, V v) {
    _mm_storeu_si128(reinterpret_cast<V*>(at[0] + offset), v);
  }
  // The bytes summed in 64-bit lanes.
  static VIZU_LANE V SumBytes(V bytes) { return _mm_sad_epu8(bytes, _mm_setzero_si128()); }
  static VIZU_LANE V Add64(V a, V b) { return _mm_add_epi64(a, b); }
  // Adds the two 64-bit lanes and keeps the low 32 bits, which is enough for a sum wanted modulo
  // 256.
  static VIZU_LANE uint32_t Total64(V sums) {
    return static_cast<uint32_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
  }
};

// The byte shuffles that spread 16 keys over every fifth byte of 80: chunk
// m takes key (16 m + b) / 5 into byte b where 16 m + b is a multiple of 5,
// and 0 (index -128) elsewhere.
constexpr std::array<std::array<int8_t, 16>, 5> SPREAD_EVERY_FIFTH = [] {
  // Chunk 1 starts at byte 16, so its first key sits at b = 4: 20 / 5 = key 4. The last one is
  // chunk 4, b = 11: 75 / 5 = key 15. The top bit of -128 is what makes the shuffle write 0.
  std::array<std::array<int8_t, 16>, 5> masks{};
  for (int m = 0; m < 5; ++m)
    for (int b = 0; b < 16; ++b)
      masks[m][b] = (16 * m + b) % 5 == 0 ? static_cast<int8_t>((16 * m + b) / 5) : static_cast<int8_t>(-128);
  return masks;
}();

namespace sse2 {
using Ops = Sse2Ops;
#include "data/scramble_lanes.inc"
}  // namespace sse2

VIZU_AVX2_BEGIN
// --- AVX2: 32-byte vectors, eight lanes, two halves of four.
struct Avx2Ops {
  using V = __m256i;
  static constexpr size_t kLanes32 = 8;
  static constexpr size_t kHalves = 2;

  static VIZU_LANE V Load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static VIZU_LANE V Zero() { return _mm256_setzero_si256(); }
  static VIZU_LANE V Splat32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static VIZU_LANE V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
  static VIZU_LANE V And(V a, V b) { return _mm256_and_si256(a, b); }
  static VIZU_LANE V Or(V a, V b) { return _mm256_or_si256(a, b); }
  template <int N>
  static VIZU_LANE V ShiftLeft32(V a) {
    return _mm256_slli_epi32(a, N);
  }
  template <int N>
  static VIZU_LANE V ShiftRight32(V a) {
    return _mm256_srli_epi32(a, N);
  }
  // The 256-bit unpacks interleave inside each 128-bit half and never across, so each half gives
  // what the SSE2 form would give for it alone.
  static VIZU_LANE V UnpackLow8(V a, V b) { return _mm256_unpacklo_epi8(a, b); }
  static VIZU_LANE V UnpackHigh8(V a, V b) { return _mm256_unpackhi_epi8(a, b); }
  static VIZU_LANE V UnpackLow32(V a, V b) { return _mm256_unpacklo_epi32(a, b); }
  static VIZU_LANE V UnpackHigh32(V a, V b) { return _mm256_unpackhi_epi32(a, b); }
  static VIZU_LANE V UnpackLow64(V a, V b) { return _mm256_unpacklo_epi64(a, b); }
  static VIZU_LANE V UnpackHigh64(V a, V b) { return _mm256_unpackhi_epi64(a, b); }
  // In each half, the 16 keys at every fifth byte of 80.
  static VIZU_LANE void SpreadEveryFifth(V keys, V (&spread)[5]) {
    // The byte shuffle also looks up within its own half, so one 16-byte mask, repeated in both
    // halves, spreads the low 16 keys and the high 16 keys independently.
    for (size_t m = 0; m < 5; ++m) {
      const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(SPREAD_EVERY_FIFTH[m].data()));
      spread[m] = _mm256_shuffle_epi8(keys, _mm256_broadcastsi128_si256(mask));
    }
  }
  // The halves come from two separate addresses: at[0] fills lanes 0 to 3 and at[1] lanes 4 to 7.
  // StoreHalves must be given the same order to put the bytes back where they came from.
  static VIZU_LANE V LoadHalves(uint8_t* const (&at)[kHalves], size_t offset) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[0] + offset));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at[1] + offset));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  static VIZU_LANE void StoreHalves(uint8_t* const (&at)[kHalves], size_t offset, V v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at[0] + offset), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at[1] + offset), _mm256_extracti128_si256(v, 1));
  }
  static VIZU_LANE V SumBytes(V bytes) { return _mm256_sad_epu8(bytes, _mm256_setzero_si256()); }
  static VIZU_LANE V Add64(V a, V b) { return _mm256_add_epi64(a, b); }
  static VIZU_LANE uint32_t Total64(V sums) {
    // Folds the upper half onto the lower one first, which leaves two 64-bit sums to add as in the
    // SSE2 form.
    const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<uint32_t>(_mm_cvtsi128_si64(both) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(both, both)));
  }
};

namespace avx2 {
using Ops = Avx2Ops;
#include "data/scramble_lanes.inc"
}  // namespace avx2
VIZU_AVX2_END

constexpr size_t MAX_LANES = std::max(sse2::kLanes, avx2::kLanes);
// ScrambleBytesFrom computes the piece length and its minimum from sse2::kBlock for both vector
// kernels, so the two must agree.
static_assert(sse2::kBlock == avx2::kBlock);

// Below this many blocks per piece the start states cost more than the
// lanes save.
constexpr size_t MIN_BLOCKS_PER_PIECE = 4;

}  // namespace

// Tried from the widest down; SSE2 needs no test because it belongs to x86-64. Plain is never
// chosen here, a caller has to ask for it.
ScrambleKernel FastestScrambleKernel() {
  if (CpuRunsMatrixScramble()) return ScrambleKernel::Matrix;
  return platform::CpuHasAvx2() ? ScrambleKernel::Avx2 : ScrambleKernel::Sse2;
}

bool CpuRunsScrambleKernel(ScrambleKernel kernel) {
  switch (kernel) {
    case ScrambleKernel::Plain:
    case ScrambleKernel::Sse2: return true;
    case ScrambleKernel::Avx2: return platform::CpuHasAvx2();
    case ScrambleKernel::Matrix: return CpuRunsMatrixScramble();
  }
  return false;
}

// Turns each seed into a start state and leaves the work to ScrambleBytesFrom. Seeds after the
// third are ignored, and the advanced states are dropped with the local array, so a range handled
// in several calls needs ScrambleBytesFrom itself.
uint8_t ScrambleBytes(ScrambleKernel kernel, uint8_t* data, size_t length, std::span<const uint8_t> seeds,
                      bool sumBefore) {
  const size_t passes = std::min(seeds.size(), SCRAMBLE_PASS_STRIDES.size());
  std::array<uint32_t, SCRAMBLE_PASS_STRIDES.size()> states{};
  for (size_t k = 0; k < passes; ++k) states[k] = ScrambleStream(seeds[k]).State();
  return ScrambleBytesFrom(kernel, data, length, std::span<uint32_t>(states.data(), passes), sumBefore);
}

// Works in up to two stages: whole matrix blocks or equal vector pieces first, then the rest key
// by key. `next` and `done` carry the stream states and the offset between them; a range too short
// for the first stage leaves `done` at 0 and goes entirely through the second.
uint8_t ScrambleBytesFrom(ScrambleKernel kernel, uint8_t* data, size_t length, std::span<uint32_t> states,
                          bool sumBefore) {
  const size_t passes = std::min(states.size(), SCRAMBLE_PASS_STRIDES.size());
  // Each pass's state before its next key, past the pieces.
  std::array<uint32_t, SCRAMBLE_PASS_STRIDES.size()> next{};
  for (size_t k = 0; k < passes; ++k) next[k] = states[k];
  uint32_t sum = 0;
  size_t done = 0;
  if (kernel == ScrambleKernel::Matrix && passes > 0) {
    // The block is a multiple of every stride, so each pass's next key belongs exactly at
    // data[done]. With 0 blocks the states come back unchanged.
    const size_t blocks = length / MATRIX_SCRAMBLE_BLOCK;
    sum += static_cast<uint32_t>(ScrambleBlocksByMatrices(data, blocks, std::span<uint32_t>(next.data(), passes), sumBefore));
    done = blocks * MATRIX_SCRAMBLE_BLOCK;
  }
  const size_t lanes = kernel == ScrambleKernel::Avx2 ? avx2::kLanes : sse2::kLanes;
  // Rounded down to whole blocks per lane, so fewer than lanes * kBlock bytes are left over when
  // the pieces run.
  const size_t pieceLength = length / lanes / sse2::kBlock * sse2::kBlock;
  if ((kernel == ScrambleKernel::Sse2 || kernel == ScrambleKernel::Avx2) && passes > 0 && pieceLength >= MIN_BLOCKS_PER_PIECE * sse2::kBlock) {
    uint32_t starts[SCRAMBLE_PASS_STRIDES.size()][MAX_LANES] = {};
    for (size_t k = 0; k < passes; ++k) {
      // A pass draws one key per stride bytes: a piece of 1600 bytes takes 1600, 800 and 320 keys.
      // This division must be exact, so kBlock has to stay a multiple of 2 and 5.
      const StepJump& jump = RecentJumpOver(pieceLength / SCRAMBLE_PASS_STRIDES[k]);
      for (size_t p = 0; p < lanes; ++p) {
        // Lane p starts p pieces into the stream. After the last lane, next[k] has moved past all
        // the pieces and is ready for the rest.
        starts[k][p] = next[k];
        next[k] = jump.Apply(next[k]);
      }
    }
    if (kernel == ScrambleKernel::Avx2) {
      // The rows of `starts` are MAX_LANES wide, so they are copied into rows of this kernel's own
      // lane count.
      uint32_t laneStarts[SCRAMBLE_PASS_STRIDES.size()][avx2::kLanes];
      for (size_t k = 0; k < passes; ++k) std::copy_n(starts[k], avx2::kLanes, laneStarts[k]);
      sum += avx2::ScrambleInPieces(data, pieceLength, laneStarts, passes, sumBefore);
    } else {
      uint32_t laneStarts[SCRAMBLE_PASS_STRIDES.size()][sse2::kLanes];
      for (size_t k = 0; k < passes; ++k) std::copy_n(starts[k], sse2::kLanes, laneStarts[k]);
      sum += sse2::ScrambleInPieces(data, pieceLength, laneStarts, passes, sumBefore);
    }
    done = lanes * pieceLength;
  }
  // The first stage has summed its own bytes, so only the rest is added, and it must be read
  // before the loop below changes it. Without passes this is simply the sum of the range.
  if (sumBefore) sum += SumOf(data + done, length - done);
  // A rest of 7 bytes takes 7 keys at stride 1, 4 at stride 2 (offsets 0, 2, 4, 6) and 2 at stride
  // 5 (offsets 0, 5). The next stride 2 key would then belong at offset 8, not 7, which is why a
  // piece that is continued must be a multiple of 10 long.
  for (size_t k = 0; k < passes; ++k)
    for (size_t at = done; at < length; at += SCRAMBLE_PASS_STRIDES[k]) {
      // A state is the one before its next key, so it advances first and the key is taken from the
      // new state.
      next[k] = ScrambleStream::Advance(next[k]);
      data[at] ^= ScrambleStream::KeyOf(next[k]);
    }
  // Waits until every pass is done, since a byte covered by several passes has its final value
  // only then.
  if (!sumBefore) sum += SumOf(data + done, length - done);
  // Hands the advanced states back so that the next piece continues the streams; states beyond the
  // third are left untouched.
  for (size_t k = 0; k < passes; ++k) states[k] = next[k];
  return static_cast<uint8_t>(sum);
}
