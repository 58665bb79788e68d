#pragma once
// Writes archives that the reader in data/archive reads: one archive holds
// the tree of one folder. Names are given in UTF-8 and stored in the code
// page of the options; each file is stored in the smallest of the forms the
// options allow.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive/archive_header.h"

namespace builder {

// What a build is at, for a caller that tells the user: the file being
// stored ("/"-separated from the archive's top) and its size, how much of it
// is coded so far, and how many of the archive's files were stored before it.
struct ArchiveProgress {
  std::string_view file;
  uint64_t fileBytes = 0;
  uint64_t fileBytesDone = 0;
  size_t filesDone = 0;
  size_t files = 0;
};
// Told at the start of each file, and again as a large one is coded (every
// MiB of it).
using ArchiveProgressListener = std::function<void(const ArchiveProgress&)>;

struct ArchiveWriteOptions {
  std::string keyText;      // empty: the padding text alone is the key text
  std::string paddingText;  // the built-in padding text (data/archive/builtin_keys.h)
  bool keyed = true;
  bool compressTable = true;
  bool lz = true;        // LZ-compress files where that makes them smaller
  bool huffman = false;  // Huffman-code files (or their LZ streams) where that makes them smaller
  uint8_t huffmanExtent = archive::kHuffmanWhole;  // KiB coded at each end; 255: all
  uint16_t variantWord = 0;
  uint32_t codePage = archive::kCodePageUtf8;  // of the stored names
  ArchiveProgressListener progress;            // empty: not told
};

class ArchiveWriter {
 public:
  // `path` is "/"- or "\"-separated and relative. Throws std::invalid_argument
  // for a path that is absolute or whose names would leave the folder
  // (empty, ".", "..", holding ":"), and for a file added twice.
  void AddFile(std::string_view path, std::vector<uint8_t> contents);
  void AddFolder(std::string_view path);  // folders of files are added by AddFile

  std::vector<uint8_t> Build(const ArchiveWriteOptions& options) const;
  // Builds and writes the archive; false, with the system's reason, when the file cannot be written.
  bool WriteTo(const std::filesystem::path& file, const ArchiveWriteOptions& options, std::string& error) const;

 private:
  struct Node {
    std::string name;
    bool isFolder = false;
    std::vector<uint8_t> contents;
    std::map<std::string, size_t> children;  // folded name -> index into nodes_
  };
  // The folder node of the first `count` parts, made where missing.
  size_t Descend(const std::vector<std::string>& parts, size_t count);

  std::vector<Node> nodes_{Node{"", true, {}, {}}};  // the root first
  friend class ArchiveLayout;
};

// The upper-case copy of a name as archives store it: a-z raised, other bytes kept.
std::string UpperCaseArchiveName(std::string_view name);

}  // namespace builder
