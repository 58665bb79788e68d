#pragma once
// A file with no name, for bytes too many to hold in memory that are read
// back while they are needed (a compressed archived file decoded once): it
// is made unnamed in a folder (O_TMPFILE), or, where the folder's file
// system cannot, named and unlinked at once, so that it goes with its last
// descriptor however the program ends. Written once, in order, then read as
// a file on disk.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/files/file_stream.h"
#include "platform/files/owned_descriptor.h"

namespace platform {

// The system's temporary folder: TMPDIR when it names an absolute path,
// else /tmp.
std::filesystem::path SystemTemporaryFolder();

class SpoolFile {
 public:
  // nullopt, with the system's reason in `error`, when no file can be made
  // in `folder`.
  static std::optional<SpoolFile> Create(const std::filesystem::path& folder, std::string& error);

  // False, with the system's reason in `error`, when the bytes cannot all
  // be written (a full disk, say).
  bool Append(std::span<const uint8_t> bytes, std::string& error);
  // The bytes written, to read; nullptr with the reason in `error`.
  std::unique_ptr<FileStream> Finish(std::string& error) &&;

 private:
  explicit SpoolFile(OwnedDescriptor file) : file_(std::move(file)) {}
  OwnedDescriptor file_;
};

}  // namespace platform
