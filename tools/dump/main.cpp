// vizu-dump PATH [--charcode N]: prints a game data file in readable text.
// vizu-dump GAME_FOLDER [--data-folder NAME] [--keys FILE]: prints every data
// file of the game, loose or packed alike.
// Exit code 0 when everything was read as valid, 1 when something is damaged,
// missing or of an unknown kind, 2 for a wrong command line (a PATH or
// GAME_FOLDER that does not exist among them, as for vizu and vizu-pack).
// What was read goes to stdout, the faults found to stderr.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "command_line/whole_number.h"
#include "dump/data_dump.h"
#include "dump/game_dump.h"
#include "dump/prepared_dump.h"
#include "interpreter/variable_store.h"
#include "data/archive/builtin_keys.h"
#include "platform/system/file_size_signal.h"

namespace {

constexpr int kExitBadOptions = 2;

constexpr const char* kUsage =
    "usage: vizu-dump PATH [--charcode N]\n"
    "       vizu-dump GAME_FOLDER [--data-folder NAME] [--keys FILE]\n"
    "       vizu-dump --prepared GAME_FOLDER [--data-folder NAME] [--keys FILE]\n"
    "  PATH: Vizu.dat, CommonEvent.dat, TileSetData.dat, a .common or a .mps file,\n"
    "        a database's .dat or .project (DataBase, CDataBase, SysDataBase), or a .sav save\n"
    "  N: character-code type of texts not in UTF-8 (default: from Vizu.dat near PATH, else 1)\n"
    "  GAME_FOLDER: prints the basic settings, common events, tilesets, databases and every\n"
    "    map of the game, read from its data folder or from its archives\n"
    "  --prepared: prints the common events as the pre-compiler prepares them at start-up:\n"
    "    per command the fast code, the jump list and the bound operands by name\n"
    "  NAME: the data folder (default Data)\n"
    "  FILE: the built-in keys (default: vizu-keys.conf beside this program, else in\n"
    "        ../share/vizu from this program's folder, where the install puts it)\n"
    "  -h, --help: show this text; --version: show the program's version\n"
    "Exit status: 0 when everything was read as valid, 1 when something is damaged,\n"
    "missing or of an unknown kind, 2 for a wrong command line (a PATH or\n"
    "GAME_FOLDER that does not exist among them).\n";

int Usage(const std::string& message) {
  std::cerr << "vizu-dump: " << message << "\nTry 'vizu-dump --help' for more information.\n";
  return kExitBadOptions;
}

// What was read to stdout; the lines that tell of a fault to stderr.
int Print(const DumpResult& result) {
  size_t start = 0;
  while (start < result.text.size()) {
    size_t end = result.text.find('\n', start);
    if (end == std::string::npos) end = result.text.size();
    const std::string_view line(result.text.data() + start, end - start);
    if (line.starts_with("damaged:") || line.starts_with("missing:") || line.starts_with("read error:") ||
        line.starts_with("unknown kind of file:")) {
      std::cerr << "vizu-dump: " << line << '\n';
    } else {
      std::cout << line << '\n';
    }
    start = end + 1;
  }
  return result.ok ? 0 : 1;
}

struct DumpCommand {
  std::string path;
  int charCode = -1;
  std::string dataFolder;
  std::string keysFile;
  std::string show;  // "--help", "-h" or "--version"
  bool prepared = false;
};

// Empty when the command line is good, else what is wrong with it.
std::string ParseCommand(int argc, char** argv, DumpCommand& command) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--help" || argument == "-h" || argument == "--version") {
      command.show = argument;
    } else if (argument == "--prepared") {
      command.prepared = true;
    } else if (argument == "--charcode" || argument == "--data-folder" || argument == "--keys") {
      if (!hasValue) return argument + " needs a value";
      const std::string value = argv[++i];
      if (argument == "--charcode") {
        const auto charCode = command_line::WholeNumber(value, 0, 9);
        if (!charCode) return "--charcode needs a character-code type from 0 to 9, found \"" + value + "\"";
        command.charCode = *charCode;
      } else if (argument == "--data-folder") {
        command.dataFolder = value;
      } else {
        command.keysFile = value;
      }
    } else if (argument.starts_with("-")) {
      return "unknown option \"" + argument + "\"";
    } else if (command.path.empty()) {
      command.path = argument;
    } else {
      return "one file or game folder only";
    }
  }
  if (command.path.empty() && command.show.empty()) return "no file or game folder given";
  return {};
}

int DumpGame(const DumpCommand& command) {
  std::string error;
  const auto keys = archive::LoadProgramBuiltinKeys(command.keysFile, error);
  if (!keys) {
    std::cerr << "vizu-dump: " << error << '\n';
    return 1;
  }
  const std::string dataFolder = command.dataFolder.empty() ? "Data" : command.dataFolder;
  if (command.prepared)
    return Print(DumpPreparedGameFolder(command.path, dataFolder, *keys, [] {
      ResetVariables();
      Vizu_Variables::PrepareCommonEvents();
    }));
  return Print(DumpGameFolder(command.path, dataFolder, *keys));
}

// What was read, all of it written: `status`; else (a full disk, the limit
// on the size of files) the failure said, and 1. A failed write leaves the
// stream failed and does nothing more, so errno still tells its reason.
int WrittenWhole(int status) {
  if (std::cout && std::cout.flush()) return status;
  const int failure = errno;
  std::cerr << "vizu-dump: cannot write the output" << (failure != 0 ? std::string(": ") + std::strerror(failure) : "")
            << '\n';
  return 1;
}

int Run(int argc, char** argv) {
  DumpCommand command;
  if (const std::string problem = ParseCommand(argc, argv, command); !problem.empty()) return Usage(problem);
  if (command.show == "--version") {
    std::cout << "vizu-dump " VIZU_VERSION "\n";
    return 0;
  }
  if (!command.show.empty()) {
    std::cout << kUsage;
    return 0;
  }
  std::error_code error;
  if (std::filesystem::is_directory(command.path, error)) {
    if (command.charCode >= 0) return Usage("--charcode is for single files: a game's code page is its own");
    return DumpGame(command);
  }
  if (!command.dataFolder.empty() || !command.keysFile.empty() || command.prepared)
    return Usage("--data-folder, --keys and --prepared are for game folders");
  if (!std::filesystem::exists(command.path, error)) return Usage("no such file or game folder: " + command.path);
  return Print(DumpDataFile(command.path, command.charCode));
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the limit on the size of files fails as on a full disk:
  // the output's loss is said rather than the program ended by the signal.
  platform::IgnoreFileSizeSignal();
  return WrittenWhole(Run(argc, argv));
}
