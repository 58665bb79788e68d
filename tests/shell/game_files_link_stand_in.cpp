// TEMPORARY: delete this file once the game file system (game_files.cpp)
// lands on this branch. Until then the kit's object file cannot link without
// GameFiles' constructor (and, under the undefined-behaviour sanitizer, its
// type information), which these tests never use. The stand-ins are weak
// symbols, so real definitions linked beside them win; the constructor stops
// the test loudly if it is ever reached, before anything could read the
// type information.
#include <cstdio>
#include <cstdlib>

extern "C" [[gnu::weak]] void vizu_game_files_constructor_stand_in() __asm__(
    "_ZN8platform9GameFilesC1ENSt10filesystem7__cxx114pathERNS_14HandleRegistryE");

extern "C" void vizu_game_files_constructor_stand_in() {
  std::fputs("GameFiles stand-in reached: delete tests/shell/game_files_link_stand_in.cpp\n", stderr);
  std::abort();
}

extern "C" [[gnu::weak]] const void* const vizu_game_files_type_info_stand_in[3] __asm__(
    "_ZTIN8platform9GameFilesE") = {nullptr, nullptr, nullptr};
