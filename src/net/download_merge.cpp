#include "net/download_merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "data/data_paths.h"
#include "net/download.h"
#include "net/download_files.h"
#include "platform/files/whole_file_writer.h"
#include "platform/kit.h"
#include "runtime/safe_path.h"

namespace fs = std::filesystem;

namespace {

bool MergeTree(const fs::path& source, const fs::path& target, const fs::path& dataFolder,
               const MergeFileMover& mover) {
  std::error_code error;
  std::vector<fs::directory_entry> entries;
  for (const auto& entry : fs::directory_iterator(source, error)) entries.push_back(entry);
  if (error) return false;
  std::sort(entries.begin(), entries.end());
  bool whole = true;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') || entry.is_symlink(error)) {
      whole = false;  // left in place, so the folder stays
      continue;
    }
    const fs::path destination = target / name;
    if (fs::is_symlink(fs::symlink_status(destination, error)) || !StaysInsideFolder(dataFolder, destination)) {
      whole = false;  // never written through a link
      continue;
    }
    if (entry.is_directory(error)) {
      fs::create_directory(destination, error);
      if (!fs::is_directory(fs::symlink_status(destination, error))) {
        whole = false;
        continue;
      }
      if (!MergeTree(entry.path(), destination, dataFolder, mover)) return false;
      fs::remove(entry.path(), error);  // only when emptied
      if (fs::exists(fs::symlink_status(entry.path(), error))) whole = false;
      continue;
    }
    if (!entry.is_regular_file(error)) {
      whole = false;
      continue;
    }
    if (fs::is_directory(fs::symlink_status(destination, error)) || !mover(entry.path(), destination)) return false;
  }
  return whole;
}

// Copies in pieces: a downloaded file may be far larger than memory should hold.
bool CopyBeside(const fs::path& from, const fs::path& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string reason;
  const auto copyPieces = [in](int fd, std::string& why) {
    std::vector<char> piece(1 << 16);
    for (;;) {
      const ssize_t got = read(in, piece.data(), piece.size());
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) return true;
      if (got < 0 || !platform::WriteAllBytes(fd, std::string_view(piece.data(), static_cast<size_t>(got)))) {
        why = "the copy could not be made";
        return false;
      }
    }
  };
  const bool copied = platform::WriteWholeFile(to, copyPieces, reason) == platform::WholeFileResult::Written;
  close(in);
  return copied;
}

}  // namespace

bool MoveFileWhole(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV || !CopyBeside(from, to)) return false;
  std::error_code error;
  fs::remove(from, error);
  return true;
}

bool MergeDownloadFolderInto(const fs::path& dataFolder, const MergeFileMover& mover) {
  const fs::path source = dataFolder / std::string(DOWNLOAD_FOLDER_NAME);
  std::error_code error;
  if (!fs::is_directory(fs::symlink_status(source, error))) return true;
  const bool whole = MergeTree(source, dataFolder, dataFolder, mover);
  fs::remove(source, error);  // only when nothing was left behind
  return whole && !fs::exists(fs::symlink_status(source, error));
}

void MergeDownloadFolder() {
  if (g_dataPath.empty() || !platform::HasKit() || !platform::TheKit().HasGameFiles()) return;
  // The data folder is found as the game's names are: a data folder that
  // leads out of the game folder through a link (one the user did not name)
  // is none, and nothing is merged there.
  const auto dataFolder = platform::TheKit().files().FindOnDisk(g_dataPath);
  if (!dataFolder || !platform::IsEntryOfKind(*dataFolder, platform::EntryKind::Folder)) return;
  MergeDownloadFolderInto(*dataFolder);
}
