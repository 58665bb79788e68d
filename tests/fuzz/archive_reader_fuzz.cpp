// Any bytes as an archive (with no key text): opened or refused, and every
// entry it lists read back (decoded whole, or where it lies when stored as
// it is), never out of bounds. And any bytes as a file's contents: the
// builder's archive of them, in the form the first byte picks, opens and
// gives the same bytes back, read whole and, when stored as they are, where
// they lie.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "data/archive/archive_handle.h"
#include "data/archive/archive_storage.h"

namespace {

constexpr const char* kPadding = "FuzzPad!";

void ReadFolder(archive::ArchiveHandle& opened, const std::string& folder, int depth) {
  if (depth > 16) return;
  for (const auto& entry : opened.List(folder)) {
    const std::string path = folder.empty() ? entry.name : folder + "/" + entry.name;
    if (entry.isFolder) {
      ReadFolder(opened, path, depth + 1);
    } else {
      // A file stored as it is is read where it lies, whatever its size:
      // its first and last bytes, never outside the archive.
      if (const auto stored = opened.OpenStored(path); stored && stored->Size() > 0) {
        uint8_t byte = 0;
        (void)stored->ReadAt(0, &byte, 1);
        (void)stored->ReadAt(stored->Size() - 1, &byte, 1);
      }
      if (entry.size <= (int64_t{1} << 24)) (void)opened.ReadFile(path);
    }
  }
}

void WrittenArchiveReadsBack(const uint8_t* data, size_t size) {
  const uint8_t form = size > 0 ? data[0] : 0;
  builder::ArchiveWriteOptions options;
  options.paddingText = kPadding;
  options.keyed = (form & 1) != 0;
  options.compressTable = (form & 2) != 0;
  options.lz = (form & 4) != 0;
  options.huffman = (form & 8) != 0;
  options.huffmanExtent = (form & 16) != 0 ? archive::kHuffmanWhole : 1;
  if (form & 32) options.keyText = "fuzz key";
  const std::vector<uint8_t> contents(data, data + size);
  builder::ArchiveWriter writer;
  writer.AddFile("Folder/file.dat", contents);
  auto bytes = std::make_shared<const std::vector<uint8_t>>(writer.Build(options));
  std::string error;
  auto opened = archive::ArchiveHandle::Open(archive::ArchiveInMemory(bytes), options.keyText, kPadding, error);
  if (!opened) std::abort();
  const auto read = opened->ReadFile("Folder/file.dat");
  if (!read || *read != contents) std::abort();
  if (const auto stored = opened->OpenStored("Folder/file.dat")) {
    std::vector<uint8_t> streamed(contents.size());
    if (stored->ReadAt(0, streamed.data(), stored->Size()) != stored->Size() || streamed != contents) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  std::string error;
  auto opened = archive::ArchiveHandle::Open(archive::ArchiveInMemory(bytes), "", kPadding, error);
  if (opened) ReadFolder(*opened, "", 0);
  WrittenArchiveReadsBack(data, size);
  return 0;
}
