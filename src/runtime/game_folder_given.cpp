/*
 * Picks the message by one existence test; with ec a failed look does not throw and counts as
 * nothing there.
 */
#include "runtime/game_folder_given.h"

#include <system_error>

std::string NotAGameFolderMessage(const std::string& path, const std::filesystem::path& disk) {
  std::error_code ec;
  if (std::filesystem::exists(disk, ec)) return "not a folder: " + path + " (give the folder that holds the game)";
  return "no such game folder: " + path;
}
