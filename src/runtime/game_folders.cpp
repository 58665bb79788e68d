/*
 * Holds the folder settings and builds paths from them. GameFolder reads g_vizuFolder anew at each
 * call, so paths built before start-up sets it lie in the program's folder.
 */
#include "runtime/game_folders.h"

#include "runtime/program_folder.h"
#include "runtime/replace_all.h"

std::string g_vizuFolder;
std::string g_dataFolder(DEFAULT_DATA_FOLDER);
std::string g_archiveExtension(DEFAULT_ARCHIVE_EXTENSION);

std::string DataPathOf(const std::string& gameFolder, const std::string& dataFolder) {
  // Plain joining with no separator added: "/g/" and "Data/" give "/g/Data/".
  return std::filesystem::path(dataFolder).is_absolute() ? dataFolder : gameFolder + dataFolder;
}

std::string GameFolder() { return g_vizuFolder.empty() ? GetProgramFolder() : g_vizuFolder; }

std::string PathAsShown(const std::string& path) {
  const std::string folder = GameFolder();
  return !folder.empty() && path.starts_with(folder) ? path.substr(folder.size()) : path;
}

std::filesystem::path ResolveGamePath(std::string_view name) {
  const std::filesystem::path path(ReplaceAll(std::string(name), "\\", "/"));
  // Tested after the backslashes are turned, so "\a" counts as absolute on a system whose root is
  // "/".
  if (path.is_absolute()) return path;
  return std::filesystem::path(GameFolder()) / path;
}
