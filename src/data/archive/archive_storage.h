#pragma once
// Where an archive's bytes come from: the archive file on disk, read at an
// offset without a shared position (so reads from several threads need no
// lock), or an image of the whole file in memory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files/owned_descriptor.h"

namespace archive {

class ArchiveStorage {
 public:
  virtual ~ArchiveStorage() = default;
  virtual uint64_t Size() const = 0;
  // Fills `out` from `offset`; false when the bytes do not all lie in the
  // archive or the system fails.
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
  // The bytes themselves when they are in memory; empty otherwise.
  virtual std::span<const uint8_t> Memory() const { return {}; }
};

// nullptr, with the system's reason, when the file cannot be opened.
std::unique_ptr<ArchiveStorage> OpenArchiveFile(const std::filesystem::path& file, std::string& error);
// The archive file open as `file`; nullptr, with the reason, when it is no
// regular file.
std::unique_ptr<ArchiveStorage> OpenArchiveFile(platform::OwnedDescriptor file, std::string& error);
std::unique_ptr<ArchiveStorage> ArchiveInMemory(std::shared_ptr<const std::vector<uint8_t>> bytes);

}  // namespace archive
