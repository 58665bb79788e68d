// vizu-dump PATH [--charcode N]: prints a game data file in readable text.
// Exit code 0 when the file was read as valid, 1 when it is damaged or of
// an unknown kind, 2 for a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "builder/data_dump.h"

namespace {

int Usage() {
  std::cerr << "usage: vizu-dump PATH [--charcode N]\n"
               "  PATH: Vizu.dat, CommonEvent.dat, TileSetData.dat, a .common or a .mps file,\n"
               "        or a database's .dat or .project (DataBase, CDataBase, SysDataBase)\n"
               "  N: character-code type of texts not in UTF-8 (default: from Vizu.dat near PATH, else 1)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  int charCode = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--charcode" && i + 1 < argc) {
      charCode = std::atoi(argv[++i]);
      if (charCode < 0 || charCode > 9) return Usage();
    } else if (path.empty() && !argument.starts_with("--")) {
      path = argument;
    } else {
      return Usage();
    }
  }
  if (path.empty()) return Usage();
  const DumpResult result = DumpDataFile(path, charCode);
  std::cout << result.text;
  return result.ok ? 0 : 1;
}
