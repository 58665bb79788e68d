// TEMPORARY: delete this file once the game file system (game_files.cpp)
// lands on this branch. Until then the kit's object file cannot link without
// GameFiles' constructor, which these tests never call. The stand-in is a
// weak symbol, so a real definition linked beside it wins; it stops the test
// loudly if it is ever reached.
#include <cstdio>
#include <cstdlib>

extern "C" [[gnu::weak]] void vizu_game_files_constructor_stand_in() __asm__(
    "_ZN8platform9GameFilesC1ENSt10filesystem7__cxx114pathERNS_14HandleRegistryE");

extern "C" void vizu_game_files_constructor_stand_in() {
  std::fputs("GameFiles stand-in reached: delete tests/shell/game_files_link_stand_in.cpp\n", stderr);
  std::abort();
}
