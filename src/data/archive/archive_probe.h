#pragma once
// Classifies a file by the first 64 bytes of its archive header (archives
// inside archives are not probed). The header is never keyed, so no key is
// needed (archive_header.h).
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {
class GameFiles;
}

namespace archive {

// Results of ProbeArchiveFile.
inline constexpr int kProbeMissing = -1;      // neither the file nor the path cut before its last "."
inline constexpr int kProbeFolder = 0;        // no file, but the path cut before its last "." exists
inline constexpr int kProbeNotArchive = -2;   // the first two bytes are not "DX"
inline constexpr int kProbeOtherVersion = 9;  // "DX", but not format version 8
inline constexpr int kProbeUnknownVariant = -3;
// Version 8 gives the variant: 10 (variant word 0), 11 (300), 12 (314), 1000 (1000).

// The result for a file that starts with `start`; bytes past its end read
// as zeros.
int ClassifyArchiveStart(std::span<const uint8_t> start);

// Probes the file the game path `gamePath` names on disk, found through
// `files` as every name of the game is (without regard to case, and never
// through a link that leads out of the game folder: such a name is missing).
int ProbeArchiveFile(platform::GameFiles& files, std::string_view gamePath);

}  // namespace archive
