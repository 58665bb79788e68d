// Any bytes as an archive (with no key text): opened or refused, and every
// entry it lists read back, never out of bounds.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/archive/archive_handle.h"
#include "data/archive/archive_storage.h"

namespace {

void ReadFolder(archive::ArchiveHandle& opened, const std::string& folder, int depth) {
  if (depth > 16) return;
  for (const auto& entry : opened.List(folder)) {
    const std::string path = folder.empty() ? entry.name : folder + "/" + entry.name;
    if (entry.isFolder) {
      ReadFolder(opened, path, depth + 1);
    } else if (entry.size <= (int64_t{1} << 24)) {
      (void)opened.ReadFile(path);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
  std::string error;
  auto opened = archive::ArchiveHandle::Open(archive::ArchiveInMemory(bytes), "", "FuzzPad!", error);
  if (opened) ReadFolder(*opened, "", 0);
  return 0;
}
