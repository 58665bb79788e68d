// Writes the demo game into the folder given as the only argument.
#include <iostream>
#include <string>

#include "demo_game.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vizu-demo-builder GAME_FOLDER\n";
    return 2;
  }
  std::string error;
  if (!WriteDemoGame(argv[1], error)) {
    std::cerr << "vizu-demo-builder: " << error << '\n';
    return 1;
  }
  return 0;
}
