#pragma once
// The check every file-writing event command makes on a path the game gives.
#include <string>

// True when `path` stays inside the game folder. Otherwise reports the
// folder message (or, for a name too long to be a file's, that it is too
// long) with `shown` (the path itself when empty) and the running command's
// location (pending saves written first) and returns false.
bool AcceptGamePath(const std::string& path, const std::string& shown = {});
