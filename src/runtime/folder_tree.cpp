#include "runtime/folder_tree.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/files/folder_handle.h"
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
