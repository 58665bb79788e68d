#pragma once
// Where the bytes of a file to archive come from: read a piece at a time, by
// offset, and more than once (the coders count a file's bytes before they
// code them), so that no file is ever held whole.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/files/owned_descriptor.h"

namespace builder {

class ArchiveFileReader {
 public:
  virtual ~ArchiveFileReader() = default;
  virtual uint64_t Size() const = 0;
  // Fills `out` with the bytes at `offset` (within the size); false, with
  // the reason in `error`, when they cannot all be read.
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string& error) = 0;
};

// Opens a file when the build comes to it (so that a build of many files
// holds one open at a time); nullptr, with the reason in `error`, when it
// cannot.
using ArchiveFileOpener = std::function<std::unique_ptr<ArchiveFileReader>(std::string& error)>;

// Bytes in memory, which must outlive the reader.
std::unique_ptr<ArchiveFileReader> ReaderOfBytes(std::span<const uint8_t> bytes);

// An open file of `size` bytes, its size when it was opened: a file that
// gets shorter while it is read is refused as changed. `name` names it in
// the reasons.
std::unique_ptr<ArchiveFileReader> ReaderOfOpenFile(platform::OwnedDescriptor file, uint64_t size, std::string name);

// Opens `file` when its turn comes, when it is a regular file (a named pipe
// or a device is refused, and the open does not wait on it).
ArchiveFileOpener OpenerOfFile(std::filesystem::path file);

}  // namespace builder
