// Fuzz target: the text of a map's panorama item. The file name is one
// line without carriage returns.
#include <cstdlib>
#include <string>

#include "map/vizu_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PanoramaText parsed = ParsePanoramaText(std::string(reinterpret_cast<const char*>(data), size));
  if (parsed.fileName.find_first_of("\r\n") != std::string::npos) std::abort();
  return 0;
}
