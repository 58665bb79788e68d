#pragma once
// The check every file-writing event command makes on a path the game gives.
#include <string>

// True when `path` stays inside the game folder. Otherwise reports the
// folder message with the path and the running command's location (pending
// saves written first) and returns false.
bool AcceptGamePath(const std::string& path);
