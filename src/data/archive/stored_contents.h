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

// The same for a file too large to hold whole: the run is read a piece at a
// time through `read` (the unkeyed bytes at an offset of the run; false when
// they cannot be read), and the contents go to `write` in order, a piece at
// a time (false stops the decoding). It holds a few MiB of buffers and the
// LZ window, whatever the file's size. False when the run is damaged (see
// DecodeStoredRun), cannot be read, or `write` fails.
using StoredRunReader = std::function<bool(uint64_t offset, std::span<uint8_t> out)>;
using ContentsWriter = std::function<bool(std::span<const uint8_t> bytes)>;
bool DecodeStoredRunInPieces(const StoredRunReader& read, const StoredLayout& layout, uint64_t size,
                             const ContentsWriter& write);

}  // namespace archive
