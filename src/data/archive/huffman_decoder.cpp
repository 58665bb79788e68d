#include "data/archive/huffman_decoder.h"

#include <algorithm>
#include <cstring>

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

using FastStep = HuffmanFastStep;
constexpr int kFastBits = kHuffmanFastBits;

HuffmanFastSteps BuildFastSteps(const HuffmanTree& tree) {
  HuffmanFastSteps steps{};
  for (int value = 0; value < (1 << kFastBits); ++value) {
    int node = kHuffmanRoot;
    int used = 0;
    while (node >= kHuffmanSymbols && used < kFastBits) node = tree[node].child[(value >> used++) & 1];
    steps[value] = FastStep{static_cast<uint16_t>(node), static_cast<uint8_t>(used)};
  }
  return steps;
}

// While two whole bytes lie ahead the table resolves 9 bits at once; near
// the end every bit is checked before it is taken.
uint64_t FastLimit(uint64_t dataBits) { return dataBits >= 16 ? dataBits - 16 : 0; }

// The symbol whose code starts at bit `position` of `data` (`dataBits`
// long), `position` moved past it; -1 when the code runs past the end.
inline int DecodeSymbol(const uint8_t* data, uint64_t dataBits, uint64_t fastLimit, uint64_t& position,
                        const HuffmanTree& tree, const HuffmanFastSteps& steps) {
  int node = kHuffmanRoot;
  if (position <= fastLimit && dataBits >= 16) {
    const size_t at = static_cast<size_t>(position >> 3);
    const unsigned window = (data[at] | (data[at + 1] << 8)) >> (position & 7);
    const FastStep step = steps[window & ((1 << kFastBits) - 1)];
    node = step.node;
    position += step.bits;
  }
  while (node >= kHuffmanSymbols) {
    if (position >= dataBits) return -1;
    node = tree[node].child[(data[position >> 3] >> (position & 7)) & 1];
    ++position;
  }
  return node;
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
  const uint64_t fastLimit = FastLimit(dataBits);
  uint64_t position = 0;
  for (uint8_t& byte : output) {
    const int symbol = DecodeSymbol(data, dataBits, fastLimit, position, tree, steps);
    if (symbol < 0) return false;
    byte = static_cast<uint8_t>(symbol);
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

// The coded bytes are kept in a buffer that holds, whenever a symbol is
// decoded, at least the longest code's bits ahead (or the rest of the block).
namespace {
constexpr size_t kPieceBufferBytes = 64 * 1024;
constexpr size_t kLongestCodeBytes = 32;  // 255 bits, and a byte the position may stand inside
}  // namespace

ArchiveHuffmanPieces::ArchiveHuffmanPieces(CodedSource source) : source_(std::move(source)) {}

bool ArchiveHuffmanPieces::Start() {
  buffer_.resize(kPieceBufferBytes);
  if (!Refill(kLongestArchiveHuffmanHeader)) return false;
  const auto header = ReadHeader(std::span<const uint8_t>(buffer_.data(), filled_));
  if (!header) return false;
  tree_ = std::make_unique<HuffmanTree>(BuildHuffmanTree(header->weights));
  steps_ = std::make_unique<HuffmanFastSteps>(BuildFastSteps(*tree_));
  left_ = header->decodedSize;
  position_ = uint64_t{header->dataStart} * 8;
  return true;
}

bool ArchiveHuffmanPieces::Refill(size_t wanted) {
  const size_t consumed = static_cast<size_t>(position_ >> 3);
  std::memmove(buffer_.data(), buffer_.data() + consumed, filled_ - consumed);
  filled_ -= consumed;
  position_ -= uint64_t{consumed} * 8;
  while (!sourceEnded_ && filled_ < wanted) {
    const int64_t got = source_(std::span<uint8_t>(buffer_.data() + filled_, buffer_.size() - filled_));
    if (got < 0) return false;
    if (got == 0) sourceEnded_ = true;
    filled_ += static_cast<size_t>(got);
  }
  return true;
}

int64_t ArchiveHuffmanPieces::Take(std::span<uint8_t> output) {
  const size_t count = static_cast<size_t>(std::min<uint64_t>(output.size(), left_));
  for (size_t i = 0; i < count; ++i) {
    if (!sourceEnded_ && filled_ * 8 - position_ < kLongestCodeBytes * 8 && !Refill(buffer_.size())) return -1;
    const uint64_t dataBits = uint64_t{filled_} * 8;
    const int symbol = DecodeSymbol(buffer_.data(), dataBits, FastLimit(dataBits), position_, *tree_, *steps_);
    if (symbol < 0) return -1;
    output[i] = static_cast<uint8_t>(symbol);
  }
  left_ -= count;
  return static_cast<int64_t>(count);
}

}  // namespace archive
