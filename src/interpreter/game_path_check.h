#pragma once
// The check every file event command makes on a path the game gives.
#include <filesystem>
#include <optional>
#include <string>

// Where `path` lies on disk when it stays inside the game folder, found and
// confined by LocateGamePath (the command then works on that path).
// Otherwise reports the folder message (or, for a name too long to be a
// file's, that it is too long) with `shown` (the path itself when empty)
// and the running command's location (pending saves written first) and
// gives nullopt.
std::optional<std::filesystem::path> ConfineGamePath(const std::string& path, const std::string& shown = {});

// ConfineGamePath for a command that names the path to a lower layer
// itself: true when it stays inside.
bool AcceptGamePath(const std::string& path, const std::string& shown = {});
