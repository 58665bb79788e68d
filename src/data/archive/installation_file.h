#pragma once
// "VizuFile.data" in the data folder: a per-installation file that keeps one
// text for the data locator. It is a scrambled file (scrambled_file.h) with
// the marker "VZIF" and the body:
//   0  16  random bytes, none of them 0, which make each installation's file differ
//  16   1  T: length of the text, at most 255
//  17   T  the text
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/archive/game_folders.h"

namespace platform {
class GameFiles;
}

namespace archive {

inline constexpr std::string_view kInstallationFileName = "VizuFile.data";
inline constexpr std::string_view kInstallationFileMarker = "VZIF";
inline constexpr size_t kInstallationRandomBytes = 16;
// The largest file read. The file holds a few hundred bytes at most; a far
// larger one is no installation file and reads as a missing one.
inline constexpr size_t kInstallationSizeLimit = 1 << 20;
inline constexpr std::string_view kInstallationWritten = "OK";
inline constexpr std::string_view kInstallationNotWritten = "FILE CAN'T OPEN.";

// `random` holds kInstallationRandomBytes bytes, none 0; the text at most 255 bytes.
std::vector<uint8_t> EncodeInstallationFile(std::span<const uint8_t> random, const std::string& text, uint8_t seed);
std::optional<std::string> DecodeInstallationFile(std::span<const uint8_t> file);

// The file is found through `files` as the game's names are (in any letter
// case, and never through a link that leads out of the game folder).

// The text of an existing "VizuFile.data"; nullopt when it is missing (or
// is no regular file within the size limit at the name itself: a link, a
// pipe, a folder), and an empty text when it is damaged.
std::optional<std::string> ReadInstallationFile(platform::GameFiles& files, const GameFolders& folders);

// Returns the text of "VizuFile.data" when the file exists (empty when it is
// damaged). Otherwise writes it, holding `text` and a random part seeded
// from the clock, and returns "OK", or "FILE CAN'T OPEN." when it cannot be
// written (the data folder is missing, or leads out of the game folder).
std::string LoadInstallationFile(platform::GameFiles& files, const GameFolders& folders, const std::string& text);

}  // namespace archive
