#pragma once
// The tools' way into a game's files: start-up's own steps (see
// data/archive/game_data_reading.h) on a game file system of their own, and
// a line for each refusal in place of start-up's message boxes.
#include <string>

#include "data/archive/builtin_keys.h"
#include "data/archive/game_data_form.h"
#include "data/archive/game_data_reading.h"
#include "data/archive/game_folders.h"
#include "platform/files/game_files.h"

namespace builder {

using archive::GameDataReading;

// Probes the game below `folders` and, when its data form is Ready, hands the
// archive reading to `files` (which should be rooted at the same game folder).
GameDataReading StartGameDataReading(platform::GameFiles& files, const archive::GameFolders& folders,
                                     const archive::BuiltinKeys& keys);

// A line that tells why start-up refuses the data form (empty for Ready).
std::string DescribeDataFormRefusal(const archive::GameDataForm& form);

}  // namespace builder
