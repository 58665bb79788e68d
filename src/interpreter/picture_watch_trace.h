#pragma once
// The picture watch of the debug window as the picture and effect commands
// write it: one line for each watched number a command's range covers.
#include <cstdint>
#include <string>

// While the debug window is open, logs "# PictureWatch=> n <what>" with the
// running command's place for every watched n in [first, last], in
// ascending order, in the game's code page with CR LF, and marks the window
// for a refresh. Walks the watched numbers, never the range.
void TracePictureWatch(int32_t first, int32_t last, const std::string& what);
