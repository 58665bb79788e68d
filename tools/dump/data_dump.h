#pragma once
// Readable text of any game data file, for people and for tests: the file
// is read by the runtime's own reader, so the text shows what the runtime
// makes of it. The kind of file is told by its name: "Vizu.dat",
// "CommonEvent.dat", "TileSetData.dat", ".common" and ".mps" files, and the
// databases ("DataBase", "CDataBase", "SysDataBase": ".dat" or ".project").
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Vizu_Database;
struct TileSet;

struct DumpResult {
  bool ok = false;   // the reader took the file as valid
  std::string text;  // what was read; for a damaged file, ends with "damaged: ..."
};

// `charCodeIndex` is the character-code type of texts stored in a code page;
// -1 takes it from a "Vizu.dat" near the file (beside it, or in a folder
// "BasicData" beside it or above it), else type 1. Nothing is renamed,
// logged or shown while dumping, and the program is not ended.
DumpResult DumpDataFile(const std::string& path, int32_t charCodeIndex = -1);

// The dump of the kind the file's name tells, read in the surroundings the
// caller has set up (dump_surroundings.h): how DumpDataFile and the dump of
// a whole game dump each file.
DumpResult DumpKnownKind(const std::string& path);

// The per-kind dumps behind DumpKnownKind.
DumpResult DumpBasicSettings(const std::string& path);
DumpResult DumpCommonEvents(const std::string& path);
DumpResult DumpCommonImport(const std::string& path);
DumpResult DumpMap(const std::string& path);
// A map of a game as the map model sees it with the game's tilesets: tile
// ids, passability by half tile and each event's page (map_model_dump.cpp).
DumpResult DumpMapModel(const std::string& path, const std::vector<TileSet>& tileSets);
DumpResult DumpTileSets(const std::string& path);
// Both files of the database `path` names (by its ".dat" or ".project").
// Alone it has no other database to link to: data names drawn from another
// database show as "".
DumpResult DumpDatabase(const std::string& path);
// A database's links to the system, user and variable database (DbLink order).
using DatabaseLinks = std::array<Vizu_Database*, 3>;
// The same, read into `db` and, with `links`, linked to the game's other
// databases as start-up links them.
DumpResult DumpDatabaseInto(const std::string& path, Vizu_Database& db, const DatabaseLinks* links);
