#pragma once
// What the database fuzz targets share: quiet surroundings (no error box, no
// log file, no renamed file, no exit), one run of a reader with the
// program's end and a failed check turned into an ordinary return, and a
// walk over every cell and name of what was read.
#include <functional>

class Vizu_Database;

namespace database_fuzzing {

// Installs the quiet surroundings once.
void SetUpQuietReading();

// Runs `read`; a reader that would end the program returns here instead.
void RunReader(const std::function<void()>& read);

// Reads every cell and every name of the database (type, data and item
// numbers one past each end included), as the game would.
void ReadEveryCell(const Vizu_Database& db);

}  // namespace database_fuzzing
