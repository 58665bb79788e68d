#pragma once
// The shell's database seam wired to the game's three databases.
#include <memory>

#include "state/database_seam.h"

std::unique_ptr<DatabaseSeam> MakeGameDatabaseSeam();
