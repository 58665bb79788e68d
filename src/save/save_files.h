#pragma once
// The disk side of save files: reading one whole, writing one safely,
// preparing an empty one, renaming a refused one. Paths are full save paths
// as the manager builds them (game folder + name); "\" in them separates
// like "/", and files are found without regard to case. No file outside the
// game folder is ever created, opened or renamed: a path whose step is, in
// any letter case, a link leading out of the folder or to nothing is
// refused (PlaceConfinedGamePath), and files are only ever written whole
// through a new file renamed into place, made, renamed and removed in the
// folder held open by the walk that judged their names.
//
// The reading, the free-space query and the writing of the bytes can be
// replaced, so tests can count opens and make writes fail.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/file_writing.h"

struct SaveFileAccess {
  // The whole file of a save path; nullopt when it cannot be opened.
  std::function<std::optional<std::vector<uint8_t>>(const std::string& path)> read;
  // The bytes free for the user on the file system of the open folder
  // `folder` (a descriptor); nullopt when that cannot be asked (the write
  // then goes on).
  std::function<std::optional<uint64_t>(int folder)> freeSpace;
  FileChunkWriter writeAll;
};

// The installed access with every empty member filled by its default.
SaveFileAccess TheSaveFileAccess();
// Installs `access`; members left empty keep their defaults.
void InstallSaveFileAccess(SaveFileAccess access);

std::optional<std::vector<uint8_t>> ReadSaveFileBytes(const std::string& path);

// A save file with its body unscrambled, and the sum of the plain body.
struct UnscrambledSaveFile {
  std::vector<uint8_t> bytes;
  uint8_t bodySum = 0;
  // False for a file that was opened but not read whole (it changed size
  // while it was read, or a read failed): `bytes` are not the file's.
  bool readWhole = true;
};
// Reads the save file of `path` and unscrambles its body on the way, each
// chunk while it is still in the cache, on the calling thread and helper
// threads (save_file_pass.h): one pass over the bytes where a read and then
// an unscramble would make two. A file too short to hold the header comes
// as it is. Nullopt when it cannot be opened; not `readWhole` when it
// cannot be read or changed size while it was read. An installed `read`
// gives the file whole (nullopt when it gives none), and the body is
// unscrambled after.
std::optional<UnscrambledSaveFile> ReadSaveFileUnscrambled(const std::string& path);

enum class SaveFileWrite { Written, NoSpace, CannotCreate };
// Creates the path's folders, checks that at least size - 200 bytes are
// free, then writes through a temporary file renamed over the old one.
SaveFileWrite WriteSaveFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Creates the path's folders and the file, empty, when it does not exist
// (as a new file renamed into place); an existing file keeps its content.
// False when it cannot be made or a folder stands at its name.
bool PrepareSaveFile(const std::string& path);

// Renames the save file of `path` to its name + `suffix`, with "x" added
// for each taken name and never replacing a file. The new disk path, or
// nullopt when the file is not on disk or cannot be renamed.
std::optional<std::filesystem::path> RenameSaveFile(const std::string& path, const std::string& suffix);
