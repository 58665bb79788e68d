// The database files (".dat" type data, ".project" type definitions), the
// start-up loading and the variable database's save section.
#include "data/database_files.h"

#include <algorithm>
#include <optional>

#include "catalogue/catalog_format.h"
#include "data/data_file_header.h"
#include "data/data_message_box.h"
#include "data/database.h"
#include "data/database_links.h"
#include "data/file_cursor.h"
#include "data/program_exit.h"
#include "data/save_cursor.h"
#include "platform/system/memory_refusal.h"
#include "runtime/game_folders.h"

std::vector<int32_t> g_variableDbInitialCounts;
std::vector<std::vector<int32_t>> g_variableDbInitialKinds;
std::vector<std::vector<int32_t>> g_variableDbInitialDefaults;
int32_t g_variableDbFileVersion = DB_VERSION_DEFAULT;

namespace {

// The smallest type record: an item count and an entry count (the old form).
constexpr int64_t MIN_TYPE_RECORD_BYTES = 8;
// The smallest type definition: the name, two counts and the note.
constexpr int64_t MIN_TYPE_DEF_BYTES = 5 + 4 + 4 + 5;
// The smallest type record of a save: marker, source, item and entry counts.
constexpr int64_t MIN_SAVED_TYPE_RECORD_BYTES = 16;

bool IsDatabaseVersionByte(int32_t value) { return value >= DB_VERSION_OLDEST && value <= DB_VERSION_NEWEST; }

// A database file is missing: the game cannot run without it.
[[noreturn]] void EndForMissingFile(const std::string& path) {
  ReportGameEndingDataFault(UnreadDataFileText(FormatCatalogText("データベースファイル読み込みに失敗、強制終了します。\n\r\n\r%s\r\n"
                                                                 "のファイルがあるか確認してください",
                                                                 {path})),
                            GetCatalogText("読み込みエラー"));
  EndProgram(1);
}

int32_t ReportDamagedFile(const std::string& path) {
  // Logged too: a damaged system or user database ends the game.
  const std::string message =
      FormatCatalogText("データベースファイル\n%sが\n破損しているか、バージョンが古い可能性があります。", {path});
  ReportDataFault(message, "MsgBox");
  return 0;
}

// Reads the file at `path` into the data-file cursor, keeping the cursor's
// UTF-8 flag: a ".project" file's texts are decoded by the flag of the
// ".dat" file read before it.
void LoadKeepingUtf8Flag(const std::string& path) {
  const bool utf8 = g_fileCursor.utf8;
  if (!LoadWholeFile(path)) EndForMissingFile(path);
  g_fileCursor.utf8 = utf8;
}

void ReleaseKeepingUtf8Flag() {
  const bool utf8 = g_fileCursor.utf8;
  g_fileCursor.Release();
  g_fileCursor.utf8 = utf8;
}

std::string ProjectPathOf(const std::string& name) { return g_dataFolder + name + DB_TYPE_DEF_EXTENSION; }

// The variable database's type definitions as a save read parsed them from
// its ".project", for the reads after it: a peek at a save does not read
// the file again. Forgotten whenever a database is loaded from its files.
struct ParsedProject {
  std::string path;
  int32_t version = 0;
  bool utf8 = false;
  std::vector<DbTypeDef> typeDefs;
};

std::optional<ParsedProject>& ProjectOfSaves() {
  static std::optional<ParsedProject> parsed;
  return parsed;
}

}  // namespace

int32_t Vizu_Database::Load(const std::string& name) {
  return LoadFiles(g_dataFolder + name + DB_TYPE_DATA_EXTENSION, ProjectPathOf(name));
}

int32_t Vizu_Database::LoadFiles(const std::string& datPath, const std::string& projectPath) {
  ProjectOfSaves().reset();
  if (!LoadWholeFile(datPath)) EndForMissingFile(datPath);
  // A file that needs more memory than the program may take is refused as
  // a damaged one, by its name.
  const auto parse = [&](const std::string& path, auto part) {
    int32_t parsed = 0;
    const bool ran = platform::RanWithinMemory([&] { parsed = (this->*part)(path); });
    ReleaseKeepingUtf8Flag();
    if (ran) return parsed;
    types.clear();
    return ReportDamagedFile(path);
  };
  const int32_t loaded = parse(datPath, &Vizu_Database::ParseTypeDataFile);
  if (loaded != 1) return loaded;
  LoadKeepingUtf8Flag(projectPath);
  return parse(projectPath, &Vizu_Database::ParseTypeDefFile);
}

int32_t Vizu_Database::ParseTypeDataFile(const std::string& datPath) {
  FileCursor& cursor = g_fileCursor;
  g_dbVersion = DB_VERSION_OLDEST;
  if (!OpenDataFileBody(DATABASE_HEADER, datPath)) return ReportDamagedFile(datPath);
  const uint8_t version = cursor.ReadByte();
  if (cursor.Failed()) return ReportDamagedFile(datPath);
  // A version byte this runtime does not know: the file is no database it
  // can read, which is what the data dumper says of it too.
  if (!IsDatabaseVersionByte(version)) return ReportDamagedFile(datPath);
  g_dbVersion = version;

  const int32_t typeCount = cursor.ReadInt32();
  if (cursor.Failed() || !cursor.CanRead(typeCount, MIN_TYPE_RECORD_BYTES)) return ReportDamagedFile(datPath);
  types.assign(static_cast<size_t>(typeCount), DbTypeData{});
  for (DbTypeData& typeData : types)
    if (!typeData.Read()) return ReportDamagedFile(datPath);
  const uint8_t endByte = cursor.ReadByte();
  if (cursor.Failed() || !IsDatabaseVersionByte(endByte)) return ReportDamagedFile(datPath);
  VerifyDataFileCheck(DATABASE_HEADER, datPath);
  return 1;
}

int32_t Vizu_Database::ParseTypeDefFile(const std::string& projectPath) {
  FileCursor& cursor = g_fileCursor;
  const int32_t definitionCount = cursor.ReadInt32();
  bool readable = !cursor.Failed() && cursor.CanRead(definitionCount, MIN_TYPE_DEF_BYTES);
  if (readable) {
    typeDefs.assign(static_cast<size_t>(definitionCount), DbTypeDef{});
    for (DbTypeDef& definition : typeDefs)
      if (!(readable = definition.Read())) break;
  }
  if (readable) return 1;
  typeDefs.clear();
  return ReportDamagedFile(projectPath);
}

void RecordVariableDbInitialLayout() {
  g_variableDbInitialCounts.clear();
  g_variableDbInitialKinds.clear();
  g_variableDbInitialDefaults.clear();
  for (size_t type = 0; type < g_variableDb.types.size(); ++type) {
    const DbTypeData& typeData = g_variableDb.types[type];
    const DbTypeDef* definition = g_variableDb.FindTypeDef(static_cast<int32_t>(type));
    g_variableDbInitialCounts.push_back(static_cast<int32_t>(typeData.entries.size()));
    std::vector<int32_t>& kinds = g_variableDbInitialKinds.emplace_back();
    std::vector<int32_t>& defaults = g_variableDbInitialDefaults.emplace_back();
    for (size_t item = 0; item < typeData.itemIds.size(); ++item) {
      kinds.push_back(ItemKindOfId(typeData.itemIds[item]));
      defaults.push_back(definition ? definition->DefaultOf(static_cast<int32_t>(item)) : 0);
    }
  }
}

void ResetDatabases() {
  ProjectOfSaves().reset();
  g_userDb = Vizu_Database();
  g_systemDb = Vizu_Database();
  g_variableDb = Vizu_Database();
  g_userDb.kind = DbKind::User;
  g_systemDb.kind = DbKind::System;
  g_dbAccessError = 0;
  ClearDatabaseNameMaps();
  g_variableDbInitialCounts.clear();
  g_variableDbInitialKinds.clear();
  g_variableDbInitialDefaults.clear();
  g_variableDbFileVersion = DB_VERSION_DEFAULT;
}

bool LoadDatabases(bool skipVariable, const std::function<bool()>& stopBeforeNext) {
  const auto stops = [&] { return stopBeforeNext && stopBeforeNext(); };
  g_systemDb = Vizu_Database();
  g_userDb = Vizu_Database();
  g_userDb.kind = DbKind::User;
  g_systemDb.kind = DbKind::System;
  // A damaged database has been reported by the loader; playing on with an
  // empty one would only bury that under errors of its own.
  if (g_systemDb.Load(SYSTEM_DB_NAME) != 1) EndProgram(1);
  if (stops()) return false;
  if (g_userDb.Load(USER_DB_NAME) != 1) EndProgram(1);
  // The sound types 1 to 3; a missing one is reported by SetDataCount.
  for (int32_t type = 1; type <= 3; ++type)
    g_systemDb.SetDataCount(type, g_systemDb.GetDataCount(type) + SYSTEM_DB_SPARE_SOUND_ENTRIES);
  if (skipVariable || stops()) return false;
  g_variableDb = Vizu_Database();
  g_variableDb.kind = DbKind::Variable;
  const bool loaded = g_variableDb.Load(VARIABLE_DB_NAME) == 1;
  g_variableDbFileVersion = g_dbVersion;
  RecordVariableDbInitialLayout();
  return loaded;
}

void Vizu_Database::WriteToSave() {
  g_saveDbMode = true;
  g_saveCursor.WriteByte(VARIABLE_DB_SAVE_MARKER);
  g_saveCursor.WriteInt32(static_cast<int32_t>(types.size()));
  for (DbTypeData& typeData : types) typeData.WriteSave();
  g_saveDbMode = false;
}

namespace {

// The section's marker and type count, checked against the bytes left.
bool ReadSaveSectionHead(SaveCursor& cursor, int32_t& typeCount) {
  uint8_t marker = 0;  // not checked: the writer always writes 'o'
  return cursor.ReadByte(marker) && cursor.ReadInt32(typeCount) &&
         cursor.CanRead(typeCount, MIN_SAVED_TYPE_RECORD_BYTES);
}

}  // namespace

bool Vizu_Database::SkipSaveSection() {
  SaveCursor& cursor = g_saveCursor;
  int32_t typeCount = 0;
  bool read = ReadSaveSectionHead(cursor, typeCount);
  DbTypeData head;
  for (int32_t type = 0; read && type < typeCount; ++type) read = head.SkipInCurrentSave(cursor);
  if (!read) cursor.overflow = true;
  return read;
}

int32_t Vizu_Database::ReadFromSave() {
  SaveCursor& cursor = g_saveCursor;
  g_saveDbMode = true;
  int32_t typeCount = 0;
  bool read = ReadSaveSectionHead(cursor, typeCount);
  if (read) {
    types.assign(static_cast<size_t>(typeCount), DbTypeData{});
    for (DbTypeData& typeData : types)
      if (!(read = typeData.Read())) break;
  }
  g_saveDbMode = false;
  if (!read) {
    cursor.overflow = true;
    return 0;
  }

  const std::string projectPath = ProjectPathOf(VARIABLE_DB_NAME);
  g_dbVersion = g_variableDbFileVersion;
  std::optional<ParsedProject>& parsed = ProjectOfSaves();
  if (parsed && parsed->path == projectPath && parsed->version == g_dbVersion && parsed->utf8 == g_fileCursor.utf8) {
    typeDefs = parsed->typeDefs;
  } else {
    parsed.reset();
    const bool utf8 = g_fileCursor.utf8;
    LoadKeepingUtf8Flag(projectPath);
    const bool defined = ParseTypeDefFile(projectPath) == 1;
    ReleaseKeepingUtf8Flag();
    if (defined) parsed = ParsedProject{projectPath, g_dbVersion, utf8, typeDefs};
  }
  if (typeCount == 0) return 1;

  // Types the game gained since the save was written: one entry with the
  // cells and defaults of the layout the files give.
  for (size_t type = types.size(); type < typeDefs.size(); ++type) {
    DbTypeData added;
    if (type < g_variableDbInitialKinds.size()) {
      added.itemIds.clear();
      added.entries.assign(1, DbDataEntry{});
      added.entries[0].stringValues.Clear();
    }
    types.push_back(std::move(added));
    SetDataCount(static_cast<int32_t>(type), 1);
  }
  // Items the game gained: added to every saved entry with their defaults.
  const size_t known = std::min({typeDefs.size(), types.size(), g_variableDbInitialKinds.size()});
  for (size_t type = 0; type < known; ++type) {
    std::vector<int32_t> kinds = g_variableDbInitialKinds[type];
    if (kinds.size() <= types[type].itemIds.size()) continue;
    for (int32_t& kind : kinds) kind %= 1000;
    ApplyItemLayout(static_cast<int32_t>(type), kinds, static_cast<int32_t>(kinds.size()),
                    type < g_variableDbInitialDefaults.size() ? g_variableDbInitialDefaults[type] : std::vector<int32_t>());
  }
  return 1;
}
