#pragma once
// The scramble of the game's list file and of "VizuFile.data": the body is
// XORed with a stream fixed by one seed byte, so the same call scrambles and
// unscrambles. The stream: state = seed; for each byte, state = state *
// 214013 + 2531011 (modulo 2^32) and the byte is XORed with bits 16..23 of
// the state.
//
// This is the one place these files are scrambled; it is meant to become the
// scramble shared with the game's data files once that exists.
#include <cstdint>
#include <span>

namespace archive {

void ScrambleListFileBody(std::span<uint8_t> body, uint8_t seed);

}  // namespace archive
