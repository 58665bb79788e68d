#pragma once
// Writes archives that the reader in data/archive reads: one archive holds
// the tree of one folder. Names are given in UTF-8 and stored in the code
// page of the options; each file is stored in the smallest of the forms the
// options allow. A build reads each file a piece at a time and writes the
// archive to a sink as it goes, so it holds some MiB whatever the size of a
// file; only the tables of names grow with the number of files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "builder/archive_file_source.h"
#include "builder/archive_progress.h"
#include "builder/archive_sink.h"
#include "data/archive/archive_header.h"

namespace builder {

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
  // A file opened when the build comes to it, and read in pieces.
  void AddFileSource(std::string_view path, ArchiveFileOpener open);
  void AddFolder(std::string_view path);  // folders of files are added by AddFile

  size_t FileCount() const;

  // Writes the archive to `sink`, ended at its size; false, with the reason
  // in `error`, when a file cannot be opened or read, or the sink cannot be
  // written.
  bool Build(const ArchiveWriteOptions& options, ArchiveSink& sink, std::string& error) const;
  // The archive in memory; throws std::runtime_error when a file cannot be read.
  std::vector<uint8_t> Build(const ArchiveWriteOptions& options) const;
  // Builds the archive into `file`; false, with the reason, when a file
  // cannot be read or `file` cannot be written.
  bool WriteTo(const std::filesystem::path& file, const ArchiveWriteOptions& options, std::string& error) const;

 private:
  struct Node {
    std::string name;
    bool isFolder = false;
    std::vector<uint8_t> contents;  // unless `open` is given
    ArchiveFileOpener open;
    std::map<std::string, size_t> children;  // folded name -> index into nodes_
  };
  // The folder node of the first `count` parts, made where missing.
  size_t Descend(const std::vector<std::string>& parts, size_t count);
  void AddFileNode(std::string_view path, Node node);

  std::vector<Node> nodes_{Node{"", true, {}, {}, {}}};  // the root first
  friend class ArchiveLayout;
};

// The upper-case copy of a name as archives store it: a-z raised, other bytes kept.
std::string UpperCaseArchiveName(std::string_view name);

}  // namespace builder
