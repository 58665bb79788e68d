#pragma once
// The 64-byte header at the start of every archive file:
//   0  2  signature "DX" (0x5844)
//   2  2  format version, 8
//   4  4  size of the decoded header table
//   8  8  data start: file offset of the file data area
//  16  8  header table start: file offset of the stored header table, which
//         runs to the end of the file
//  24  8  offset of the file table inside the decoded header table
//  32  8  offset of the directory table inside the decoded header table
//  40  4  code page of the names
//  44  4  flags: bit 0 not keyed, bit 1 header table not compressed,
//         bits 16..31 the variant word
//  48  1  Huffman extent in KiB (255: whole contents)
//  49 15  reserved, zero
// The header itself is never keyed: the flags that say whether the rest is
// keyed live in it, and probing an archive reads the variant word from it
// without knowing any key. Reader, writer and probe all keep to this.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace archive {

inline constexpr int kArchiveHeaderSize = 64;
inline constexpr uint16_t kArchiveSignature = 0x5844;  // "DX"
inline constexpr uint16_t kArchiveVersion = 8;
inline constexpr uint32_t kFlagNotKeyed = 1u << 0;
inline constexpr uint32_t kFlagTableNotCompressed = 1u << 1;
inline constexpr uint8_t kHuffmanWhole = 255;
inline constexpr uint32_t kCodePageUtf8 = 65001;
inline constexpr uint64_t kNoValue = ~uint64_t{0};  // "not compressed", "no parent"

struct ArchiveHeader {
  uint16_t version = kArchiveVersion;
  uint32_t tableSize = 0;
  uint64_t dataStart = kArchiveHeaderSize;
  uint64_t tableStart = 0;
  uint64_t fileTableOffset = 0;
  uint64_t directoryTableOffset = 0;
  uint32_t codePage = kCodePageUtf8;
  uint32_t flags = 0;
  uint8_t huffmanExtent = kHuffmanWhole;

  bool Keyed() const { return (flags & kFlagNotKeyed) == 0; }
  bool TableCompressed() const { return (flags & kFlagTableNotCompressed) == 0; }
  uint16_t VariantWord() const { return static_cast<uint16_t>(flags >> 16); }
};

// The header of an archive of version 8; nullopt with a reason otherwise.
std::optional<ArchiveHeader> ParseArchiveHeader(std::span<const uint8_t> bytes, std::string& error);

void WriteArchiveHeader(const ArchiveHeader& header, uint8_t* out);

}  // namespace archive
