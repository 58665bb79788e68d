#include "data/archive/archive_probe.h"

#include <array>
#include <fstream>

#include "data/archive/archive_header.h"
#include "data/archive/byte_order.h"
#include "platform/files/path_lookup.h"

namespace archive {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> FindIgnoringCase(const fs::path& path, platform::EntryKind kind) {
  if (platform::IsEntryOfKind(path, kind)) return path;
  const auto name = platform::FindEntryIgnoringCase(path.parent_path(), path.filename().string(), kind);
  if (!name) return std::nullopt;
  return path.parent_path() / *name;
}

int VariantOf(uint16_t variantWord) {
  switch (variantWord) {
    case 0:
      return 10;
    case 300:
      return 11;
    case 314:
      return 12;
    case 1000:
      return 1000;
    default:
      return kProbeUnknownVariant;
  }
}

}  // namespace

int ProbeArchiveFile(const fs::path& path) {
  const auto file = FindIgnoringCase(path, platform::EntryKind::File);
  std::ifstream in;
  if (file) in.open(*file, std::ios::binary);
  if (!in.is_open()) {
    // The data may lie as a folder of the archive's name without its extension.
    const std::string text = path.string();
    const size_t dot = text.rfind('.');
    const fs::path cut = dot == std::string::npos ? path : fs::path(text.substr(0, dot));
    return FindIgnoringCase(cut, platform::EntryKind::Any) ? kProbeFolder : kProbeMissing;
  }
  std::array<uint8_t, kArchiveHeaderSize> header{};
  in.read(reinterpret_cast<char*>(header.data()), header.size());
  if (LoadLittleEndian(header.data(), 2) != kArchiveSignature) return kProbeNotArchive;
  if (LoadLittleEndian(header.data() + 2, 2) != kArchiveVersion) return kProbeOtherVersion;
  return VariantOf(static_cast<uint16_t>(LoadLittleEndian(header.data() + 44, 4) >> 16));
}

}  // namespace archive
