#pragma once
// The archives that stand for folders of the game: a file on disk named
// <folder><extension>, found without regard to case, holds the tree of
// <folder>. Only archives at or below the game folder count. An archive is
// opened when a path first needs it and kept by its disk path; a file that
// does not open as an archive is remembered as such, so it is tried once.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/archive_source.h"
#include "platform/files/game_path.h"

namespace platform {

class ArchiveMounts {
 public:
  struct Hit {
    ArchiveSource* archive = nullptr;
    std::string rest;  // the path inside the archive
  };

  // `extension` with or without its dot; an empty extension or no opener
  // turns archive reading off. Forgets the archives opened so far.
  void Configure(ArchiveOpener opener, std::string extension, std::string key);
  bool Enabled() const { return static_cast<bool>(opener_); }
  void Drop() { opened_.clear(); }

  // `parts` lie below `gameFolder`. Archives of deeper folders are asked first.
  std::optional<Hit> FindFile(const std::filesystem::path& gameFolder, const PathParts& parts);
  bool HasFolder(const std::filesystem::path& gameFolder, const PathParts& parts);
  // The entries of every archive that holds the folder, deepest archive
  // first; nullopt when none does.
  std::optional<std::vector<FolderEntry>> List(const std::filesystem::path& gameFolder, const PathParts& parts);

  // The reason an archive failed to open since the last call; empty if none.
  std::string TakeOpenError() { return std::exchange(openError_, {}); }

 private:
  // Offers each archive that stands for a folder on the path, deepest first,
  // with the rest of the path inside it, until `visit` returns true. With
  // `includeWhole` the archive that stands for the whole path comes first,
  // with an empty rest.
  using Visitor = std::function<bool(ArchiveSource& archive, const std::string& rest)>;
  bool VisitArchivesAlong(const std::filesystem::path& gameFolder, const PathParts& parts, bool includeWhole,
                          const Visitor& visit);
  ArchiveSource* OpenArchive(const std::filesystem::path& file);

  ArchiveOpener opener_;
  std::string extension_;
  std::string key_;
  std::unordered_map<std::string, std::unique_ptr<ArchiveSource>> opened_;  // null: not an archive
  std::string openError_;
};

}  // namespace platform
