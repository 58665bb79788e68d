#pragma once
// Packs a game's data folder into archives: one archive standing for the
// whole data folder ("Data.tesk" beside it), or one per folder of the data
// folder ("Data/Map.tesk" for "Data/Map"; files lying directly in the data
// folder stay loose). The loose folders are left in place.
//
// The key text comes from the built-in keys for variants 10, 11 and 12, and
// from the options for variant 1000; a list file ("List.data" in the game
// folder) is written when the key text or a non-default extension has to be
// told to the runtime, and a list file of ours left by an earlier packing is
// removed when it is not. Only what the loose game reads is packed: regular
// files inside the game folder, links that stay inside it followed.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "data/archive/archive_header.h"
#include "data/archive/builtin_keys.h"

namespace builder {

// Told what the packing of the archive `archive` (its final path) is at.
using PackProgressListener = std::function<void(const std::filesystem::path& archive, const ArchiveProgress&)>;

struct PackOptions {
  bool perFolder = false;
  int variant = 10;     // 10, 11, 12 or 1000
  std::string keyText;  // variant 1000 only
  std::string extension = ".tesk";
  std::string dataFolder = "Data";
  bool lz = true;
  bool huffman = false;
  uint8_t huffmanExtent = archive::kHuffmanWhole;
  PackProgressListener progress;  // empty: not told
};

struct PackReport {
  std::vector<std::filesystem::path> archives;
  std::optional<std::filesystem::path> listFile;
  size_t packedFiles = 0;
  size_t looseFiles = 0;  // left in the data folder (per-folder packing)
  // The data folder held no "BasicData/Vizu.dat": what it held was packed,
  // but a game without its basic settings does not start.
  bool basicSettingsMissing = false;
};

inline constexpr const char* kPackListFileName = "List.data";
// The basic settings, in the data folder, that every game needs to start.
inline constexpr const char* kPackBasicSettingsFolder = "BasicData";
inline constexpr const char* kPackBasicSettingsFileName = "Vizu.dat";

// What makes packing `gameFolder` with `options` impossible before anything
// is read: a variant, extension or key text that cannot be, or a game folder
// that is no folder (missing, or a file); "" when there is none.
std::string PackRequestProblem(const std::filesystem::path& gameFolder, const PackOptions& options);

// The error of a packing stopped by a request to end.
inline constexpr const char* kPackStoppedText = "stopped before the end: nothing was written";

// nullopt, with a reason, when the options are invalid (PackRequestProblem),
// the data folder is missing, a file cannot be read or written, or an entry
// is refused as the loose game refuses it (see pack_input.h). Each archive
// and the list file are written as the program writes a file whole, and
// put in place only once all are written (see pack_output.h): on any
// failure the game folder is left as it was. A request to end (an ending
// signal noted by the program's handlers) is heard between files, between
// pieces of a file and as a large file is coded: the packing then stops
// there with kPackStoppedText, its temporaries removed.
std::optional<PackReport> PackGame(const std::filesystem::path& gameFolder, const PackOptions& options,
                                   const archive::BuiltinKeys& keys, std::string& error);

}  // namespace builder
