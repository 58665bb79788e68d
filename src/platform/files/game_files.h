#pragma once
// The game file system: every file the game names is found below the game
// folder, with "\" and "/" both separating and names matched without regard
// to letter case, as the game data (written on Windows) expects. Archives of
// a given extension and key stand in for the folder of the same name.
// Nothing here changes the process's current directory.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/handles/handle_registry.h"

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

class GameFiles : public HandleOwner {
 public:
  GameFiles(std::filesystem::path gameFolder, HandleRegistry& handles);
  ~GameFiles() override;
  GameFiles(const GameFiles&) = delete;
  GameFiles& operator=(const GameFiles&) = delete;

  const std::filesystem::path& GameFolder() const { return gameFolder_; }

  // Paths are relative to the game folder, or absolute. The disk path of an
  // existing file or folder, found without regard to case; nullopt if missing.
  std::optional<std::filesystem::path> FindOnDisk(std::string_view gamePath) const;
  // Where to create a file: existing folders matched without regard to case,
  // the rest of the path as given.
  std::filesystem::path PathForWriting(std::string_view gamePath) const;

  bool FileExists(std::string_view gamePath);    // in an archive or on disk
  bool FolderExists(std::string_view gamePath);  // in an archive or on disk
  // Entries of a folder (archive entries and loose ones merged, archive first
  // when names clash), sorted by name.
  std::vector<FolderEntry> List(std::string_view gameFolderPath);
  std::optional<std::vector<uint8_t>> ReadWhole(std::string_view gamePath);

  // Handle-based reading. Open gives a handle of the kit's registry, -1 when
  // the file is missing; the handle is released by Close or by the registry.
  int Open(std::string_view gamePath);
  int64_t Size(int handle) const;  // -1 for a bad handle
  int64_t Read(int handle, void* buffer, int64_t bytes);  // bytes read, -1 for a bad handle
  bool Seek(int handle, int64_t offset);
  int64_t Tell(int handle) const;
  bool AtEnd(int handle) const;
  bool Close(int handle);
  void CloseAll();
  size_t OpenCount() const;

  // The reason for the last failure, naming the file as the game gave it.
  const std::string& LastError() const { return lastError_; }

  // Archive reading: a file named <folder><extension> (extension with its
  // dot) stands for <folder>. With `archivesFirst` an archive is searched
  // before loose files of the same folder, else after them.
  void SetArchiveReading(ArchiveOpener opener, std::string extension, std::string key, bool archivesFirst);
  void DropOpenedArchives();

  void ReleaseHandle(int handle) override;

 private:
  struct OpenFile;
  struct ArchiveHit;

  std::optional<ArchiveHit> FindInArchive(std::string_view gamePath);
  ArchiveSource* ArchiveFor(const std::filesystem::path& archiveFile);

  std::filesystem::path gameFolder_;
  HandleRegistry& handles_;
  std::unordered_map<int, std::unique_ptr<OpenFile>> open_;
  ArchiveOpener archiveOpener_;
  std::string archiveExtension_;
  std::string archiveKey_;
  bool archivesFirst_ = true;
  std::unordered_map<std::string, std::unique_ptr<ArchiveSource>> archives_;  // by disk path; null = not an archive
  std::string lastError_;
};

}  // namespace platform
