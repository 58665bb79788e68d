#pragma once
// An archive reader for tests of the game file system: it serves files from
// a map of "/"-separated paths instead of reading an archive file; and a game
// folder whose archives it reads.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game_files_fixture.h"
#include "platform/files/archive_source.h"
#include "platform/files/name_case.h"

namespace platform::test {

// Content that the fake lists but cannot read back, as damaged data would.
inline const std::string kDamaged = "<damaged>";

// Files by "/"-separated path; names match without regard to case.
class FakeArchive : public ArchiveSource {
 public:
  explicit FakeArchive(std::map<std::string, std::string> files) : files_(std::move(files)) {}

  std::optional<int64_t> FileSize(std::string_view relative) override {
    const auto* content = Find(relative);
    return content ? std::optional<int64_t>(static_cast<int64_t>(content->size())) : std::nullopt;
  }
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view relative) override {
    const auto* content = Find(relative);
    if (!content || *content == kDamaged) return std::nullopt;
    return std::vector<uint8_t>(content->begin(), content->end());
  }
  bool FolderExists(std::string_view relative) override {
    const std::string prefix = FoldNameCase(relative) + "/";
    for (const auto& [path, content] : files_) {
      if (FoldNameCase(path).starts_with(prefix)) return true;
    }
    return false;
  }
  std::vector<FolderEntry> List(std::string_view relativeFolder) override {
    const std::string prefix = relativeFolder.empty() ? "" : FoldNameCase(relativeFolder) + "/";
    std::vector<FolderEntry> entries;
    for (const auto& [path, content] : files_) {
      if (!FoldNameCase(path).starts_with(prefix)) continue;
      const std::string rest = path.substr(prefix.size());
      const size_t slash = rest.find('/');
      FolderEntry entry{rest.substr(0, slash), slash != std::string::npos,
                        slash == std::string::npos ? static_cast<int64_t>(content.size()) : 0};
      if (entries.empty() || entries.back().name != entry.name) entries.push_back(entry);
    }
    return entries;
  }

 private:
  const std::string* Find(std::string_view relative) const {
    for (const auto& [path, content] : files_) {
      if (NamesMatchIgnoringCase(path, relative)) return &content;
    }
    return nullptr;
  }
  std::map<std::string, std::string> files_;
};

class GameFilesArchives : public GameFolderFixture {
 protected:
  // An archive file on disk (below the game folder, exact case) and what the
  // fake reader finds in it.
  void AddArchive(const std::string& relative, std::map<std::string, std::string> contents) {
    Write(relative, "archive");
    ServeArchive(game() / relative, std::move(contents));
  }
  // What the fake reader finds in the archive file at `file`, wherever it is.
  void ServeArchive(const std::filesystem::path& file, std::map<std::string, std::string> contents) {
    archives_[file.native()] = std::move(contents);
  }

  void UseArchives(bool archivesFirst, std::string extension = ".tesk") {
    files->SetArchiveReading(
        [this](const std::filesystem::path& file, OwnedDescriptor opened, const std::string& key,
               std::string& error) -> std::unique_ptr<ArchiveSource> {
          EXPECT_TRUE(opened.valid());
          ++opens;
          openedFiles.push_back(file.native());
          lastKey = key;
          const auto it = archives_.find(file.native());
          if (it == archives_.end()) {
            error = "no archive signature";
            return nullptr;
          }
          return std::make_unique<FakeArchive>(it->second);
        },
        std::move(extension), "secret key", archivesFirst);
  }

  int opens = 0;
  std::vector<std::string> openedFiles;
  std::string lastKey;

 private:
  std::map<std::string, std::map<std::string, std::string>> archives_;
};

}  // namespace platform::test
