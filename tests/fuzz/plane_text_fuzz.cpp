// Fuzz target: a plane's stored text (a file name, then lines of speed X,
// speed Y and parallax). The name holds no line break and the parallax
// stays within -999..999.
#include <cstdlib>
#include <string>

#include "map/planes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const StoredPlaneText parsed = ParseStoredPlaneText(std::string(reinterpret_cast<const char*>(data), size));
  const bool hadBreak = std::string(reinterpret_cast<const char*>(data), size).find('\n') != std::string::npos;
  if (hadBreak && parsed.name.find('\n') != std::string::npos) std::abort();
  if (parsed.parallax < -999 || parsed.parallax > 999) std::abort();
  return 0;
}
