// Writes the demo game into the folder given as the last argument;
// "--scrambled" before it stores every data file scrambled and checked.
#include <iostream>
#include <string>

#include "demo_game.h"

int main(int argc, char** argv) {
  const bool scrambled = argc == 3 && std::string(argv[1]) == "--scrambled";
  if (argc != 2 && !scrambled) {
    std::cerr << "usage: vizu-demo-builder [--scrambled] GAME_FOLDER\n";
    return 2;
  }
  std::string error;
  if (!WriteDemoGame(argv[argc - 1], error, scrambled)) {
    std::cerr << "vizu-demo-builder: " << error << '\n';
    return 1;
  }
  return 0;
}
