// Fuzz target: map files.
#include "data/map_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutInput(data, size, "input.mps");
  try {
    // The map is new for each input, so one left half filled by a throw isn't reused.
    MapData map;
    map.LoadFile(path, "input.mps");
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
