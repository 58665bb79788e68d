#pragma once
// Writes the Huffman blocks that the archive reader decodes (data/archive/
// huffman_decoder.h holds the format). The weights are the byte counts of
// the input scaled into 16 bits, with every byte that occurs kept above 0.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "builder/byte_counts.h"
#include "data/archive/huffman_tree.h"

namespace builder {

archive::HuffmanWeights HuffmanWeightsFor(const ByteCounts& counts);

// Codes an input whose byte counts are known in advance as its bytes come, a
// piece at a time: the block's header, which holds the coded size, is known
// before the first byte is coded. It holds its code table and the bits of
// one byte, whatever the input's size.
class ArchiveHuffmanEncoder {
 public:
  // `counts` are those of the whole input to come.
  explicit ArchiveHuffmanEncoder(const ByteCounts& counts);
  ArchiveHuffmanEncoder(const ByteCounts& counts, const archive::HuffmanWeights& weights);

  const std::vector<uint8_t>& Header() const { return header_; }
  uint64_t BlockSize() const { return header_.size() + codedBytes_; }

  // Codes the next bytes of the input, appending the whole bytes of code to `out`.
  void Code(std::span<const uint8_t> input, std::vector<uint8_t>& out);
  // Appends the last bits of code; false when the input coded was not the
  // one counted (the block would not be what its header says).
  bool Finish(std::vector<uint8_t>& out);

 private:
  // A code in pieces of up to 57 bits, its first bit in bit 0 of the first.
  struct Code57 {
    std::vector<std::pair<uint64_t, int>> pieces;
  };

  ByteCounts counts_;
  ByteCounts coded_{};
  std::array<Code57, archive::kHuffmanSymbols> codes_;
  // The codes when each fits one piece, as every code of a tree of 16-bit
  // weights does: the common case, without the loop over pieces.
  bool allShort_ = true;
  std::array<std::pair<uint64_t, int>, archive::kHuffmanSymbols> shortCodes_{};
  size_t longestCodeBytes_ = 1;
  uint64_t codedBytes_ = 0;
  std::vector<uint8_t> header_;
  uint64_t pending_ = 0;  // bits not yet in a whole byte
  int used_ = 0;
};

// The whole block of an input held in memory.
std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input);

// Writes a block with the given weights; for tests that need a fixed code.
std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input, const archive::HuffmanWeights& weights);

}  // namespace builder
