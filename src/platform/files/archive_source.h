#pragma once
// What the game file system needs of an archive reader: an archive stands for
// one folder of the game and answers for the files below it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/files/owned_descriptor.h"

namespace platform {

struct FolderEntry {
  std::string name;
  bool isFolder = false;
  int64_t size = 0;
};

// A mounted archive that stands for one folder. Paths are relative to that
// folder, "/"-separated; matching them without regard to case is its job.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual std::optional<int64_t> FileSize(std::string_view relative) = 0;
  virtual std::optional<std::vector<uint8_t>> ReadFile(std::string_view relative) = 0;
  // The file read where it lies in the archive, for a file stored as it is
  // (not compressed): it costs no memory of its size. nullptr for a file
  // that must be decoded whole (ReadFile), or no such file.
  virtual std::unique_ptr<FileStream> OpenStored(std::string_view /*relative*/) { return nullptr; }
  // A compressed file too large to hold whole, or read again and again (a
  // music loaded anew at each play), decoded once as it is read, for every
  // stream of it (see DecodedEntrySource): it costs what has been read of
  // it, not its size, and what was decoded is kept on disk for the reads
  // behind.
  // nullptr when there is no such file or its run is damaged; a want of
  // memory throws std::bad_alloc, for the work that opens the file to be
  // refused for it. (This default holds it whole.)
  virtual std::unique_ptr<FileStream> OpenDecoded(std::string_view relative) {
    auto bytes = ReadFile(relative);
    return bytes ? FileStream::FromMemory(std::move(*bytes)) : nullptr;
  }
  // The number in the archive of the bytes the file reads, the same
  // whatever spelling of its name reaches it and for every name the archive
  // gives the same stored bytes, so that the game knows it as one file;
  // nullopt when there is no such file (or the reader numbers none).
  virtual std::optional<uint64_t> FileNumber(std::string_view /*relative*/) { return std::nullopt; }
  virtual bool FolderExists(std::string_view relative) = 0;
  virtual std::vector<FolderEntry> List(std::string_view relativeFolder) = 0;
};

// Reads the archive file at `file`, which the game file system opened for
// reading (`opened`, a regular file) in the walk that judged its name, with
// `key`: the reader reads `opened`, never the path again, which names it in
// messages and may key what is kept of it. nullptr (and a reason in `error`)
// when it cannot be read as an archive.
using ArchiveOpener = std::function<std::unique_ptr<ArchiveSource>(
    const std::filesystem::path& file, OwnedDescriptor opened, const std::string& key, std::string& error)>;

}  // namespace platform
