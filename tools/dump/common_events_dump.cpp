/*
 * Dumps common events from a full file or from an import file. Both routes load into the global
 * g_commonEvents, which DescribeCommonEvents then turns into text, so a dump replaces whatever
 * that list held before.
 */
#include <array>
#include <filesystem>

#include "dump/data_dump.h"
#include "dump/dump_text.h"
#include "data/common_events_file.h"
#include "data/file_cursor.h"

namespace {

std::string StartKindName(int32_t kind) {
  static constexpr std::array<const char*, 4> names = {"called", "auto", "parallel-if", "parallel"};
  // A kind outside 0 to 3 is shown by number, such as "kind 5", so odd data stays visible and the
  // table is not overrun.
  return kind >= 0 && kind < 4 ? names[static_cast<size_t>(kind)] : "kind " + std::to_string(kind);
}

std::string DescribeCommonEvents() {
  std::string t = "common events (" + std::to_string(g_commonEvents.size()) + "):\n";
  for (const CommonEvent& event : g_commonEvents) {
    t += "common " + std::to_string(event.number) + " " + Quote(event.name) + "\n";
    t += "  trigger " + Hex(event.trigger) + " (" + StartKindName(event.startKind()) + ", variable " +
         OperatorSymbol(event.conditionOperator()) + " compare) variable " + std::to_string(event.conditionVariable) +
         " compare " + std::to_string(event.compareValue) + " return slot " + std::to_string(event.returnSlot) + "\n";
    t += DescribeCommands(event.commands, "  ");
  }
  return t;
}

DumpResult Heading(const std::string& path) {
  return {false, "file: " + std::filesystem::path(path).filename().string() + "\n"};
}

}  // namespace

DumpResult DumpCommonEvents(const std::string& path) {
  DumpResult result = Heading(path);
  if (LoadWholeFile(path)) result.text += "header: " + DescribeHeader(g_fileCursor.buffer, COMMON_EVENTS_HEADER) + "\n";
  InitCommonEventVector();
  result.ok = LoadCommonEventsFile(path) == 1;
  if (!result.ok) {
    result.text += "damaged: not readable as common events\n";
    return result;
  }
  // The text has to be made before the call below resets the list it is read from.
  result.text += DescribeCommonEvents();
  InitCommonEventVector();
  return result;
}

DumpResult DumpCommonImport(const std::string& path) {
  DumpResult result = Heading(path);
  ResizeCommonEventVector(0);
  const int32_t count = ImportCommonEvents(path, 0);
  // The import counts as whole only if the returned count matches the list. With a count of 3 and
  // 4 entries, the events are still listed, followed by "damaged: record 3 could not be read".
  result.ok = count >= 0 && count == static_cast<int32_t>(g_commonEvents.size());
  if (count < 0) {
    result.text += "damaged: not a common-event file\n";
  } else {
    result.text += DescribeCommonEvents();
    if (!result.ok) result.text += "damaged: record " + std::to_string(count) + " could not be read\n";
  }
  InitCommonEventVector();
  return result;
}
