/*
 * Codes bytes into a Huffman block: a header with both sizes and the weights, then the coded bits.
 * Byte counts give weights, weights give a tree, and the tree gives each symbol's code. The
 * encoder needs the counts of the whole input up front, because its header states the coded size
 * before anything is coded. Code may then be called piece by piece, with unfinished bits carried
 * between calls, and Finish must come last.
 */
#include "builder/huffman_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace builder {

namespace {

// A longer code is cut into pieces of this size: 60 bits become 57 and 3.
constexpr int kCodePieceBits = 57;

// Header bits: each byte filled from its most significant bit down.
class HeaderBitWriter {
 public:
  void Put(uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      // Zero means that the last byte is full or that there is none yet. Putting 5 in 3 bits into
      // an empty writer gives 0xA0.
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> used_);
      used_ = (used_ + 1) & 7;
    }
  }
  // A size: its bit count minus one in 6 bits, then the bits.
  void PutSize(uint64_t value) {
    // Zero has a bit width of 0 but still takes one bit, so the stored width minus one cannot go
    // negative. 1000 is written as 9, then its 10 bits.
    const int width = std::max(1, static_cast<int>(std::bit_width(value)));
    Put(static_cast<uint64_t>(width - 1), 6);
    Put(value, width);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

void PutWeights(HeaderBitWriter& header, const archive::HuffmanWeights& weights) {
  uint16_t previous = 0;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const uint16_t weight = weights[symbol];
    const bool negative = symbol > 0 && weight < previous;
    // Weights are stored as a sign and a distance from the previous weight, which keeps similar
    // neighbours short.
    const uint16_t value =
        symbol == 0 ? weight : static_cast<uint16_t>(negative ? previous - weight : weight - previous);
    // Finds the smallest k whose 2k + 2 bits hold the distance; k = 7 gives 16 bits, enough for
    // any weight. Going from 100 to 80 stores 20 with k = 2, in 3 + 1 + 6 bits.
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
    // Climbs from the symbol's leaf to the root, so the bits come out last first and are reversed
    // afterwards.
    for (int node = symbol; tree[node].parent != -1; node = tree[node].parent) {
      code.push_back(tree[tree[node].parent].child[1] == node);
    }
    std::reverse(code.begin(), code.end());
  }
  return codes;
}

}  // namespace

archive::HuffmanWeights HuffmanWeightsFor(const ByteCounts& counts) {
  const uint64_t largest = *std::max_element(counts.begin(), counts.end());
  archive::HuffmanWeights weights{};
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const uint64_t count = counts[symbol];
    if (count == 0) continue;
    const uint64_t scaled = largest <= 0xFFFF ? count : count * 0xFFFF / largest;
    // A byte that occurs must not scale down to 0, the weight of an absent one. With a largest
    // count of 131070, a count of 1 scales to 0 and is raised to 1.
    weights[symbol] = static_cast<uint16_t>(std::max<uint64_t>(1, scaled));
  }
  return weights;
}

ArchiveHuffmanEncoder::ArchiveHuffmanEncoder(const ByteCounts& counts)
    : ArchiveHuffmanEncoder(counts, HuffmanWeightsFor(counts)) {}

ArchiveHuffmanEncoder::ArchiveHuffmanEncoder(const ByteCounts& counts, const archive::HuffmanWeights& weights)
    : counts_(counts) {
  const auto codes = CodesOf(archive::BuildHuffmanTree(weights));
  uint64_t codedBits = 0;
  for (int symbol = 0; symbol < archive::kHuffmanSymbols; ++symbol) {
    const auto& code = codes[symbol];
    for (size_t start = 0; start < code.size(); start += kCodePieceBits) {
      uint64_t bits = 0;
      const size_t end = std::min(code.size(), start + kCodePieceBits);
      // The first bit of the code goes lowest, since the coded data fills its bytes from the least
      // significant bit up, unlike the header.
      for (size_t i = start; i < end; ++i) bits |= uint64_t{code[i]} << (i - start);
      codes_[symbol].pieces.emplace_back(bits, static_cast<int>(end - start));
    }
    // An upper bound in bytes, from which Code sizes its output: a 10-bit code counts as 2.
    longestCodeBytes_ = std::max(longestCodeBytes_, code.size() / 8 + 1);
    // A symbol with an empty code also clears this, as it has no piece at all.
    allShort_ = allShort_ && codes_[symbol].pieces.size() == 1;
    if (!codes_[symbol].pieces.empty()) shortCodes_[symbol] = codes_[symbol].pieces.front();
    codedBits += counts[symbol] * code.size();
  }
  // Rounds up to whole bytes, so 17 bits take 3.
  codedBytes_ = (codedBits + 7) / 8;
  HeaderBitWriter header;
  header.PutSize(CountedBytes(counts));
  header.PutSize(codedBytes_);
  PutWeights(header, weights);
  header_ = header.Take();
}

void ArchiveHuffmanEncoder::Code(std::span<const uint8_t> input, std::vector<uint8_t>& out) {
  // Keeps a tally across calls for the comparison in Finish.
  CountBytes(coded_, input);
  // A slice at a time, with room for the longest code of each of its bytes;
  // what is not written is given back.
  constexpr size_t kSlice = size_t{64} << 10;
  for (size_t from = 0; from < input.size(); from += kSlice) {
    const std::span<const uint8_t> slice = input.subspan(from, std::min(kSlice, input.size() - from));
    size_t at = out.size();
    // The extra word is needed because each put stores all 8 bytes of pending_, however few of
    // them are complete.
    out.resize(at + slice.size() * longestCodeBytes_ + sizeof pending_);
    // Taken after the resize, which may move the buffer; nothing resizes it again until the slice
    // is done.
    uint8_t* const bytes = out.data();
    const auto put = [&](uint64_t bits, int count) {
      // At most 7 bits wait, so 57 more fit the word.
      pending_ |= bits << used_;
      used_ += count;
      std::memcpy(bytes + at, &pending_, sizeof pending_);  // little-endian: the bytes in order
      const int whole = used_ / 8;
      at += static_cast<size_t>(whole);
      // With 7 bits waiting and 57 added, all 8 bytes are whole, and shifting a 64-bit word by 64
      // would be undefined.
      pending_ = whole == 8 ? 0 : pending_ >> (8 * whole);
      used_ -= 8 * whole;
    };
    if (allShort_) {
      for (const uint8_t byte : slice) put(shortCodes_[byte].first, shortCodes_[byte].second);
    } else {
      for (const uint8_t byte : slice) {
        for (const auto& [bits, count] : codes_[byte].pieces) put(bits, count);
      }
    }
    // Cuts off the spare room. Bits of an incomplete byte stay in pending_ and open the next slice
    // or call.
    out.resize(at);
  }
}

bool ArchiveHuffmanEncoder::Finish(std::vector<uint8_t>& out) {
  // The last partial byte is filled up with zero bits at its high end.
  if (used_ > 0) out.push_back(static_cast<uint8_t>(pending_));
  pending_ = 0;
  used_ = 0;
  // True only if each byte value was coded as often as the constructor was told, which the sizes
  // in the header rest on.
  return coded_ == counts_;
}

std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input, const archive::HuffmanWeights& weights) {
  ByteCounts counts{};
  CountBytes(counts, input);
  ArchiveHuffmanEncoder encoder(counts, weights);
  std::vector<uint8_t> block = encoder.Header();
  block.reserve(encoder.BlockSize());
  encoder.Code(input, block);
  // The result can be ignored here, because the counts were taken from this same input.
  encoder.Finish(block);
  return block;
}

std::vector<uint8_t> EncodeArchiveHuffman(std::span<const uint8_t> input) {
  ByteCounts counts{};
  CountBytes(counts, input);
  return EncodeArchiveHuffman(input, HuffmanWeightsFor(counts));
}

}  // namespace builder
