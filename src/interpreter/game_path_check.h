#pragma once
// The check every file event command makes on a path the game gives.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/folder_confinement.h"

// Where `path` lies on disk when it stays inside the game folder, found and
// confined by LocateGamePath (the command then works on that path).
// Otherwise reports the folder message (or, for a name too long to be a
// file's, that it is too long) with `shown` (the path itself when empty)
// and the running command's location (pending saves written first) and
// gives nullopt.
std::optional<std::filesystem::path> ConfineGamePath(const std::string& path, const std::string& shown = {});

// The same, with the place the command writes in (see PlaceGamePath): the
// folder the path lies in held open by the walk that judged it. With
// MissingFolders::Make the missing folders on the way are made in that
// walk (a place whose folders could not all be made is not Ready).
std::optional<platform::WritePlace> ConfineGamePlace(
    const std::string& path, const std::string& shown = {},
    platform::MissingFolders missing = platform::MissingFolders::Keep);

// ConfineGamePath for a command that names the path to a lower layer
// itself: true when it stays inside.
bool AcceptGamePath(const std::string& path, const std::string& shown = {});
