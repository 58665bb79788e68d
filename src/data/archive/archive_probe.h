#pragma once
// Classifies a file by the first 64 bytes of its archive header, read
// straight from disk (archives inside archives are not probed). The header
// is never keyed, so no key is needed (archive_header.h).
#include <filesystem>

namespace archive {

// Results of ProbeArchiveFile.
inline constexpr int kProbeMissing = -1;      // neither the file nor the path cut before its last "."
inline constexpr int kProbeFolder = 0;        // no file, but the path cut before its last "." exists
inline constexpr int kProbeNotArchive = -2;   // the first two bytes are not "DX"
inline constexpr int kProbeOtherVersion = 9;  // "DX", but not format version 8
inline constexpr int kProbeUnknownVariant = -3;
// Version 8 gives the variant: 10 (variant word 0), 11 (300), 12 (314), 1000 (1000).

// The last name of the path is matched without regard to case when it is
// not found as given. A file shorter than 64 bytes reads as zeros past its end.
int ProbeArchiveFile(const std::filesystem::path& path);

}  // namespace archive
