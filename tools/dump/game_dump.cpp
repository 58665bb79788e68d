#include "dump/game_dump.h"

#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <tuple>

#include "dump/dump_kit.h"
#include "dump/dump_surroundings.h"
#include "dump/game_data_reading.h"
#include "dump/map_file_search.h"
#include "data/common_events_file.h"
#include "data/file_cursor.h"
#include "data/database.h"
#include "dump/data_dump.h"
#include "data/tile_set.h"
#include "map/vizu_map.h"

namespace {

constexpr const char* kBasicSettingsFileName = "BasicData/Vizu.dat";
// The databases, each a ".project" and a ".dat": user, variable, system.
constexpr const char* kDatabaseFileNames[] = {
    "BasicData/DataBase.project",  "BasicData/DataBase.dat",    "BasicData/CDataBase.project",
    "BasicData/CDataBase.dat",     "BasicData/SysDataBase.project", "BasicData/SysDataBase.dat"};

// Dumps one file under its heading. When the file could not be read at all,
// the game file system tells why in place of what the reader made of it.
void AddUnderHeading(const std::string& gamePath, const DumpResult& part, DumpKit& kit, DumpResult& whole) {
  const std::string unread = part.ok ? std::string() : kit.UnreadFileLine(gamePath);
  whole.text += "== " + gamePath + " ==\n" + (unread.empty() ? part.text : unread) + "\n";
  whole.ok = whole.ok && part.ok;
}

void DumpUnderHeading(const std::string& gamePath, DumpKit& kit, DumpResult& whole) {
  AddUnderHeading(gamePath, DumpKnownKind(gamePath), kit, whole);
}

// The game's three databases, linked to each other as start-up links them,
// so that data names drawn from another database show in the dump.
class LinkedDatabases {
 public:
  explicit LinkedDatabases(const std::string& dataFolder) {
    for (size_t i = 0; i < 3; ++i) links_[i] = &databases_[i];
    for (const auto& [link, kind, name] : {std::tuple{DbLink::System, DbKind::System, "BasicData/SysDataBase"},
                                           std::tuple{DbLink::User, DbKind::User, "BasicData/DataBase"},
                                           std::tuple{DbLink::Variable, DbKind::Variable, "BasicData/CDataBase"}}) {
      Vizu_Database& db = databases_[static_cast<size_t>(link)];
      db.kind = kind;
      const std::string base = dataFolder + name;
      try {
        if (db.LoadFiles(base + ".dat", base + ".project") != 1) db = Vizu_Database();
      } catch (const DumpStopped&) {
        db = Vizu_Database();  // its own heading tells why
      }
    }
  }
  LinkedDatabases(const LinkedDatabases&) = delete;
  LinkedDatabases& operator=(const LinkedDatabases&) = delete;

  const Vizu_Database& System() const { return databases_[static_cast<size_t>(DbLink::System)]; }

  DumpResult Dump(const std::string& gamePath) {
    std::string lower = std::filesystem::path(gamePath).stem().string();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const DbLink link = lower == "sysdatabase" ? DbLink::System : lower == "cdatabase" ? DbLink::Variable : DbLink::User;
    try {
      return DumpDatabaseInto(gamePath, databases_[static_cast<size_t>(link)], &links_);
    } catch (const DumpStopped& stopped) {
      return {false, "file: " + std::filesystem::path(gamePath).filename().string() + "\ndamaged: " + stopped.what() +
                         "\n"};
    }
  }

 private:
  std::array<Vizu_Database, 3> databases_;
  DatabaseLinks links_;
};

// The file name that map `map`'s row of the system database gives, read
// without the database's reports: "" when there is no such row or its item
// is no text.
std::string MapFileName(const Vizu_Database& system, int32_t map) {
  if (system.types.size() <= static_cast<size_t>(MAP_DB_TYPE)) return {};
  const DbTypeData& maps = system.types[static_cast<size_t>(MAP_DB_TYPE)];
  const auto item = static_cast<size_t>(MAP_ITEM_FILE);
  if (map < 0 || static_cast<size_t>(map) >= maps.entries.size() || item >= maps.itemIds.size() ||
      !IsTextItemId(maps.itemIds[item]))
    return {};
  const DbDataEntry& row = maps.entries[static_cast<size_t>(map)];
  const auto cell = static_cast<size_t>(maps.itemIds[item] - DB_TEXT_ID_BASE);
  return cell < row.stringValues.size() ? std::string(row.stringValues[cell]) : std::string();
}

// The map files the system database names that the game cannot read
// (missing, or there but unreadable), each under its heading with the
// reason and the maps that name it: the game stops when it goes to one.
void AddUnreadNamedMaps(const Vizu_Database& system, const std::string& dataFolder, DumpKit& kit,
                        DumpResult& whole) {
  std::map<std::string, std::vector<int32_t>> unread;  // by the path as the game gives it
  const int32_t count = system.GetDataCount(MAP_DB_TYPE);
  for (int32_t map = 0; map < count; ++map) {
    const std::string name = MapFileName(system, map);
    if (name.empty()) continue;
    const std::string path = dataFolder + name;
    if (unread.count(path) != 0 || !kit.files().FileExists(path)) unread[path].push_back(map);
  }
  for (const auto& [path, maps] : unread) {
    std::string line = kit.UnreadFileLine(path);
    if (line.empty()) continue;  // there after all (an archive lists it)
    std::string named;
    for (int32_t map : maps) named += (named.empty() ? "" : ", ") + std::to_string(map);
    line.pop_back();
    whole.text += "== " + path + " ==\n" + line + " (the map file of map " + named + " of the system database)\n\n";
    whole.ok = false;
  }
}

}  // namespace

DumpResult DumpGameFolder(const std::filesystem::path& gameFolder, const std::string& dataFolder,
                          const archive::BuiltinKeys& keys) {
  DumpKit kit(gameFolder);
  const archive::GameFolders folders = kit.Folders(dataFolder);
  const builder::GameDataReading reading = builder::StartGameDataReading(kit.files(), folders, keys);
  if (reading.form.outcome != archive::DataFormOutcome::Ready)
    return {false, "game data: " + builder::DescribeDataFormRefusal(reading.form) + "\n"};

  DumpSurroundings surroundings;
  DumpResult whole{true, {}};
  // The basic settings first: reading them sets the code page that the
  // texts of the other files are in.
  for (const char* fileName : {kBasicSettingsFileName, COMMON_EVENTS_FILE_NAME, TILESET_FILE_NAME})
    DumpUnderHeading(folders.dataFolder + fileName, kit, whole);
  LinkedDatabases databases(folders.dataFolder);
  for (const char* fileName : kDatabaseFileNames) {
    const std::string path = folders.dataFolder + fileName;
    if (kit.files().FileExists(path)) AddUnderHeading(path, databases.Dump(path), kit, whole);
  }
  std::vector<TileSet> tileSets;
  InitTileSetVector(tileSets);
  LoadTileSetFile(tileSets, folders.dataFolder + TILESET_FILE_NAME);
  for (const std::string& map : builder::FindMapFiles(kit.files(), folders.dataFolder, reading.extension)) {
    DumpUnderHeading(map, kit, whole);
    const DumpResult model = DumpMapModel(map, tileSets);
    if (model.ok) whole.text += "-- map model of " + map + " --\n" + model.text + "\n";
  }
  AddUnreadNamedMaps(databases.System(), folders.dataFolder, kit, whole);
  return whole;
}
