// Fuzz target: "BasicData/CommonEvent.dat".
#include "data/common_events_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutInput(data, size, "CommonEvent.dat");
  try {
    // Runs before every load: the loader gets only a path, so what it fills outlives this call.
    InitCommonEventVector();
    LoadCommonEventsFile(path);
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
