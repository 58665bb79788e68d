// Any bytes as a list file and as "VizuFile.data": read or refused.
#include <cstddef>
#include <cstdint>

#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  (void)archive::DecodeListFile(file);
  (void)archive::DecodeInstallationFile(file);
  return 0;
}
