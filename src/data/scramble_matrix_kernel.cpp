// The matrix form of the scramble: see scramble_matrix_kernel.h. Only the
// functions marked with MATRIX_TARGET are built for AVX-512; the program
// still runs on a CPU without it, which CpuRunsMatrixScramble tells.
#include "data/scramble_matrix_kernel.h"

#include <immintrin.h>

#include <array>

#include "data/scramble_stream.h"

// GCC 12's own AVX-512 headers pass an "undefined" vector to the lanes a
// full-width permute or extract never keeps, and its uninitialised-use
// warning then flags the header; the code here reads no such lane.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define MATRIX_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,gfni")))
#define MATRIX_INLINE MATRIX_TARGET inline __attribute__((always_inline))

namespace {

constexpr size_t kBlock = MATRIX_SCRAMBLE_BLOCK;
constexpr size_t kVectors = kBlock / 64;
constexpr size_t kMaxPasses = 3;
constexpr std::array<size_t, kMaxPasses> kStrides = {1, 2, 5};
static_assert(kBlock % 64 == 0 && kBlock % (64 * 2) == 0 && kBlock % (64 * 5) == 0);
// The groups of 64 keys each pass draws in a block.
constexpr size_t kMostGroups = kBlock / 64;
// The state's step is linear: where each bit of a state goes after some
// steps, one column per bit.
using Columns = std::array<uint32_t, 32>;
// An 8 x 8 bit matrix as the affine instruction takes it: bit i of a
// product is the parity of the input byte ANDed with byte 7 - i.
using ByteMatrix = uint64_t;

// The matrix giving bits `firstBit` to `firstBit` + 7 of a state after the
// columns' steps from byte `byte` of the state before them.
ByteMatrix MatrixOf(const Columns& columns, size_t byte, size_t firstBit) {
  ByteMatrix matrix = 0;
  for (size_t out = 0; out < 8; ++out) {
    uint64_t row = 0;
    for (size_t in = 0; in < 8; ++in) row |= static_cast<uint64_t>((columns[8 * byte + in] >> (firstBit + out)) & 1u) << in;
    matrix |= row << (8 * (7 - out));
  }
  return matrix;
}

// The key is bits 11 to 18 of a state (ScrambleStream::KeyOf).
constexpr size_t KEY_FIRST_BIT = 11;

struct Matrices {
  // keys[g][b], qword q: byte b of state S to key 64 g + 8 q (counted from
  // 0) of the stream after S. Applied to the bytes b of eight consecutive
  // states, it gives eight consecutive keys.
  alignas(64) ByteMatrix keys[kMostGroups][4][8];
  // jumps[k][b], qword c (c < 4): byte b of a state to byte c of the state
  // a block of pass k later (kBlock / stride steps); qwords 4 to 7 are 0.
  alignas(64) ByteMatrix jumps[kMaxPasses][4][8];
  // Pass 1 spreads 64 keys over the even bytes of two vectors, pass 2 over
  // every fifth byte of five: a byte permute each, the other bytes zeroed.
  alignas(64) uint8_t everyOther[2][64];
  alignas(64) uint8_t everyFifth[5][64];
  __mmask64 everyFifthMask[5];
};

Matrices BuildMatrices() {
  Matrices m{};
  Columns columns;
  for (size_t bit = 0; bit < 32; ++bit) columns[bit] = 1u << bit;
  // Key n (from 0) after S is the key of the state n + 1 steps on.
  for (size_t steps = 0; steps <= kBlock; ++steps) {
    if (steps >= 1 && (steps - 1) % 8 == 0 && (steps - 1) / 64 < kMostGroups) {
      const size_t group = (steps - 1) / 64, q = (steps - 1) % 64 / 8;
      for (size_t b = 0; b < 4; ++b) m.keys[group][b][q] = MatrixOf(columns, b, KEY_FIRST_BIT);
    }
    for (size_t k = 0; k < kMaxPasses; ++k)
      if (steps == kBlock / kStrides[k])
        for (size_t b = 0; b < 4; ++b)
          for (size_t c = 0; c < 4; ++c) m.jumps[k][b][c] = MatrixOf(columns, b, 8 * c);
    for (uint32_t& column : columns) column = ScrambleStream::Advance(column);
  }
  for (size_t half = 0; half < 2; ++half)
    for (size_t i = 0; i < 64; ++i) m.everyOther[half][i] = static_cast<uint8_t>(32 * half + i / 2);
  for (size_t part = 0; part < 5; ++part) {
    m.everyFifthMask[part] = 0;
    for (size_t i = 0; i < 64; ++i) {
      const size_t at = 64 * part + i;
      m.everyFifth[part][i] = static_cast<uint8_t>(at / 5);
      if (at % 5 == 0) m.everyFifthMask[part] |= __mmask64{1} << i;
    }
  }
  return m;
}

const Matrices& TheMatrices() {
  static const Matrices matrices = BuildMatrices();
  return matrices;
}

constexpr __mmask64 EVEN_BYTES = 0x5555555555555555ull;

// Byte b of eight consecutive states, in every qword: states[b] holds, in
// byte k of each qword, byte b of the state k steps after `state`.
MATRIX_INLINE void SpreadStates(uint32_t state, __m512i (&states)[4]) {
  uint64_t bytes[4] = {};
  for (size_t k = 0; k < 8; ++k, state = ScrambleStream::Advance(state))
    for (size_t b = 0; b < 4; ++b) bytes[b] |= static_cast<uint64_t>((state >> (8 * b)) & 0xFFu) << (8 * k);
  for (size_t b = 0; b < 4; ++b) states[b] = _mm512_set1_epi64(static_cast<long long>(bytes[b]));
}

// The first of the eight states.
MATRIX_INLINE uint32_t FirstState(const __m512i (&states)[4]) {
  uint32_t state = 0;
  for (size_t b = 0; b < 4; ++b)
    state |= (static_cast<uint32_t>(_mm_cvtsi128_si32(_mm512_castsi512_si128(states[b]))) & 0xFFu) << (8 * b);
  return state;
}

// The sum of the four states' bytes each multiplied by its matrices.
MATRIX_INLINE __m512i Product(const __m512i (&states)[4], const ByteMatrix (&matrices)[4][8]) {
  const __m512i p0 = _mm512_gf2p8affine_epi64_epi8(states[0], _mm512_load_si512(matrices[0]), 0);
  const __m512i p1 = _mm512_gf2p8affine_epi64_epi8(states[1], _mm512_load_si512(matrices[1]), 0);
  const __m512i p2 = _mm512_gf2p8affine_epi64_epi8(states[2], _mm512_load_si512(matrices[2]), 0);
  const __m512i p3 = _mm512_gf2p8affine_epi64_epi8(states[3], _mm512_load_si512(matrices[3]), 0);
  return _mm512_ternarylogic_epi64(p0, p1, _mm512_xor_si512(p2, p3), 0x96);
}

// The states a block of the pass later.
MATRIX_INLINE void Jump(__m512i (&states)[4], const ByteMatrix (&matrices)[4][8]) {
  const __m512i moved = Product(states, matrices);
  for (size_t b = 0; b < 4; ++b)
    states[b] = _mm512_permutexvar_epi64(_mm512_set1_epi64(static_cast<long long>(b)), moved);
}

template <size_t Passes, bool SumBefore>
MATRIX_TARGET uint64_t ScrambleBlocks(uint8_t* data, size_t blocks, std::span<uint32_t> streams) {
  const Matrices& m = TheMatrices();
  __m512i states[kMaxPasses][4];
  for (size_t k = 0; k < Passes; ++k) SpreadStates(streams[k], states[k]);
  __m512i everyOther[2], everyFifth[5];
  for (size_t half = 0; half < 2; ++half) everyOther[half] = _mm512_load_si512(m.everyOther[half]);
  for (size_t part = 0; part < 5; ++part) everyFifth[part] = _mm512_load_si512(m.everyFifth[part]);
  const __m512i zero = _mm512_setzero_si512();
  __m512i sums = zero;
  for (size_t block = 0; block < blocks; ++block, data += kBlock) {
    __m512i keys[kVectors];
    for (size_t g = 0; g < kVectors; ++g) keys[g] = Product(states[0], m.keys[g]);
    Jump(states[0], m.jumps[0]);
    if constexpr (Passes > 1) {
      for (size_t g = 0; g < kVectors / 2; ++g) {
        const __m512i drawn = Product(states[1], m.keys[g]);
        for (size_t half = 0; half < 2; ++half)
          keys[2 * g + half] = _mm512_xor_si512(keys[2 * g + half],
                                                _mm512_maskz_permutexvar_epi8(EVEN_BYTES, everyOther[half], drawn));
      }
      Jump(states[1], m.jumps[1]);
    }
    if constexpr (Passes > 2) {
      for (size_t g = 0; g < kVectors / 5; ++g) {
        const __m512i drawn = Product(states[2], m.keys[g]);
        for (size_t part = 0; part < 5; ++part)
          keys[5 * g + part] = _mm512_xor_si512(
              keys[5 * g + part], _mm512_maskz_permutexvar_epi8(m.everyFifthMask[part], everyFifth[part], drawn));
      }
      Jump(states[2], m.jumps[2]);
    }
    for (size_t v = 0; v < kVectors; ++v) {
      __m512i bytes = _mm512_loadu_si512(data + 64 * v);
      if constexpr (SumBefore) sums = _mm512_add_epi64(sums, _mm512_sad_epu8(bytes, zero));
      bytes = _mm512_xor_si512(bytes, keys[v]);
      if constexpr (!SumBefore) sums = _mm512_add_epi64(sums, _mm512_sad_epu8(bytes, zero));
      _mm512_storeu_si512(data + 64 * v, bytes);
    }
  }
  for (size_t k = 0; k < Passes; ++k) streams[k] = FirstState(states[k]);
  return static_cast<uint64_t>(_mm512_reduce_add_epi64(sums));
}

template <bool SumBefore>
uint64_t ScrambleBlocksOfPasses(uint8_t* data, size_t blocks, std::span<uint32_t> streams) {
  switch (streams.size()) {
    case 1: return ScrambleBlocks<1, SumBefore>(data, blocks, streams);
    case 2: return ScrambleBlocks<2, SumBefore>(data, blocks, streams);
    case 3: return ScrambleBlocks<3, SumBefore>(data, blocks, streams);
    default: return 0;
  }
}

}  // namespace

bool CpuRunsMatrixScramble() {
  static const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
  return runs;
}

uint64_t ScrambleBlocksByMatrices(uint8_t* data, size_t blocks, std::span<uint32_t> states, bool sumBefore) {
  if (states.size() > kMaxPasses) states = states.first(kMaxPasses);
  return sumBefore ? ScrambleBlocksOfPasses<true>(data, blocks, states)
                   : ScrambleBlocksOfPasses<false>(data, blocks, states);
}
