/*
 * Builds the game's data paths by joining the data folder's name, without trailing separators, to
 * the program folder; an absolute name replaces that folder.
 */
#include "data/archive/game_folders.h"

namespace archive {

namespace {

std::string WithoutTrailingSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

std::filesystem::path GameFolders::DataPath() const { return programFolder / WithoutTrailingSeparator(dataFolder); }

std::filesystem::path GameFolders::MainArchive(const std::string& extension) const {
  // Unstripped, "Data/" plus ".x" would name "Data/.x" inside the folder, not "Data.x" beside it.
  return programFolder / (WithoutTrailingSeparator(dataFolder) + extension);
}

}  // namespace archive
