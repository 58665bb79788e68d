// Any bytes as a list file and as "VizuFile.data": read or refused. What is
// read is written again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const uint8_t seed = size > 0 ? data[0] : 0;
  if (const auto list = archive::DecodeListFile(file)) {
    const auto again = archive::DecodeListFile(archive::EncodeListFile(*list, seed));
    if (!again || again->keySource != list->keySource || again->extension != list->extension ||
        again->keyText != list->keyText) {
      std::abort();
    }
  }
  if (const auto text = archive::DecodeInstallationFile(file)) {
    const std::vector<uint8_t> random(archive::kInstallationRandomBytes, uint8_t{1});
    if (archive::DecodeInstallationFile(archive::EncodeInstallationFile(random, *text, seed)) != text) std::abort();
  }
  return 0;
}
