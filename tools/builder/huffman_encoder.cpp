#include "builder/huffman_encoder.h"

#include <algorithm>
#include <array>
#include <bit>

namespace builder {

namespace {

// Header bits: each byte filled from its most significant bit down.
class HeaderBitWriter {
 public:
  void Put(uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) & 7;
    }
  }
  // A size: its bit count minus one in 6 bits, then the bits.
  void PutSize(uint64_t value) {
    const int width = std::max(1, static_cast<int>(std::bit_width(value)));
    Put(static_cast<uint64_t>(width - 1), 6);
    Put(value, width);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// Coded data: each byte filled from its least significant bit up.
class DataBitWriter {
 public:
  void Put(bool bit) {
    if (used_ == 0) bytes_.push_back(0);
    if (bit) bytes_.back() |= static_cast<uint8_t>(1 << used_);
    used_ = (used_ + 1) & 7;
  }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

void PutWeights(HeaderBitWriter& header, const archive::HuffmanWeights& weights) {
  uint16_t previous = 0;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const uint16_t weight = weights[symbol];
    const bool negative = symbol > 0 && weight < previous;
    const uint16_t value = symbol == 0 ? weight : static_cast<uint16_t>(negative ? previous - weight : weight - previous);
    int k = 0;
    while (k < 7 && std::bit_width(value) > 2 * k + 2) ++k;
    header.Put(static_cast<uint64_t>(k), 3);
    header.Put(negative ? 1 : 0, 1);
    header.Put(value, 2 * k + 2);
    previous = weight;
  }
}

// The code of each symbol, root first, from the same tree the decoder builds.
std::array<std::vector<bool>, archive::kHuffmanSymbols> CodesOf(const archive::HuffmanTree& tree) {
  std::array<std::vector<bool>, archive::kHuffmanSymbols> codes;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    auto& code = codes[symbol];
    for (int node = symbol; tree[node].parent != -1; node = tree[node].parent) {
      code.push_back(tree[tree[node].parent].child[1] == node);
    }
    std::reverse(code.begin(), code.end());
  }
  return codes;
}

archive::HuffmanWeights WeightsFromCounts(std::span<const uint8_t> input) {
  std::array<uint64_t, archive::kHuffmanSymbols> counts{};
  for (const uint8_t byte : input) ++counts[byte];
  const uint64_t largest = *std::max_element(counts.begin(), counts.end());
  archive::HuffmanWeights weights{};
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const uint64_t count = counts[symbol];
    if (count == 0) continue;
    const uint64_t scaled = largest <= 0xFFFF ? count : count * 0xFFFF / largest;
    weights[symbol] = static_cast<uint16_t>(std::max<uint64_t>(1, scaled));
  }
  return weights;
}

}  // namespace

std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input, const archive::HuffmanWeights& weights) {
  const auto codes = CodesOf(archive::BuildHuffmanTree(weights));
  DataBitWriter data;
  for (const uint8_t byte : input) {
    for (const bool bit : codes[byte]) data.Put(bit);
  }
  HeaderBitWriter header;
  header.PutSize(input.size());
  header.PutSize(data.bytes().size());
  PutWeights(header, weights);
  std::vector<uint8_t> block = header.Take();
  block.insert(block.end(), data.bytes().begin(), data.bytes().end());
  return block;
}

std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input) {
  return EncodeArchiveHuffman(input, WeightsFromCounts(input));
}

}  // namespace builder
