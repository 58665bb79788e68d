#pragma once
// The frame shared by the game's list file and "VizuFile.data":
//   0  4  marker, which tells the two apart and is never "DX"
//   4  1  seed byte of the scramble, 1..255
//   5  1  check: the 8-bit sum of the plain body
//   6  2  body length, u16 little-endian
//   8  -  the body, scrambled (list_file_scramble.h)
// The header is stored plain; the body's layout belongs to each file.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace archive {

inline constexpr size_t kScrambledHeaderSize = 8;
inline constexpr size_t kMaxScrambledBody = 0xFFFF;

// `marker` has 4 characters; `seed` must not be 0; the body at most 65,535 bytes.
std::vector<uint8_t> SealScrambledFile(std::string_view marker, std::span<const uint8_t> body, uint8_t seed);

// The plain body; nullopt when the marker, the length or the check do not hold.
std::optional<std::vector<uint8_t>> OpenScrambledFile(std::string_view marker, std::span<const uint8_t> file);

}  // namespace archive
