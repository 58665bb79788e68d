/*
 * Converts the archive header between its stored little-endian bytes and ArchiveHeader. Reader and
 * writer spell out the same offsets separately, so a field moved in one must move in the other.
 * Parsing checks only length, signature and version; whether the offsets and sizes fit the archive
 * is for the caller to check.
 */
#include "data/archive/archive_header.h"

#include <cstring>

#include "data/archive/byte_order.h"

namespace archive {

std::optional<ArchiveHeader> ParseArchiveHeader(std::span<const uint8_t> bytes, std::string& error) {
  // The length is tested first, so the signature is not loaded from input shorter than a header.
  if (bytes.size() < kArchiveHeaderSize || LoadLittleEndian(bytes.data(), 2) != kArchiveSignature) {
    error = "not an archive";
    return std::nullopt;
  }
  const uint8_t* at = bytes.data();
  ArchiveHeader header;
  header.version = static_cast<uint16_t>(LoadLittleEndian(at + 2, 2));
  if (header.version != kArchiveVersion) {
    error = "archive format version " + std::to_string(header.version) + " is not read";
    return std::nullopt;
  }
  header.tableSize = static_cast<uint32_t>(LoadLittleEndian(at + 4, 4));
  header.dataStart = LoadLittleEndian(at + 8, 8);
  header.tableStart = LoadLittleEndian(at + 16, 8);
  header.fileTableOffset = LoadLittleEndian(at + 24, 8);
  header.directoryTableOffset = LoadLittleEndian(at + 32, 8);
  header.codePage = static_cast<uint32_t>(LoadLittleEndian(at + 40, 4));
  header.flags = static_cast<uint32_t>(LoadLittleEndian(at + 44, 4));
  header.huffmanExtent = at[48];
  return header;
}

void WriteArchiveHeader(const ArchiveHeader& header, uint8_t* out) {
  // Bytes 49 to 63 get their zeros here, as no store below reaches them; `out` needs room for all
  // 64 bytes.
  std::memset(out, 0, kArchiveHeaderSize);
  StoreLittleEndian(out, kArchiveSignature, 2);
  StoreLittleEndian(out + 2, header.version, 2);
  StoreLittleEndian(out + 4, header.tableSize, 4);
  StoreLittleEndian(out + 8, header.dataStart, 8);
  StoreLittleEndian(out + 16, header.tableStart, 8);
  StoreLittleEndian(out + 24, header.fileTableOffset, 8);
  StoreLittleEndian(out + 32, header.directoryTableOffset, 8);
  StoreLittleEndian(out + 40, header.codePage, 4);
  StoreLittleEndian(out + 44, header.flags, 4);
  out[48] = header.huffmanExtent;
}

}  // namespace archive
