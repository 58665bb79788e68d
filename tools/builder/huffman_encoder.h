#pragma once
// Writes the Huffman blocks that the archive reader decodes (data/archive/
// huffman_decoder.h holds the format). The weights are the byte counts of
// the input scaled into 16 bits, with every byte that occurs kept above 0.
#include <cstdint>
#include <span>
#include <vector>

#include "data/archive/huffman_tree.h"

namespace builder {

std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input);

// Writes a block with the given weights; for tests that need a fixed code.
std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input, const archive::HuffmanWeights& weights);

}  // namespace builder
