#include "net/download.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "data/data_paths.h"
#include "runtime/folder_tree.h"

void MergeDownloadFolder() {
  const std::string source = g_dataPath + std::string(DOWNLOAD_FOLDER_NAME);
  std::error_code error;
  if (!std::filesystem::is_directory(source, error)) return;
  MoveDirectoryTree(source, g_dataPath);
  std::filesystem::remove(source, error);  // only when nothing was left behind
}
