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

}  // namespace archive
