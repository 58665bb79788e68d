// The Huffman stage against blocks written bit by bit from the format.
#include "data/archive/huffman_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace archive {
namespace {

using Bytes = std::vector<uint8_t>;

// Header bits as the format has them: each byte from its top bit down.
class BlockBits {
 public:
  void Put(uint64_t value, int count) {
    for (int bit = count - 1; bit >= 0; --bit, ++used_) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
    }
  }
  // Weight fields with k = 0 (two value bits) unless the value needs more.
  void Weight(bool negative, uint16_t value, int k = 0) {
    Put(static_cast<uint64_t>(k), 3);
    Put(negative ? 1 : 0, 1);
    Put(value, 2 * k + 2);
  }
  Bytes Then(const Bytes& data) const {
    Bytes block = bytes_;
    block.insert(block.end(), data.begin(), data.end());
    return block;
  }

 private:
  Bytes bytes_;
  uint64_t used_ = 0;
};

uint8_t BitReverse(uint8_t byte) {
  uint8_t reversed = 0;
  for (int bit = 0; bit < 8; ++bit) reversed |= static_cast<uint8_t>(((byte >> bit) & 1) << (7 - bit));
  return reversed;
}

// Sizes fields: n = 7 and 8 bits of size, m = 7 and 8 bits of coded size.
BlockBits HeaderWithSizes(uint8_t decodedSize, uint8_t codedSize) {
  BlockBits bits;
  bits.Put(7, 6);
  bits.Put(decodedSize, 8);
  bits.Put(7, 6);
  bits.Put(codedSize, 8);
  return bits;
}

TEST(HuffmanDecoder, EqualWeightsCodeEachByteAsItsBitReverse) {
  // With equal weights the tie-breaks pair leaves 0+1, 2+3, ... and then
  // the inner nodes likewise: a full tree of depth 8 whose code for a byte is
  // its bits from the top down, read from each data byte's low bit up.
  const std::string text = "Vizu\x01\xFE";
  BlockBits bits = HeaderWithSizes(static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size()));
  bits.Weight(false, 1);
  for (int symbol = 1; symbol < 256; ++symbol) bits.Weight(false, 0);
  Bytes data;
  for (const char c : text) data.push_back(BitReverse(static_cast<uint8_t>(c)));
  const Bytes block = bits.Then(data);
  EXPECT_EQ(ArchiveHuffmanDecodedSize(block), text.size());
  const auto output = DecodeArchiveHuffman(block, text.size());
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(std::string(output->begin(), output->end()), text);
}

// How far a reader of a block must read: the header, then the longest code
// for every decoded byte, whatever follows the block.
TEST(HuffmanDecoder, TheBlockLimitIsTheHeaderAndTheLongestCodeForEachByte) {
  BlockBits bits = HeaderWithSizes(6, 6);
  bits.Weight(false, 1);
  for (int symbol = 1; symbol < 256; ++symbol) bits.Weight(false, 0);
  const Bytes header = bits.Then({});
  // Every code is 8 bits long: the block ends exactly at the limit.
  Bytes padded = bits.Then(Bytes(6, 0x5A));
  const size_t blockSize = padded.size();
  padded.resize(blockSize + 1000, 0xFF);
  EXPECT_EQ(ArchiveHuffmanBlockLimit(padded), blockSize);
  EXPECT_EQ(ArchiveHuffmanBlockLimit(header), blockSize);
  EXPECT_LE(header.size(), kLongestArchiveHuffmanHeader);
  EXPECT_EQ(ArchiveHuffmanBlockLimit(Bytes(header.begin(), header.end() - 1)), std::nullopt);
}

TEST(HuffmanDecoder, AWeightThatWrapsBelowZeroBecomesLarge) {
  // Symbol 1 is 0 - 1 = 65535, the rest 0 (symbol 2 adds the 1 back): the
  // 255 light leaves form one subtree, joined at the root as child 0, and
  // symbol 1 becomes child 1, the one-bit code "1".
  BlockBits bits = HeaderWithSizes(8, 1);
  bits.Weight(false, 0);
  bits.Weight(true, 1);
  bits.Weight(false, 1);
  for (int symbol = 3; symbol < 256; ++symbol) bits.Weight(false, 0);
  const auto output = DecodeArchiveHuffman(bits.Then({0xFF}), 8);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(*output, Bytes(8, 1));
}

TEST(HuffmanDecoder, SymbolZeroIgnoresItsSignBit) {
  BlockBits bits = HeaderWithSizes(2, 2);
  bits.Weight(true, 1);  // weight 1, not -1
  for (int symbol = 1; symbol < 256; ++symbol) bits.Weight(false, 0);
  const auto output = DecodeArchiveHuffman(bits.Then({BitReverse('o'), BitReverse('k')}), 2);
  ASSERT_TRUE(output.has_value());
  EXPECT_EQ(std::string(output->begin(), output->end()), "ok");
}

TEST(HuffmanDecoder, ADecodedSizeOfZeroYieldsNothing) {
  BlockBits bits;
  bits.Put(0, 6);
  bits.Put(0, 1);
  bits.Put(0, 6);
  bits.Put(0, 1);
  for (int symbol = 0; symbol < 256; ++symbol) bits.Weight(false, 0);
  const Bytes block = bits.Then({});
  EXPECT_EQ(ArchiveHuffmanDecodedSize(block), 0u);
  const auto output = DecodeArchiveHuffman(block, 0);
  ASSERT_TRUE(output.has_value());
  EXPECT_TRUE(output->empty());
}

TEST(HuffmanDecoder, DamagedBlocksFail) {
  BlockBits bits = HeaderWithSizes(4, 4);
  bits.Weight(false, 1);
  for (int symbol = 1; symbol < 256; ++symbol) bits.Weight(false, 0);
  const Bytes whole = bits.Then({1, 2, 3, 4});
  EXPECT_TRUE(DecodeArchiveHuffman(whole, 4).has_value());

  const Bytes codedDataShort(whole.begin(), whole.end() - 1);
  EXPECT_FALSE(DecodeArchiveHuffman(codedDataShort, 4).has_value());
  const Bytes weightsCut(whole.begin(), whole.begin() + 40);
  EXPECT_EQ(ArchiveHuffmanDecodedSize(weightsCut),
            4u);  // the size fields are still whole
  EXPECT_FALSE(DecodeArchiveHuffman(weightsCut, 4).has_value());
  EXPECT_FALSE(ArchiveHuffmanDecodedSize(Bytes{0xFC}).has_value());
  EXPECT_FALSE(DecodeArchiveHuffman(whole, 5).has_value());  // not the size the caller expects
}

// Weights that grow as the Fibonacci numbers make a tree as deep as a chain,
// so that many codes are longer than 16 bits: a block of them long enough
// that codes cross the piecewise decoder's 64 KiB buffer at every offset
// decodes in pieces as it does whole.
TEST(HuffmanDecoder, CodesLongerThanSixteenBitsCrossThePieceBufferIntact) {
  HuffmanWeights weights{};
  uint16_t previous = 1;
  uint16_t current = 1;
  for (int symbol = 0; symbol < 23; ++symbol) {
    weights[static_cast<size_t>(symbol)] = current;
    const uint16_t next = static_cast<uint16_t>(previous + current);
    previous = current;
    current = next;
  }
  const HuffmanTree tree = BuildHuffmanTree(weights);
  // Each leaf's code, root first.
  std::vector<std::vector<int>> codes(kHuffmanSymbols);
  for (int leaf = 0; leaf < kHuffmanSymbols; ++leaf) {
    for (int node = leaf; tree[node].parent >= 0; node = tree[node].parent)
      codes[static_cast<size_t>(leaf)].insert(codes[static_cast<size_t>(leaf)].begin(),
                                              tree[tree[node].parent].child[1] == node ? 1 : 0);
  }
  std::vector<int> longCoded;
  for (int leaf = 0; leaf < kHuffmanSymbols; ++leaf) {
    if (codes[static_cast<size_t>(leaf)].size() > 16) longCoded.push_back(leaf);
  }
  ASSERT_FALSE(longCoded.empty());

  std::mt19937 random(3);
  Bytes expected;
  Bytes data;
  uint64_t bits = 0;
  while (data.size() < 200'000) {
    // Mostly long codes, a short one now and then so that they end at
    // every bit of a byte.
    const int symbol = random() % 8 == 0 ? 22 : longCoded[random() % longCoded.size()];
    expected.push_back(static_cast<uint8_t>(symbol));
    for (const int bit : codes[static_cast<size_t>(symbol)]) {
      if (bits % 8 == 0) data.push_back(0);
      data.back() |= static_cast<uint8_t>(bit << (bits % 8));
      ++bits;
    }
  }
  BlockBits header;
  header.Put(31, 6);
  header.Put(expected.size(), 32);
  header.Put(31, 6);
  header.Put(data.size(), 32);
  uint16_t weight = 0;
  for (const uint16_t next : weights) {
    const bool negative = next < weight;
    const uint16_t delta = static_cast<uint16_t>(negative ? weight - next : next - weight);
    int k = 0;
    while (k < 7 && (delta >> (2 * k + 2)) != 0) ++k;
    header.Weight(negative, delta, k);
    weight = next;
  }
  const Bytes block = header.Then(data);

  const auto whole = DecodeArchiveHuffman(block, expected.size());
  ASSERT_TRUE(whole.has_value());
  EXPECT_TRUE(*whole == expected);
  ArchiveHuffmanPieces pieces([&block, at = size_t{0}](std::span<uint8_t> out) mutable {
    const size_t count = std::min(out.size(), block.size() - at);
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
    at += count;
    return static_cast<int64_t>(count);
  });
  ASSERT_TRUE(pieces.Start());
  Bytes decoded(expected.size());
  for (size_t at = 0; at < decoded.size();) {
    const int64_t got =
        pieces.Take(std::span<uint8_t>(decoded).subspan(at, std::min<size_t>(4096, decoded.size() - at)));
    ASSERT_GT(got, 0) << "at " << at;
    at += static_cast<size_t>(got);
  }
  EXPECT_TRUE(decoded == expected);
}

}  // namespace
}  // namespace archive
