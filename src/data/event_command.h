#pragma once
// One event command as map pages, common events and saves hold it: integer
// arguments with the command code first, an indent, string arguments and an
// optional move route, plus the fast-path fields the common-event
// pre-compiler fills in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "data/move_route.h"
#include "data/sparse_list.h"

class RecordSink;
class RecordSource;

// The code the loaders put on the last command of every list.
inline constexpr int32_t CMD_END = -1;

struct EventCommand {
  // Argument 0 is the command code, argument 1 mostly a flags word.
  std::vector<int32_t> arguments = {0};
  int8_t indent = 0;
  std::vector<std::string> strings;
  // Never filled by the file form; kept when a command is copied.
  SparseList<std::u16string> wideTexts;
  // Empty or exactly one route.
  SparseList<MoveRoute> route;
  // Lines and operation numbers of the fast codes (the pre-compiler's).
  SparseList<int32_t> jumpSlots;
  // Pre-resolved operands of the fast codes (the pre-compiler's). A copy
  // points at the same storage as its source.
  SparseList<int32_t*> cells;

  int32_t code() const { return arguments.empty() ? 0 : arguments[0]; }
  // Sets argument 0, adding it to a command stored without arguments.
  void SetCode(int32_t code);

  // Reads the command at the data-file cursor; false for damaged data.
  bool Read();
  // Reads the command from `source`: the counts must be 0 to 127 and every
  // value must lie inside the data.
  bool Read(RecordSource& source);
  // Writes the command; more than 127 arguments or strings are cut to 127.
  void Write(RecordSink& sink) const;
};

// A command without arguments: lists of commands are sized with it before
// their commands are read (ReadRecordList).
inline EventCommand BlankEventCommand() {
  EventCommand command;
  command.arguments.clear();
  return command;
}

// The largest count a signed count byte can hold.
inline constexpr size_t MAX_COMMAND_LIST_COUNT = 127;
