#include "data/archive/huffman_decoder.h"

#include <algorithm>

#include "data/archive/huffman_tree.h"

namespace archive {

namespace {

// The block's header fields, taken bit by bit from each byte's top bit down.
class HeaderBits {
 public:
  explicit HeaderBits(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // `count` bits (at most 64) as a number, most significant first.
  std::optional<uint64_t> Take(int count) {
    if (static_cast<uint64_t>(count) > bytes_.size() * 8 - position_) return std::nullopt;
    uint64_t value = 0;
    for (int i = 0; i < count; ++i, ++position_) {
      value = (value << 1) | ((bytes_[position_ >> 3] >> (7 - (position_ & 7))) & 1);
    }
    return value;
  }
  // Offset of the first whole byte after the bits taken.
  size_t NextByte() const { return static_cast<size_t>((position_ + 7) / 8); }

 private:
  std::span<const uint8_t> bytes_;
  uint64_t position_ = 0;
};

struct BlockHeader {
  uint64_t decodedSize = 0;
  HuffmanWeights weights{};
  size_t dataStart = 0;
};

std::optional<uint64_t> TakeSize(HeaderBits& bits) {
  const auto width = bits.Take(6);
  if (!width) return std::nullopt;
  return bits.Take(static_cast<int>(*width) + 1);
}

std::optional<BlockHeader> ReadSizeFields(HeaderBits& bits) {
  BlockHeader header;
  const auto decodedSize = TakeSize(bits);
  if (!decodedSize || !TakeSize(bits)) return std::nullopt;  // the coded size is not needed
  header.decodedSize = *decodedSize;
  return header;
}

std::optional<BlockHeader> ReadHeader(std::span<const uint8_t> block) {
  HeaderBits bits(block);
  auto header = ReadSizeFields(bits);
  if (!header) return std::nullopt;
  uint16_t weight = 0;
  for (int symbol = 0; symbol < kHuffmanSymbols; ++symbol) {
    const auto k = bits.Take(3);
    const auto negative = bits.Take(1);
    if (!k || !negative) return std::nullopt;
    const auto value = bits.Take(static_cast<int>(*k) * 2 + 2);
    if (!value) return std::nullopt;
    const auto delta = static_cast<uint16_t>(*value);
    if (symbol == 0) {
      weight = delta;
    } else {
      weight = static_cast<uint16_t>(*negative ? weight - delta : weight + delta);
    }
    header->weights[symbol] = weight;
  }
  header->dataStart = bits.NextByte();
  return header;
}

// Where up to 9 bits lead from the root: for each 9-bit value (first bit in
// bit 0), the node reached and the bits used, stopping at a leaf.
struct FastStep {
  uint16_t node;
  uint8_t bits;
};
constexpr int kFastBits = 9;

std::array<FastStep, 1 << kFastBits> BuildFastSteps(const HuffmanTree& tree) {
  std::array<FastStep, 1 << kFastBits> steps{};
  for (int value = 0; value < (1 << kFastBits); ++value) {
    int node = kHuffmanRoot;
    int used = 0;
    while (node >= kHuffmanSymbols && used < kFastBits) node = tree[node].child[(value >> used++) & 1];
    steps[value] = FastStep{static_cast<uint16_t>(node), static_cast<uint8_t>(used)};
  }
  return steps;
}

}  // namespace

std::optional<uint64_t> ArchiveHuffmanDecodedSize(std::span<const uint8_t> block) {
  HeaderBits bits(block);
  const auto header = ReadSizeFields(bits);
  if (!header) return std::nullopt;
  return header->decodedSize;
}

std::optional<uint64_t> ArchiveHuffmanBlockLimit(std::span<const uint8_t> head) {
  const auto header = ReadHeader(head);
  if (!header) return std::nullopt;
  const HuffmanTree tree = BuildHuffmanTree(header->weights);
  uint64_t longestCode = 0;
  for (int leaf = 0; leaf < kHuffmanSymbols; ++leaf) {
    uint64_t length = 0;
    for (int node = leaf; tree[node].parent >= 0; node = tree[node].parent) ++length;
    longestCode = std::max(longestCode, length);
  }
  // Codes are at most 255 bits: a size this large gives no bound at all.
  if (header->decodedSize > (UINT64_MAX - header->dataStart) / 256) return UINT64_MAX;
  return header->dataStart + (header->decodedSize * longestCode + 7) / 8;
}

bool DecodeArchiveHuffman(std::span<const uint8_t> block, std::span<uint8_t> output) {
  const auto header = ReadHeader(block);
  if (!header || header->decodedSize != output.size()) return false;
  if (output.empty()) return true;
  const HuffmanTree tree = BuildHuffmanTree(header->weights);
  const auto steps = BuildFastSteps(tree);
  const uint8_t* data = block.data() + header->dataStart;
  const uint64_t dataBits = (block.size() - header->dataStart) * uint64_t{8};
  // While two whole bytes lie ahead the table resolves 9 bits at once;
  // near the end every bit is checked before it is taken.
  const uint64_t fastLimit = dataBits >= 16 ? dataBits - 16 : 0;
  uint64_t position = 0;
  for (uint8_t& byte : output) {
    int node = kHuffmanRoot;
    if (position <= fastLimit && dataBits >= 16) {
      const size_t at = static_cast<size_t>(position >> 3);
      const unsigned window = (data[at] | (data[at + 1] << 8)) >> (position & 7);
      const FastStep step = steps[window & ((1 << kFastBits) - 1)];
      node = step.node;
      position += step.bits;
    }
    while (node >= kHuffmanSymbols) {
      if (position >= dataBits) return false;
      node = tree[node].child[(data[position >> 3] >> (position & 7)) & 1];
      ++position;
    }
    byte = static_cast<uint8_t>(node);
  }
  return true;
}

std::optional<std::vector<uint8_t>> DecodeArchiveHuffman(std::span<const uint8_t> block, uint64_t expectedSize) {
  const auto decodedSize = ArchiveHuffmanDecodedSize(block);
  if (!decodedSize || *decodedSize != expectedSize) return std::nullopt;
  // Every code is at least one bit: a size beyond the block's bits is damaged,
  // and no buffer is allocated for it.
  if (expectedSize > uint64_t{block.size()} * 8) return std::nullopt;
  std::vector<uint8_t> output(static_cast<size_t>(expectedSize));
  if (!DecodeArchiveHuffman(block, output)) return std::nullopt;
  return output;
}

}  // namespace archive
