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

// An operand the common-event pre-compiler bound: a literal kept as its
// value, a number cell of the variable store or of a database named by its
// variable address, a database named by its kind, or the default of a
// database item. The address of a cell is cached with the generation of the
// storage it was found in (the store's, or the database type's); whoever
// uses it finds the cell again once that generation changed
// (interpreter/bound_cells.h), so a copy, a save load or a growing type never
// leaves it pointing at freed storage.
struct BoundCell {
  enum Area : uint8_t { LITERAL, STORE, DATABASE_CELL, DATABASE, ITEM_DEFAULT };
  Area area = LITERAL;
  // Database cells and item defaults: the database kind (0 user, 1 variable,
  // 2 system; a byte, so that a binding takes four words); also the type
  // below, and for ITEM_DEFAULT the item.
  int8_t database = -1;
  // The literal, or the variable address (common self variables made
  // absolute); for DATABASE and ITEM_DEFAULT the database kind.
  int32_t value = 0;
  int32_t type = 0;
  int32_t item = 0;
  // The cache: the cell and the generation it was found under (0: none yet).
  mutable int32_t* cell = nullptr;
  mutable uint64_t generation = 0;

  bool operator==(const BoundCell& other) const {
    return area == other.area && value == other.value && database == other.database && type == other.type &&
           item == other.item;
  }
};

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
  // Operands of the prepared forms and fast codes (the pre-compiler's),
  // bound by address, never by a pointer that a copy would share.
  SparseList<BoundCell> cells;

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
