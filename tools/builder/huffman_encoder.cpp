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

// Coded data: each byte filled from its least significant bit up, gathered
// in a 64-bit word.
class DataBitWriter {
 public:
  // `count` bits of `bits`, the first in bit 0; at most 57 at a time.
  void Put(uint64_t bits, int count) {
    pending_ |= bits << used_;
    used_ += count;
    while (used_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(pending_));
      pending_ >>= 8;
      used_ -= 8;
    }
  }
  std::vector<uint8_t>& Finish() {
    if (used_ > 0) bytes_.push_back(static_cast<uint8_t>(pending_));
    pending_ = 0;
    used_ = 0;
    return bytes_;
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t pending_ = 0;
  int used_ = 0;
};

void PutWeights(HeaderBitWriter& header, const archive::HuffmanWeights& weights) {
  uint16_t previous = 0;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const uint16_t weight = weights[symbol];
    const bool negative = symbol > 0 && weight < previous;
    const uint16_t value =
        symbol == 0 ? weight : static_cast<uint16_t>(negative ? previous - weight : weight - previous);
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
  // Each code packed with its first bit in bit 0, in chunks of up to 57 bits.
  struct PackedCode {
    std::vector<std::pair<uint64_t, int>> chunks;
  };
  std::array<PackedCode, archive::kHuffmanSymbols> packed;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const auto& code = codes[symbol];
    for (size_t start = 0; start < code.size(); start += 57) {
      uint64_t bits = 0;
      const size_t end = std::min(code.size(), start + 57);
      for (size_t i = start; i < end; ++i) bits |= uint64_t{code[i]} << (i - start);
      packed[symbol].chunks.emplace_back(bits, static_cast<int>(end - start));
    }
  }
  DataBitWriter data;
  for (const uint8_t byte : input) {
    for (const auto& [bits, count] : packed[byte].chunks) data.Put(bits, count);
  }
  const std::vector<uint8_t>& coded = data.Finish();
  HeaderBitWriter header;
  header.PutSize(input.size());
  header.PutSize(coded.size());
  PutWeights(header, weights);
  std::vector<uint8_t> block = header.Take();
  block.insert(block.end(), coded.begin(), coded.end());
  return block;
}

std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input) {
  return EncodeArchiveHuffman(input, WeightsFromCounts(input));
}

}  // namespace builder
