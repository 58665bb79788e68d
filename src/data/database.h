#pragma once
// The game's three databases: lists of types, each with items (columns) and
// data entries (rows). A cell is (type, data, item), item being the item's
// index in the type; the item's id says which cell of the entry it is:
// 1000 + n the n-th number cell, 2000 + n the n-th text cell.
//
// The type data ("types", from the ".dat" file) and the type definitions
// ("typeDefs": names and defaults, from the ".project" file) are separate
// lists of possibly different lengths: cell operations check type numbers
// against the first, name operations against the second.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/database_numbering.h"
#include "data/db_text_cells.h"
#include "data/database_type_generation.h"

class RecordSource;
class RecordSink;
class SaveCursor;

// The highest number of items a type may have: a cell address holds the
// item index in two decimal digits.
inline constexpr int32_t DB_MAX_ITEMS = 100;
inline constexpr int32_t DB_NUMBER_ID_BASE = 1000;
inline constexpr int32_t DB_TEXT_ID_BASE = 2000;
// Written for a text that cannot be read.
inline constexpr const char* DB_ERROR_TEXT = "<<ERROR>>";

// The kind of item an id makes: id / 1000 (1 number, 2 text, else none).
inline constexpr int32_t DB_KIND_NUMBER = 1;
inline constexpr int32_t DB_KIND_TEXT = 2;
inline int32_t ItemKindOfId(int32_t itemId) { return itemId / 1000; }
inline bool IsNumberItemId(int32_t itemId) { return itemId >= 1000 && itemId <= 1999; }
inline bool IsTextItemId(int32_t itemId) { return itemId >= 2000 && itemId <= 2999; }

// How the record of a type starts in a file: the old form (the item count
// first), a marker of -1 without a data-name source, or -2 with one.
inline constexpr int32_t DB_MARKER_WITHOUT_SOURCE = -1;
inline constexpr int32_t DB_MARKER_WITH_SOURCE = -2;

// One row of a type: its number cells and its text cells (UTF-8 in the
// runtime's token form).
struct DbDataEntry {
  std::vector<int32_t> intValues;
  DbTextCells stringValues = DbTextCells(1);

  // Reads `numberCount` number cells and `textCount` texts from `source`.
  bool Read(RecordSource& source, int32_t numberCount, int32_t textCount, bool fromSave);
  // Grows the cell lists to the counts (never shrinks them) and writes them.
  void Write(RecordSink& sink, int32_t numberCount, int32_t textCount);
};

// The rule by which the data names of a type are found (see GetDataName).
inline constexpr int32_t DB_NAMES_FROM_DEFINITION = 0;
inline constexpr int32_t DB_NAMES_FROM_FIRST_TEXT = 1;
inline constexpr int32_t DB_NAMES_AS_EARLIER_TYPE = 2;
inline constexpr int32_t DB_NAMES_FROM_SYSTEM_DB = 10000;
inline constexpr int32_t DB_NAMES_FROM_USER_DB = 20000;
inline constexpr int32_t DB_NAMES_FROM_VARIABLE_DB = 30000;

// The data of one type: its item ids and its entries.
struct DbTypeData {
  std::vector<int32_t> itemIds = {DB_TEXT_ID_BASE};
  std::vector<DbDataEntry> entries = std::vector<DbDataEntry>(1);
  int32_t formatMarker = DB_MARKER_WITH_SOURCE;
  int32_t dataNameSource = DB_NAMES_FROM_DEFINITION;
  // Changes whenever the entries or the items are resized or replaced, so a
  // pointer prepared into a cell can tell that it went stale.
  DbTypeGeneration generation;

  int32_t NumberItemCount() const;
  int32_t TextItemCount() const;
  // Every entry gets exactly one number cell per number item and one text
  // cell per text item (new cells 0 or empty).
  void FitEntriesToItems();

  // Reads one type record from the data-file cursor, or from the save cursor
  // while g_saveDbMode is set. False when the data ran out or breaks the
  // format's limits (the cursor's failure or overflow flag is then set).
  bool Read();
  bool ReadFrom(RecordSource& source, bool fromSave);
  // Steps `cursor` over one type record of a save in the current form
  // (UTF-8 texts, current tokens), checking it as Read does, and keeps only
  // the record's head (item ids and markers) in this object.
  bool SkipInCurrentSave(SaveCursor& cursor);
  // Writes the record to the save cursor in the marked form (the marker
  // becomes -2), growing every entry's cell lists to the item counts.
  void WriteSave();
  // Writes the record in the form `marker` gives (0 or more: the old form).
  void WriteTo(RecordSink& sink, int32_t marker);
};

// The names and defaults of one type.
struct DbTypeDef {
  std::string typeName;
  std::string typeNote;
  std::vector<std::string> dataNames = std::vector<std::string>(1);
  std::vector<std::string> itemNames = std::vector<std::string>(1);
  // Kept as read and written back; the runtime does not use them.
  std::vector<uint8_t> itemFlags;
  std::vector<std::string> itemTexts;
  std::vector<std::vector<std::string>> itemTextLists;
  std::vector<std::vector<int32_t>> itemNumberLists;
  // The value a number item takes in a new or reset entry.
  std::vector<int32_t> itemDefaults = std::vector<int32_t>(1, 0);

  // Reads one definition from the data-file cursor; the block of per-item
  // lists is there unless g_dbVersion is 0xC0. False when the data ran out
  // or a list is longer than the format allows.
  bool Read();
  // Writes the definition as Read reads it.
  void WriteTo(RecordSink& sink, bool withItemBlock) const;

  // The default of item `item`; 0 when there is none.
  int32_t DefaultOf(int32_t item) const;
};

class Vizu_Database {
 public:
  // Empty, of kind variable, unlinked; also puts g_saveDbMode off and
  // g_dbVersion to 0xC1.
  Vizu_Database();
  Vizu_Database(const Vizu_Database&) = default;
  Vizu_Database& operator=(const Vizu_Database&) = default;
  Vizu_Database(Vizu_Database&&) = default;
  Vizu_Database& operator=(Vizu_Database&&) = default;

  DbKind kind = DbKind::Variable;
  // Non-owning; set by LinkDatabases. Only the data-name look-up follows them.
  std::array<Vizu_Database*, 3> links = {nullptr, nullptr, nullptr};
  std::vector<DbTypeData> types;
  std::vector<DbTypeDef> typeDefs;

  // Cell reads. A missing cell is reported (see the .cpp), sets
  // g_dbAccessError and gives 0, the item's default or "<<ERROR>>"; the
  // variable database reads past the end of a type silently as defaults.
  int32_t GetInt(int32_t type, int32_t data, int32_t item) const;
  std::string GetString(int32_t type, int32_t data, int32_t item, std::string* out = nullptr) const;
  // Cell writes: false, with nothing written, when the type, data or item
  // does not exist or the item is not of the kind written. The variable
  // database without types reports and answers true.
  bool SetInt(int32_t type, int32_t data, int32_t item, int32_t value);
  bool SetString(int32_t type, int32_t data, int32_t item, const std::string& text);

  // The number of entries; -1 for a type that does not exist.
  int32_t GetDataCount(int32_t type) const;
  // The number of items; 0 for a type that does not exist.
  int32_t GetItemCount(int32_t type) const;
  // The number cell, or null; valid while the type's generation stays.
  int32_t* FindIntCell(int32_t type, int32_t data, int32_t item);

  // "×NoData" for a type or item outside the definitions.
  std::string GetTypeName(int32_t type) const;
  std::string GetItemName(int32_t type, int32_t item) const;
  // The name of data `data` by the type's data-name source; callers pass depth 0.
  std::string GetDataName(int32_t type, int32_t data, int32_t depth = 0) const;

  // Grows or cuts a type's entries (and its data names) to `count`; new
  // entries take the number defaults. A missing type is reported.
  void SetDataCount(int32_t type, int32_t count);
  // Rebuilds a type's items from a layout (one kind per item: 1 number, 2
  // text) and gives every entry the cells of the new items.
  void ApplyItemLayout(int32_t type, const std::vector<int32_t>& kinds, int32_t count,
                       const std::vector<int32_t>& defaults);

  // The database's files, below the data folder: `name` + ".dat" and
  // `name` + ".project". 1 loaded; 0 damaged (a message was shown) or of an
  // unknown version. A missing file ends the program.
  int32_t Load(const std::string& name);
  int32_t LoadFiles(const std::string& datPath, const std::string& projectPath);
  // The parts of LoadFiles, on the file already in g_fileCursor.
  int32_t ParseTypeDataFile(const std::string& datPath);
  int32_t ParseTypeDefFile(const std::string& projectPath);

  // The variable database's section of a save, through g_saveCursor: the
  // marker 'o', the type count and every type record. Reading reconciles
  // the section with the current ".project" and the layout of the ".dat"
  // loaded last. ReadFromSave gives 1, or 0 when the section ran out.
  void WriteToSave();
  int32_t ReadFromSave();
  // Whether the section at g_saveCursor can be stepped over without being
  // read: a save in the current form (g_saveUtf8 and a current version).
  static bool CanSkipSaveSection();
  // Steps g_saveCursor over the section, checking its bytes exactly as
  // ReadFromSave does, so ReadFromSave on the same bytes later cannot fail.
  // Only when CanSkipSaveSection; false (overflow set) where ReadFromSave
  // would give 0.
  static bool SkipSaveSection();

  // Entries `first` .. `first` + `count` - 1 of a type as a CSV text file.
  bool ExportCsv(const std::string& path, int32_t type, int32_t first, int32_t count) const;
  // Reads a CSV file into entries `first` on (with `write`) or only counts
  // its data lines; the number of lines, at most `maxRows`.
  int32_t ImportCsv(const std::string& path, int32_t type, int32_t first, int32_t maxRows, bool write);

  // The entry, or null when type or data is out of range.
  const DbDataEntry* FindEntry(int32_t type, int32_t data) const;
  const DbTypeDef* FindTypeDef(int32_t type) const;
  DbTypeDef* FindTypeDef(int32_t type);

 private:
  // The variable database without types: reports so and gives true.
  bool ReportsMissingVariableDb() const;
  void ReportMissingVariableDb() const;
  // The checks shared by GetInt and GetString; the entry and item id when
  // the cell's item exists.
  struct CellLookup {
    const DbDataEntry* entry = nullptr;
    int32_t itemId = 0;
    bool dataMissing = false;
  };
  std::optional<CellLookup> LookUpCell(int32_t type, int32_t data, int32_t item, bool silentPastEnd) const;
};

// "ユーザDB", "可変DB", "システムDB" through the catalogue; "Error DB" otherwise.
std::string DatabaseDisplayName(DbKind kind);

extern Vizu_Database g_userDb;
extern Vizu_Database g_variableDb;
extern Vizu_Database g_systemDb;
// The database of a kind.
Vizu_Database& DatabaseOfKind(DbKind kind);

// Set by the getters when a read names a cell that does not exist; the
// interpreter reports and clears it.
extern int32_t g_dbAccessError;
// The version byte of the ".dat" file parsed last.
extern int32_t g_dbVersion;
inline constexpr int32_t DB_VERSION_OLDEST = 0xC0;
inline constexpr int32_t DB_VERSION_DEFAULT = 0xC1;
inline constexpr int32_t DB_VERSION_NEWEST = 0xC2;

// Inserts `count` default entries before `position` in a type of
// g_variableDb (padding the type to `position` first). False, with nothing
// changed, for negative arguments or more than 10000 entries in all.
bool InsertVariableDbData(int32_t type, int32_t position, int32_t count);
inline constexpr int32_t VARIABLE_DB_MAX_ENTRIES = 10000;
// Puts one entry of g_variableDb back to its defaults.
void ResetVariableDbData(int32_t type, int32_t data);

// Puts the three databases, the switches and the access flag back to their
// start values (for tests and a fresh start).
void ResetDatabases();
