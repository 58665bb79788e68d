#pragma once
// How a file's contents are stored in an archive. With S the size, Z the LZ
// size and H the Huffman size (all bits set: that stage is not used):
//   neither           S bytes
//   LZ only           the Z-byte LZ stream
//   Huffman           an H-byte block that decodes to the Huffman input: the
//                     LZ stream when there is one, else the contents
//   partial Huffman   when the extent K is not 255 and the Huffman input is
//                     longer than K * 2048 bytes, the block holds only its
//                     first and last K * 1024 bytes; the middle follows the
//                     block uncoded
// The whole stored run is keyed (unless the archive is not).
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "data/archive/archive_index.h"

namespace archive {

struct StoredLayout {
  uint64_t storedLength = 0;  // bytes of the run in the data area
  bool lz = false;
  bool huffman = false;
  uint64_t huffmanInput = 0;  // bytes the Huffman stage gives back in all
  uint64_t huffmanEdge = 0;   // for a partial block: bytes of head and of tail; else 0
  bool partial = false;
};

// nullopt when the sizes contradict each other or overflow.
std::optional<StoredLayout> LayoutOf(const ArchiveFileEntry& file, uint8_t huffmanExtent);

// Turns an unkeyed stored run (exactly `layout.storedLength` bytes) into the
// file's contents; nullopt when a stage finds the data damaged.
std::optional<std::vector<uint8_t>> DecodeStoredRun(std::vector<uint8_t> run, const StoredLayout& layout,
                                                    uint64_t size);

// The same for a file too large to hold whole, decoded as it is taken: the
// run is read a piece at a time through `read` (the unkeyed bytes at an
// offset of the run; false when they cannot be read). It holds a few MiB of
// buffers and the LZ window, whatever the file's size.
using StoredRunReader = std::function<bool(uint64_t offset, std::span<uint8_t> out)>;
// The next bytes of the contents, up to `out.size()` (which is not 0): how
// many, 0 once all of them were given, or -1 when the run is damaged (as
// DecodeStoredRun finds it, or giving more or fewer bytes than the file's
// size) or cannot be read.
using ContentsPull = std::function<int64_t(std::span<uint8_t> out)>;
// The contents' pull from their start; nullopt when a stage's header is
// damaged or cannot be read. A want of memory throws std::bad_alloc.
std::optional<ContentsPull> PullStoredRun(StoredRunReader read, const StoredLayout& layout, uint64_t size);

}  // namespace archive
