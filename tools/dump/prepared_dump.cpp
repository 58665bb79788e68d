/*
 * Shows the common events of a game as they stand after the given prepare step has worked on their
 * commands. DumpPreparedGameFolder fills the global folders, settings, databases and common
 * events, runs the step, and then describes g_commonEvents from event to command to bound cell.
 * The order matters: the folder globals come before the loads that use them, and the step runs
 * only after the databases are linked and the common events loaded.
 */
#include "dump/prepared_dump.h"

#include "data/common_events_file.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/database_links.h"
#include "data/event_command_codes.h"
#include "dump/dump_kit.h"
#include "dump/game_data_reading.h"
#include "dump/game_dump.h"
#include "data/basic_settings.h"
#include "runtime/game_folders.h"

namespace {

// First numbers of the ranges by which DescribeBoundCell names a cell's value. Each range stops
// just before the next bound it is tested against.
constexpr int32_t FIRST_NORMAL = 2'000'000;
constexpr int32_t FIRST_STRING = 3'000'000;
constexpr int32_t FIRST_COMMON_SELF = 15'000'000;
constexpr int32_t FIRST_DATABASE_CELL = 1'000'000'000;

const char* DatabaseName(int32_t kind) {
  switch (kind) {
    case static_cast<int32_t>(DbKind::User): return "user db";
    case static_cast<int32_t>(DbKind::Variable): return "variable db";
    case static_cast<int32_t>(DbKind::System): return "system db";
    default: return "unknown db";
  }
}

std::string Join(const SparseList<int32_t>& values) {
  std::string text;
  // The comma depends on the text so far being empty, which holds only before the first value, as
  // a number never prints as nothing.
  for (const int32_t value : values) text += (text.empty() ? "" : ", ") + std::to_string(value);
  return text;
}

}  // namespace

std::string DescribeBoundCell(const BoundCell& cell) {
  switch (cell.area) {
    case BoundCell::LITERAL: return "literal " + std::to_string(cell.value);
    case BoundCell::STORE:
      // Each common event takes 100 numbers: 15,000,302 is 302 past the start, so common 3 slot 2.
      if (cell.value >= FIRST_COMMON_SELF && cell.value < FIRST_DATABASE_CELL)
        return "common " + std::to_string((cell.value - FIRST_COMMON_SELF) / 100) + " slot " +
               std::to_string(cell.value % 100);
      // 2,000,005 prints as "variable 2000005", while 3,000,000 lies outside and falls through to
      // a plain address.
      if (cell.value >= FIRST_NORMAL && cell.value < FIRST_STRING) return "variable " + std::to_string(cell.value);
      return "address " + std::to_string(cell.value);
    // The type comes from the cell itself; the value gives only data and item, in its last six
    // digits. For 1,100,000,502 these are 502, so data 5 item 2.
    case BoundCell::DATABASE_CELL:
      return std::string(DatabaseName(cell.database)) + " type " + std::to_string(cell.type) + " data " +
             std::to_string((cell.value % 1'000'000) / 100) + " item " + std::to_string(cell.value % 100);
    case BoundCell::DATABASE: return std::string("database ") + DatabaseName(cell.database);
    case BoundCell::ITEM_DEFAULT:
      return std::string("default of ") + DatabaseName(cell.database) + " type " + std::to_string(cell.type) + " item " +
             std::to_string(cell.item);
  }
  return "unknown";
}

std::string DescribePreparedCommand(const EventCommand& command) {
  const std::string_view name = EventCommandName(command.code());
  // A code without a name shows its number alone.
  std::string text = "code " + std::to_string(command.code()) + (name.empty() ? "" : " " + std::string(name));
  if (!command.jumpSlots.empty()) text += " jumps [" + Join(command.jumpSlots) + "]";
  if (!command.cells.empty()) {
    text += " cells [";
    for (size_t i = 0; i < command.cells.size(); ++i) text += (i ? ", " : "") + DescribeBoundCell(command.cells[i]);
    text += "]";
  }
  return text;
}

std::string DescribePreparedCommands(const std::vector<EventCommand>& commands, const std::string& indent) {
  std::string text;
  for (size_t i = 0; i < commands.size(); ++i)
    text += indent + std::to_string(i) + ": " + DescribePreparedCommand(commands[i]) + "\n";
  return text;
}

std::string DescribePreparedCommonEvents() {
  std::string text = "prepared common events (" + std::to_string(g_commonEvents.size()) + "):\n";
  for (const CommonEvent& event : g_commonEvents) {
    text += "common " + std::to_string(event.number) + "\n";
    text += DescribePreparedCommands(event.commands, "  ");
  }
  return text;
}

DumpResult DumpPreparedGameFolder(const std::filesystem::path& gameFolder, const std::string& dataFolder,
                                  const archive::BuiltinKeys& keys, const std::function<void()>& prepare) {
  DumpKit kit(gameFolder);
  const archive::GameFolders folders = kit.Folders(dataFolder);
  const builder::GameDataReading reading = builder::StartGameDataReading(kit.files(), folders, keys);
  DumpResult result{false, {}};
  // When the data cannot be opened, the globals stay untouched and the prepare step is not run;
  // the refusal is the whole text.
  if (reading.form.outcome != archive::DataFormOutcome::Ready) {
    result.text = "game data: " + builder::DescribeDataFormRefusal(reading.form) + "\n";
  } else {
    // The slash is needed because the paths below are made by joining strings.
    g_vizuFolder = folders.programFolder.generic_string() + "/";
    g_dataFolder = folders.dataFolder;
    g_vizuSettings.Load(g_vizuFolder + g_dataFolder + "BasicData/Vizu.dat", true);
    // A failed load does not end the dump: linking, the common events and the prepare step still
    // run, so each failure gets its own line and whatever is in g_commonEvents is still shown. The
    // result is ok only if both loads succeed.
    const bool databases = LoadDatabases(false);
    LinkDatabases();
    const bool commons = LoadCommonEvents() == 1;
    prepare();
    result.ok = databases && commons;
    if (!databases) result.text += "damaged: the databases could not be read\n";
    if (!commons) {
      // A line about the unread file, when there is one, replaces the general message.
      const std::string unread = kit.UnreadFileLine(folders.dataFolder + COMMON_EVENTS_FILE_NAME);
      result.text += unread.empty() ? "damaged: the common events could not be read\n" : unread;
    }
    result.text += DescribePreparedCommonEvents();
  }
  return result;
}
