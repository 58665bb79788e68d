#pragma once
// The Huffman code of archive blocks, fixed entirely by 256 symbol weights so
// that the encoder and the decoder build the same tree. Nodes 0..255 are the
// leaves (one per byte value), 256..510 the inner nodes in the order they are
// made, 510 the root. Each step joins the parentless node of the smallest
// weight (the lower index on equal weights) as child 0 with the smallest of
// the others as child 1. Leaves of weight 0 take part like any other, so the
// tree always has 511 nodes.
#include <array>
#include <cstdint>

namespace archive {

inline constexpr int kHuffmanSymbols = 256;
inline constexpr int kHuffmanNodes = 511;
inline constexpr int kHuffmanRoot = kHuffmanNodes - 1;

struct HuffmanNode {
  uint64_t weight = 0;
  int parent = -1;
  int child[2] = {-1, -1};
};

using HuffmanWeights = std::array<uint16_t, kHuffmanSymbols>;
using HuffmanTree = std::array<HuffmanNode, kHuffmanNodes>;

HuffmanTree BuildHuffmanTree(const HuffmanWeights& weights);

}  // namespace archive
