#pragma once
// The Huffman stage of archive contents. A block starts with bit fields, read
// from each byte's most significant bit down, every number most significant
// bit first:
//   n (6 bits), decoded size (n + 1 bits), m (6 bits), coded size (m + 1 bits),
//   then 256 weights, symbol 0 first: k (3 bits), a sign bit, a value of
//   2k + 2 bits. Symbol 0's weight is its value; each further weight is the
//   previous one plus the value (minus it when the sign bit is 1), in 16 bits
//   with wrap-around.
// The coded data start at the next whole byte and are read from each byte's
// least significant bit up; each code is the path from the root of the tree
// (huffman_tree.h) to a leaf, child 0 for a 0 bit.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/archive/huffman_tree.h"

namespace archive {

// The most bytes a block's header takes, its size fields and weights at
// their widest.
inline constexpr size_t kLongestArchiveHuffmanHeader = (6 + 64 + 6 + 64 + 256 * (3 + 1 + 16) + 7) / 8;

// The decoded size from the block's header; nullopt when the header is cut short.
std::optional<uint64_t> ArchiveHuffmanDecodedSize(std::span<const uint8_t> block);

// The most bytes of a block that decoding it can take: its header and, for
// each decoded byte, the longest code of its tree; the rest of what follows
// the block is never looked at. `head` is the start of the block, at least
// its whole header; nullopt when the header is cut short.
std::optional<uint64_t> ArchiveHuffmanBlockLimit(std::span<const uint8_t> head);

// Decodes the whole block into `output`, whose size must be the decoded size.
// False when the header or the coded data end before the output is full.
bool DecodeArchiveHuffman(std::span<const uint8_t> block, std::span<uint8_t> output);

// Decodes into a new buffer when the header's decoded size is `expectedSize`.
std::optional<std::vector<uint8_t>> DecodeArchiveHuffman(std::span<const uint8_t> block, uint64_t expectedSize);

// Where up to 9 bits lead from the root: for each 9-bit value (first bit in
// bit 0), the node reached and the bits used, stopping at a leaf.
struct HuffmanFastStep {
  uint16_t node;
  uint8_t bits;
};
inline constexpr int kHuffmanFastBits = 9;
using HuffmanFastSteps = std::array<HuffmanFastStep, 1 << kHuffmanFastBits>;

// A block decoded a piece at a time from coded bytes that come a piece at a
// time, for a block too large to hold: it holds its tree and a small buffer
// of coded bytes, whatever the block's size.
class ArchiveHuffmanPieces {
 public:
  // Fills `out` with the block's next coded bytes: how many (0 at the end of
  // the block), or -1 when they cannot be read.
  using CodedSource = std::function<int64_t(std::span<uint8_t> out)>;

  explicit ArchiveHuffmanPieces(CodedSource source);
  // Reads the header; false when it is cut short or cannot be read.
  bool Start();
  uint64_t DecodedSize() const { return left_; }  // before the first Take
  // The next decoded bytes, up to `output.size()`: how many (0 once the
  // decoded size is given), or -1 when the coded bytes end too early or
  // cannot be read.
  int64_t Take(std::span<uint8_t> output);

 private:
  bool Refill(size_t wanted);

  CodedSource source_;
  std::vector<uint8_t> buffer_;
  size_t filled_ = 0;
  bool sourceEnded_ = false;
  uint64_t position_ = 0;  // in bits, within the buffer
  uint64_t left_ = 0;
  std::unique_ptr<HuffmanTree> tree_;
  std::unique_ptr<HuffmanFastSteps> steps_;
};

}  // namespace archive
