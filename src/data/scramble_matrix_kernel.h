#pragma once
// The scramble's widest loop, for CPUs with 64-byte vectors, byte
// permutes and the 8 x 8 bit-matrix instruction (AVX-512 BW and VBMI with
// GFNI). The key stream's step is linear over the bits of its state, so
// the key drawn n steps after a state is a fixed bit-matrix product of the
// state's four bytes. The loop keeps eight consecutive states of each
// stream, byte by byte, and turns them into 64 keys with four matrix
// products, never stepping the generator once per key; one more product
// moves the states a whole block on.
#include <cstddef>
#include <cstdint>
#include <span>

// The bytes one turn of the loop covers: whole strides of every pass.
inline constexpr size_t MATRIX_SCRAMBLE_BLOCK = 640;

bool CpuRunsMatrixScramble();

// XORs `blocks` blocks of MATRIX_SCRAMBLE_BLOCK bytes at `data` with the
// keys of one pass per entry of `states` (at most three; strides 1, 2 and
// 5), pass k's stream starting after the state states[k]; on return each
// state is the one after the last key its pass drew. Gives the sum of the
// plain bytes (before the passes with `sumBefore`, else after them), not
// yet cut to 8 bits. The CPU must run it.
uint64_t ScrambleBlocksByMatrices(uint8_t* data, size_t blocks, std::span<uint32_t> states, bool sumBefore);
