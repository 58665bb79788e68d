// Fuzz target: "Vizu.ini" read from the program folder. Whatever the bytes,
// every setting is read (a default where the file has none), and the
// one-character settings can only be what one character gives.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "runtime/program_folder.h"
#include "runtime/vizu_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file(fuzzing::PutInput(data, size, "Vizu.ini"));
  SetProgramFolder(file.parent_path().string() + "/");
  int32_t start = 0, softMode = 0, windowMode = 0, seAndBgm = 0, frameSkip = 0;
  if (ReadVizuIni(start, softMode, windowMode, seAndBgm, frameSkip) != 1) std::abort();
  for (const int32_t oneCharacter : {softMode, seAndBgm, frameSkip, g_screenShotFlag, g_f12Reset})
    if (oneCharacter < 0 || oneCharacter > 9) std::abort();
  if (windowMode < -9 || windowMode > 99) std::abort();
  return 0;
}
