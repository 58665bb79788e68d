// Fuzz target: ".common" files.
#include "data/common_events_file.h"
#include "fuzz_support.h"

// Initialises the common events anew, then imports the input from disk; a reader that stops early
// still yields 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutInput(data, size, "input.common");
  try {
    InitCommonEventVector();
    ImportCommonEvents(path, 1);
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
