// Fuzz target: "Vizu.dat".
#include "data/basic_settings.h"
#include "fuzz_support.h"

// Puts the input on disk because Load takes a path; a ReaderStopped ends only this input, as an
// accepted outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzing::PutInput(data, size, "Vizu.dat");
  try {
    VizuBasicSettings settings;
    settings.Load(path, false);
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
