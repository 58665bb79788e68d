/*
 * Tells what lies at a game path by reading only the start of the file. ProbeArchiveFile fetches
 * the bytes, or looks for a folder when there is no loose file, and ClassifyArchiveStart judges
 * them by signature, then version, then variant word.
 */
#include "data/archive/archive_probe.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/archive/archive_header.h"
#include "data/archive/byte_order.h"
#include "platform/files/file_stream.h"
#include "platform/files/game_files.h"

namespace archive {

namespace {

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

int ClassifyArchiveStart(std::span<const uint8_t> start) {
  std::array<uint8_t, kArchiveHeaderSize> header{};
  // A start of one byte fails the signature test, while a file that ends right after a matching
  // version has variant word 0 and so counts as variant 10.
  std::copy_n(start.begin(), std::min(start.size(), header.size()), header.begin());
  if (LoadLittleEndian(header.data(), 2) != kArchiveSignature) return kProbeNotArchive;
  if (LoadLittleEndian(header.data() + 2, 2) != kArchiveVersion) return kProbeOtherVersion;
  // The variant word is the upper half of the field, bytes 46 and 47: 3A 01 there reads as 0x013A,
  // which is 314.
  return VariantOf(static_cast<uint16_t>(LoadLittleEndian(header.data() + 44, 4) >> 16));
}

int ProbeArchiveFile(platform::GameFiles& files, std::string_view gamePath) {
  const auto stream = files.OpenLooseFile(gamePath);
  if (!stream) {
    // The data may lie as a folder of the archive's name without its extension.
    const size_t dot = gamePath.rfind('.');
    const std::string_view cut = dot == std::string_view::npos ? gamePath : gamePath.substr(0, dot);
    return files.FindOnDisk(cut) ? kProbeFolder : kProbeMissing;
  }
  std::array<uint8_t, kArchiveHeaderSize> header{};
  const int64_t read = stream->ReadAt(0, header.data(), static_cast<int64_t>(header.size()));
  // A failed read becomes an empty start, so it is reported as no archive.
  return ClassifyArchiveStart(std::span<const uint8_t>(header.data(), read > 0 ? static_cast<size_t>(read) : 0));
}

}  // namespace archive
