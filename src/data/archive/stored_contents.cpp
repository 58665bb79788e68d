/*
 * Works out how an archived file's bytes are stored and undoes the stages. LayoutOf derives the
 * stored length and the Huffman split from the entry; DecodeStoredRun takes a run of exactly that
 * length and undoes Huffman first, then LZ, as the Huffman stage lies over the LZ stream.
 */
#include "data/archive/stored_contents.h"

#include <new>
#include <stdexcept>

#include "data/archive/archive_header.h"
#include "data/archive/huffman_decoder.h"
#include "data/archive/lz_decoder.h"

namespace archive {

std::optional<StoredLayout> LayoutOf(const ArchiveFileEntry& file, uint8_t huffmanExtent) {
  StoredLayout layout;
  layout.lz = file.lzSize != kNoValue;
  layout.huffman = file.huffmanSize != kNoValue;
  const uint64_t beforeHuffman = layout.lz ? file.lzSize : file.size;
  if (!layout.huffman) {
    layout.storedLength = beforeHuffman;
    return layout;
  }
  layout.huffmanInput = beforeHuffman;
  const uint64_t edge = uint64_t{huffmanExtent} * 1024;
  // Only an input longer than both edges together is split. With an extent of 10 an edge is 10240
  // bytes: an input of 50000 leaves a middle of 29520 stored as it is, and a huffmanSize of 9000
  // then gives a storedLength of 38520.
  layout.partial = huffmanExtent != kHuffmanWhole && beforeHuffman > edge * 2;
  if (!layout.partial) {
    layout.storedLength = file.huffmanSize;
    return layout;
  }
  layout.huffmanEdge = edge;
  const uint64_t middle = beforeHuffman - edge * 2;
  if (file.huffmanSize > kNoValue - middle) return std::nullopt;
  layout.storedLength = file.huffmanSize + middle;
  return layout;
}

namespace {

std::optional<std::vector<uint8_t>> UndoHuffman(const std::vector<uint8_t>& run, const StoredLayout& layout) {
  if (!layout.partial) return DecodeArchiveHuffman(run, layout.huffmanInput);
  const uint64_t middle = layout.huffmanInput - layout.huffmanEdge * 2;
  // What the run holds besides the middle is one Huffman block, which decodes to both edges
  // joined.
  const size_t blockSize = run.size() - static_cast<size_t>(middle);
  const auto edges = DecodeArchiveHuffman(std::span<const uint8_t>(run.data(), blockSize), layout.huffmanEdge * 2);
  if (!edges) return std::nullopt;
  std::vector<uint8_t> whole;
  whole.reserve(static_cast<size_t>(layout.huffmanInput));
  const auto edge = static_cast<std::ptrdiff_t>(layout.huffmanEdge);
  // The first half of the decoded edges goes before the middle, the second half after it.
  whole.insert(whole.end(), edges->begin(), edges->begin() + edge);
  whole.insert(whole.end(), run.begin() + static_cast<std::ptrdiff_t>(blockSize), run.end());
  whole.insert(whole.end(), edges->begin() + edge, edges->end());
  return whole;
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodeStoredRun(std::vector<uint8_t> run, const StoredLayout& layout,
                                                    uint64_t size) {
  // UndoHuffman relies on this check when it subtracts the middle from the run's size.
  if (run.size() != layout.storedLength) return std::nullopt;
  try {
    if (layout.huffman) {
      auto decoded = UndoHuffman(run, layout);
      if (!decoded) return std::nullopt;
      run = std::move(*decoded);
    }
    if (layout.lz) return DecodeArchiveLz(run, size);
    if (run.size() != size) return std::nullopt;
    return run;
  } catch (const std::bad_alloc&) {  // a damaged size asking for more than there is
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace archive
