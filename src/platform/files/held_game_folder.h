#pragma once
// The game folder, opened once at the start of the run and held open until
// its end: every file of the game is reached beneath this descriptor, never
// through the folder's path again, so a folder moved away while the game
// runs (and whatever is put at its old path) leaves the game in its own
// folder. The folder is named by the path it was held by; code that builds
// paths from that name finds the held folder by it.
//
// Held and let go by the program's start and end, and by tests around each
// of theirs, while no other thread reaches the game's files.
#include <filesystem>

#include "platform/files/folder_handle.h"

namespace platform {

// Opens `folder` (links on its way followed: the user named it) and holds
// it in place of any folder held before. False, with nothing held, when it
// is no folder.
bool HoldGameFolder(const std::filesystem::path& folder);
// Closes the held folder; nothing is held afterwards.
void LetGoGameFolder();

// The held folder, or nullptr when none is.
const FolderHandle* HeldGameFolder();
// The held folder when `folder` names it: the path it was held by, both
// made absolute and lexically normal ("a/b/" and "a/./b" are the same);
// else nullptr.
const FolderHandle* HeldFolderAt(const std::filesystem::path& folder);
// The path the held folder was held by, absolute and lexically normal;
// empty when none is held.
const std::filesystem::path& HeldGameFolderPath();

// A descriptor of its own of the open folder `folder` (closed on exec),
// -1 when none can be made.
int DuplicateFolder(const FolderHandle& folder);

}  // namespace platform
