// Decoding a stored run as it is taken (see PullStoredRun): each stage pulls
// the bytes it needs from the stage before, the run's reader first, so no
// stage holds more than a piece.
#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "data/archive/huffman_decoder.h"
#include "data/archive/lz_decoder.h"
#include "data/archive/stored_contents.h"

namespace archive {
namespace {

using Pull = ContentsPull;
using SharedReader = std::shared_ptr<const StoredRunReader>;

// The bytes of the run from `start` for `length` bytes, in order.
Pull RunBytes(SharedReader read, uint64_t start, uint64_t length) {
  return [read = std::move(read), at = start, end = start + length](std::span<uint8_t> out) mutable -> int64_t {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(out.size(), end - at));
    if (count == 0) return 0;
    if (!(*read)(at, out.first(count))) return -1;
    at += count;
    return static_cast<int64_t>(count);
  };
}

// A whole Huffman block decoded as it is pulled; nullopt when its header is
// damaged or its size is not `expected`.
std::optional<Pull> HuffmanBytes(Pull coded, uint64_t expected) {
  auto decoder = std::make_shared<ArchiveHuffmanPieces>(std::move(coded));
  if (!decoder->Start() || decoder->DecodedSize() != expected) return std::nullopt;
  return Pull([decoder](std::span<uint8_t> out) { return decoder->Take(out); });
}

// A partial block: its two edges decoded (they are small), then the middle
// that follows the block as it is, between them.
std::optional<Pull> PartialHuffmanBytes(const SharedReader& read, const StoredLayout& layout) {
  const uint64_t middle = layout.huffmanInput - layout.huffmanEdge * 2;
  const uint64_t blockSize = layout.storedLength - middle;
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(blockSize, kLongestArchiveHuffmanHeader)));
  if (!(*read)(0, head)) return std::nullopt;
  // Only as much of the block as its codes can take is read.
  const auto limit = ArchiveHuffmanBlockLimit(head);
  if (!limit) return std::nullopt;
  std::vector<uint8_t> block(static_cast<size_t>(std::min(blockSize, *limit)));
  if (!(*read)(0, block)) return std::nullopt;
  auto edges = DecodeArchiveHuffman(block, layout.huffmanEdge * 2);
  if (!edges) return std::nullopt;
  const size_t edge = static_cast<size_t>(layout.huffmanEdge);
  auto middleBytes = RunBytes(read, blockSize, middle);
  // 0: the head edge, 1: the middle, 2: the tail edge.
  return Pull([edges = std::move(*edges), edge, middleBytes = std::move(middleBytes), part = 0,
               at = size_t{0}](std::span<uint8_t> out) mutable -> int64_t {
    for (;;) {
      if (part == 1) {
        const int64_t got = middleBytes(out);
        if (got != 0) return got;
        part = 2;
        at = edge;
        continue;
      }
      if (part > 2) return 0;
      const size_t end = part == 0 ? edge : edges.size();
      const size_t count = std::min(out.size(), end - at);
      if (count > 0) {
        std::copy_n(edges.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
        at += count;
        return static_cast<int64_t>(count);
      }
      ++part;
    }
  });
}

// `from`, which must give exactly `size` bytes: one more, or its end before
// them, is damage.
Pull Exactly(Pull from, uint64_t size) {
  return [from = std::move(from), left = size](std::span<uint8_t> out) mutable -> int64_t {
    if (left == 0) {
      uint8_t beyond = 0;
      return from(std::span<uint8_t>(&beyond, 1)) == 0 ? 0 : -1;
    }
    const int64_t got = from(out.first(static_cast<size_t>(std::min<uint64_t>(out.size(), left))));
    if (got <= 0) return -1;
    left -= static_cast<uint64_t>(got);
    return got;
  };
}

}  // namespace

std::optional<ContentsPull> PullStoredRun(StoredRunReader read, const StoredLayout& layout, uint64_t size) {
  // What the stages hold is bounded by a constant (a piece, the window of
  // the codes) or by the run, which lies within the archive: a request for
  // it that fails is a want of memory, not damage, and goes to the caller.
  const auto shared = std::make_shared<const StoredRunReader>(std::move(read));
  std::optional<Pull> bytes = RunBytes(shared, 0, layout.storedLength);
  if (layout.huffman) {
    bytes = layout.partial ? PartialHuffmanBytes(shared, layout) : HuffmanBytes(std::move(*bytes), layout.huffmanInput);
    if (!bytes) return std::nullopt;
  }
  if (!layout.lz) return Exactly(std::move(*bytes), size);
  auto decoder = std::make_shared<ArchiveLzPieces>(std::move(*bytes));
  if (!decoder->Start(size, layout.huffman ? layout.huffmanInput : layout.storedLength)) return std::nullopt;
  return Pull([decoder](std::span<uint8_t> out) { return decoder->Take(out); });
}

}  // namespace archive
