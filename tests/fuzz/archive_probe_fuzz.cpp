// Fuzz target: the archive probe over any file: one of its known results.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "data/archive/archive_probe.h"
#include "fuzz_support.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzzing::PutInput(data, size, "probe.tesk");
  platform::HandleRegistry handles;
  platform::GameFiles files(std::filesystem::path(file).parent_path(), handles);
  const int result = archive::ProbeArchiveFile(files, file);
  switch (result) {
    case archive::kProbeNotArchive:
    case archive::kProbeOtherVersion:
    case archive::kProbeUnknownVariant:
    case 10:
    case 11:
    case 12:
    case 1000:
      return 0;
    default:
      std::abort();  // the file exists: never missing, never a folder
  }
}
