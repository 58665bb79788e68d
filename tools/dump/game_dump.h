#pragma once
// Readable text of a whole game: its basic settings, common events,
// tilesets and every map file, each under a heading naming it by its game
// path. Everything is read through the game file system, with archive
// reading set up as start-up sets it, so a loose game and the same game
// packed (into one archive or one per folder) give the same text: nothing
// in it tells where a file was read from.
#include <filesystem>
#include <string>

#include "dump/data_dump.h"
#include "data/archive/builtin_keys.h"

// `dataFolder` is relative to the game folder ("Data" or "Data/"). While it
// runs, a kit on the headless backend is installed; the kit installed
// before, if any, is put back afterwards. `ok` when the game's data form is
// readable and every file was read as valid; a file that is not still gets
// its heading and its error, and the dump goes on.
DumpResult DumpGameFolder(const std::filesystem::path& gameFolder, const std::string& dataFolder,
                          const archive::BuiltinKeys& keys);
