#pragma once
// The loops that XOR a range with the scramble's key streams and sum its
// plain bytes on the way. The result of every kernel is the same, byte for
// byte: the plain one draws each key one by one; the vector ones cut a long
// range into pieces whose streams run side by side in vector lanes (the
// x86-64 baseline, SSE2, and AVX2 where the CPU has it); the matrix one
// (AVX-512 with the bit-matrix instruction, scramble_matrix_kernel.h)
// makes 64 keys at a time out of a few states of each stream.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

enum class ScrambleKernel { Plain, Sse2, Avx2, Matrix };

// The fastest kernel this CPU runs.
ScrambleKernel FastestScrambleKernel();
bool CpuRunsScrambleKernel(ScrambleKernel kernel);

// Each pass walks the range with its own stride, so a byte is covered by a
// different mix of the three streams depending on its offset.
inline constexpr std::array<size_t, 3> SCRAMBLE_PASS_STRIDES = {1, 2, 5};

// Pass k (one per seed, at most three) XORs the key bytes of the stream of
// seeds[k], drawn one by one, into data[0], data[s], data[2 s], ... with
// the pass's stride s: 1, 2 and 5. Gives the sum modulo 256 of the plain
// bytes: the bytes as they were before the passes (`sumBefore`) or as they
// are after them. The kernel must run on this CPU.
uint8_t ScrambleBytes(ScrambleKernel kernel, uint8_t* data, size_t length, std::span<const uint8_t> seeds,
                      bool sumBefore);

// Every stride of the passes divides this: a range cut into pieces of
// multiples of it (the last piece excepted) is scrambled piece by piece
// exactly as in one go.
inline constexpr size_t SCRAMBLE_STRIDES_SPAN = 10;

// ScrambleBytes with each pass's stream given by its state (ScrambleStream::
// State) in `states` (at most three), which are moved past the keys drawn:
// the next piece of a range goes on from them. Each piece but the last must
// be a multiple of SCRAMBLE_STRIDES_SPAN bytes long.
uint8_t ScrambleBytesFrom(ScrambleKernel kernel, uint8_t* data, size_t length, std::span<uint32_t> states,
                          bool sumBefore);
