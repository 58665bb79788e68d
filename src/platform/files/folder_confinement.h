#pragma once
// Finding a path below a folder as the game's file lookup finds it, while
// making sure that no step of it leaves the folder through a symbolic link.
#include <filesystem>
#include <optional>

#include "platform/files/game_path.h"

namespace platform {

// The disk path of `parts` below `folder`, named as ResolveExistingPrefix
// names it: the leading parts that exist take their names from disk
// (matched without regard to case), the rest are kept as given. Nullopt
// when the path could leave `folder` through a symbolic link: when, at some
// step, a name of the folder reached so far that matches the step without
// regard to case is a link whose target lies outside `folder` or does not
// exist. Every matching name counts, not only the one the lookup picks, so
// that a read, a listing or a write of the path stays inside `folder`
// whichever of the names it takes. Links that stay inside are followed.
std::optional<std::filesystem::path> ResolveInsideFolder(const std::filesystem::path& folder, const PathParts& parts);

}  // namespace platform
