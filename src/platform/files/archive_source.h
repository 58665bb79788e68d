#pragma once
// What the game file system needs of an archive reader: an archive stands for
// one folder of the game and answers for the files below it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  virtual bool FolderExists(std::string_view relative) = 0;
  virtual std::vector<FolderEntry> List(std::string_view relativeFolder) = 0;
};

// Opens the archive file at `file` with `key`; nullptr (and a reason in
// `error`) when it cannot be read as one.
using ArchiveOpener = std::function<std::unique_ptr<ArchiveSource>(
    const std::filesystem::path& file, const std::string& key, std::string& error)>;

}  // namespace platform
