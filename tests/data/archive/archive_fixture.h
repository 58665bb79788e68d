#pragma once
// Archives built by our writer for the reader's tests: a small game data
// tree, written with a test padding text so no built-in value is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "data/archive/archive_handle.h"
#include "data/archive/archive_key.h"
#include "data/archive/archive_storage.h"
#include "data/archive/byte_order.h"

namespace archive::test {

inline const std::string kTestPadding = "Pad-Test";

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
inline std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Text that LZ and Huffman both shrink, of the given length.
inline std::string Compressible(size_t length) {
  std::string text;
  while (text.size() < length) text += "The party walks into town " + std::to_string(text.size() % 97) + ". ";
  text.resize(length);
  return text;
}

inline builder::ArchiveWriter SmallGame() {
  builder::ArchiveWriter writer;
  writer.AddFile("BasicData/Vizu.dat", Bytes("basic settings"));
  writer.AddFile("Map/Town.mps", Bytes(Compressible(5000)));
  writer.AddFile("Map/Field.mps", Bytes(std::string(100, 'f')));
  writer.AddFile("Picture/Title.png", Bytes("png bytes"));
  writer.AddFile("Empty.txt", {});
  writer.AddFolder("Sound/Unused");
  return writer;
}

inline builder::ArchiveWriteOptions TestOptions(std::string keyText = "Key Text") {
  builder::ArchiveWriteOptions options;
  options.keyText = std::move(keyText);
  options.paddingText = kTestPadding;
  return options;
}

inline std::unique_ptr<ArchiveHandle> OpenInMemory(std::vector<uint8_t> bytes, const std::string& keyText,
                                                   std::string& error) {
  return ArchiveHandle::Open(ArchiveInMemory(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))), keyText,
                             kTestPadding, error);
}

// The size of an archived file as its table gives it: found by that size
// among the entries of an archive whose table is neither keyed nor
// compressed, and set to another.
// The offset in `archive` of the first such entry; 0 when there is none.
inline uint64_t TableEntryOfSize(const std::vector<uint8_t>& archive, uint64_t size) {
  const uint64_t tableStart = LoadLittleEndian(archive.data() + 16, 8);
  const uint64_t fileTable = tableStart + LoadLittleEndian(archive.data() + 24, 8);
  for (uint64_t entry = fileTable; entry + 72 <= archive.size(); entry += 72)
    if (LoadLittleEndian(archive.data() + entry + 48, 8) == size) return entry;
  return 0;
}

inline void SetTableSize(std::vector<uint8_t>& archive, uint64_t size, uint64_t newSize) {
  const uint64_t entry = TableEntryOfSize(archive, size);
  ASSERT_NE(entry, 0u) << "no entry of " << size << " bytes";
  StoreLittleEndian(archive.data() + entry + 48, newSize, 8);
}

// The entry of the file of `size` bytes pointed at the stored body of the
// file of `bodySize` bytes (its place, its size and the sizes of its
// stages), as an archive may point several names at one body; found as
// SetTableSize finds them. With `keepSize`, the entry keeps its own size.
inline void PointAtBodyOf(std::vector<uint8_t>& archive, uint64_t size, uint64_t bodySize, bool keepSize = false) {
  const uint64_t entry = TableEntryOfSize(archive, size), body = TableEntryOfSize(archive, bodySize);
  ASSERT_TRUE(entry != 0 && body != 0) << "no entry of " << size << " or " << bodySize << " bytes";
  std::copy_n(archive.begin() + static_cast<std::ptrdiff_t>(body + 40), 32,
              archive.begin() + static_cast<std::ptrdiff_t>(entry + 40));
  if (keepSize) StoreLittleEndian(archive.data() + entry + 48, size, 8);
}

// Keys or unkeys the header table of an archive whose table is keyed (with
// `keyText`) but not compressed, so that the helpers above can find and
// change its entries: the same call does both.
inline void ToggleTableKey(std::vector<uint8_t>& archive, const std::string& keyText) {
  const uint64_t tableStart = LoadLittleEndian(archive.data() + 16, 8);
  const uint64_t tableSize = LoadLittleEndian(archive.data() + 4, 4);
  ASSERT_LE(tableStart + tableSize, archive.size());
  ApplyArchiveKey(std::span<uint8_t>(archive).subspan(static_cast<size_t>(tableStart), static_cast<size_t>(tableSize)),
                  0, CreateArchiveKey(EffectiveKeyText(keyText, kTestPadding), kTestPadding));
}

}  // namespace archive::test
