// vizu-dump PATH [--charcode N]: prints a game data file in readable text.
// vizu-dump GAME_FOLDER [--data-folder NAME] [--keys FILE]: prints every data
// file of the game, loose or packed alike.
// Exit code 0 when everything was read as valid, 1 when something is damaged,
// missing or of an unknown kind, 2 for a wrong command line.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "dump/data_dump.h"
#include "dump/game_dump.h"
#include "data/archive/builtin_keys.h"

namespace {

int Usage() {
  std::cerr << "usage: vizu-dump PATH [--charcode N]\n"
               "       vizu-dump GAME_FOLDER [--data-folder NAME] [--keys FILE]\n"
               "  PATH: Vizu.dat, CommonEvent.dat, TileSetData.dat, a .common or a .mps file,\n"
               "        or a database's .dat or .project (DataBase, CDataBase, SysDataBase)\n"
               "  N: character-code type of texts not in UTF-8 (default: from Vizu.dat near PATH, else 1)\n"
               "  GAME_FOLDER: prints the basic settings, common events, tilesets, databases and every map\n"
               "    of the game,\n"
               "    read from its data folder or from its archives\n"
               "  NAME: the data folder (default Data)\n"
               "  FILE: the built-in keys (default: vizu-keys.conf beside this program)\n";
  return 2;
}

struct DumpCommand {
  std::string path;
  int charCode = -1;
  std::string dataFolder;
  std::string keysFile;
};

bool ParseCommand(int argc, char** argv, DumpCommand& command) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--charcode" && hasValue) {
      command.charCode = std::atoi(argv[++i]);
      if (command.charCode < 0 || command.charCode > 9) return false;
    } else if (argument == "--data-folder" && hasValue) {
      command.dataFolder = argv[++i];
    } else if (argument == "--keys" && hasValue) {
      command.keysFile = argv[++i];
    } else if (command.path.empty() && !argument.starts_with("--")) {
      command.path = argument;
    } else {
      return false;
    }
  }
  return !command.path.empty();
}

int DumpGame(const DumpCommand& command) {
  std::string error;
  const std::filesystem::path keysFile =
      command.keysFile.empty() ? archive::BuiltinKeysFile() : std::filesystem::path(command.keysFile);
  const auto keys = archive::LoadBuiltinKeys(keysFile, error);
  if (!keys) {
    std::cerr << "vizu-dump: " << error << '\n';
    return 1;
  }
  const DumpResult result =
      DumpGameFolder(command.path, command.dataFolder.empty() ? "Data" : command.dataFolder, *keys);
  std::cout << result.text;
  return result.ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  DumpCommand command;
  if (!ParseCommand(argc, argv, command)) return Usage();
  std::error_code error;
  if (std::filesystem::is_directory(command.path, error)) {
    if (command.charCode >= 0) return Usage();  // a game's code page is its own
    return DumpGame(command);
  }
  if (!command.dataFolder.empty() || !command.keysFile.empty()) return Usage();
  const DumpResult result = DumpDataFile(command.path, command.charCode);
  std::cout << result.text;
  return result.ok ? 0 : 1;
}
