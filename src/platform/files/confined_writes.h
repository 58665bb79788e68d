#pragma once
// What the game's writes do at a place found for writing (see
// FolderConfinement::PlaceForWriting): each acts in the folder the place
// holds open, on the name alone, never through a path. A place whose
// folders are not all there takes nothing.
#include <string>

#include "platform/files/folder_confinement.h"
#include "platform/files/whole_file_writer.h"

namespace platform {

// Writes the file whole (see WriteWholeFileIn); Failed, with a reason, for
// a place with folders missing or no name.
WholeFileResult WriteWholeFileAt(const WritePlace& place, const WholeFileFiller& fill, std::string& reason,
                                 ExistingTarget existing = ExistingTarget::Replace);
// Removes the regular file or the link (itself, never what it leads to) at
// the name; true when one was removed. A folder stays.
bool RemoveFileAt(const WritePlace& place);
// Makes the folder at the name (its parents must be there); true when a
// folder, no link, stands there afterwards.
bool MakeFolderAt(const WritePlace& place);

}  // namespace platform
