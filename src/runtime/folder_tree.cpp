#include "runtime/folder_tree.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/folder_handle.h"
#include "platform/files/whole_file_writer.h"
#include "runtime/game_folders.h"
#include "runtime/replace_all.h"
#include "runtime/safe_path.h"

namespace fs = std::filesystem;

std::string CreateDirectories(std::string_view path, std::string_view baseFolder) {
  if (path.find(":\\") != std::string_view::npos) return {};
  const std::string steps = ReplaceAll(ReplaceAll(std::string(path), "\\", "/"), "..", "");
  const fs::path base = ResolveGamePath(ReplaceAll(std::string(baseFolder), "//", "/"));

  // Step by step from the base folder, never through a link: each folder
  // is made in the one above it, so nothing outside the base is reached.
  // The game folder held for the run is entered beneath its descriptor.
  HeldGameFolderReach reach = ReachInHeldGameFolder(base);
  std::optional<platform::FolderHandle> folder;
  if (!reach.inHeldFolder) {
    folder = platform::FolderHandle::Open(base);
  } else if (reach.folder) {
    folder = std::move(reach.folder->handle);
  }
  for (size_t start = 0, slash = steps.find('/'); folder && slash != std::string::npos;
       start = slash + 1, slash = steps.find('/', start)) {
    const std::string step = steps.substr(start, slash - start);
    if (step.empty() || step == ".") continue;
    if (!folder->MakeFolder(step)) break;
    folder = folder->OpenChild(step);
  }
  const size_t lastSlash = steps.rfind('/');
  return lastSlash == std::string::npos ? steps : steps.substr(lastSlash + 1);
}

namespace {

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Moves one file, by renaming when it can and by copying otherwise (another
// file system); an existing destination file (or a link there) is replaced.
bool MoveFile(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return true;
  std::ifstream in(from, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in || in.bad()) return false;
  std::string reason;
  if (!platform::WriteWholeFileBytes(to, bytes, reason)) return false;
  fs::remove(from, error);
  return true;
}

bool MoveTree(const fs::path& source, const fs::path& destination) {
  std::error_code error;
  fs::create_directories(destination, error);
  // Listed first, so moving entries away cannot disturb the walk.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
  if (error) return false;

  for (const fs::directory_entry& entry : entries) {
    const fs::path name = entry.path().filename();
    if (name.string().starts_with(".") || entry.is_symlink(error)) continue;
    if (entry.is_directory(error)) {
      // A link in the destination is never entered: it may lead anywhere.
      if (fs::is_symlink(fs::symlink_status(destination / name, error))) return false;
      if (!MoveTree(entry.path(), destination / name)) return false;
      fs::remove(entry.path(), error);
    } else if (!MoveFile(entry.path(), destination / name)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool MoveDirectoryTree(std::string_view source, std::string_view destination) {
  if (source.empty() || destination.empty()) return false;
  std::error_code error;
  const fs::path from = fs::weakly_canonical(ResolveGamePath(source), error);
  if (error || !fs::is_directory(from, error)) return false;
  const fs::path to = fs::weakly_canonical(ResolveGamePath(destination), error);
  if (error) return false;
  if (Lowercase(from.string()) == Lowercase(to.string()) || StaysInsideFolder(from, to)) return false;
  return MoveTree(from, to);
}
