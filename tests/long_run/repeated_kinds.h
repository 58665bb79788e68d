#pragma once
// The command kinds the long runs repeat, a row each.
#include <vector>

#include "long_run_fixture.h"

namespace long_run {

// Music, ambience and effects, by number and by name, from the start and
// from a position; the sounds' positions and lengths.
std::vector<RepeatedKind> SoundKinds();
// Pictures, text pictures, movies, fonts, saves, text files, the database
// and CSV files, map changes.
std::vector<RepeatedKind> OtherKinds();

}  // namespace long_run
