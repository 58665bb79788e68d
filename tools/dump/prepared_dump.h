#pragma once
// What the common-event pre-compiler made of the command lists: per command
// its code (a fast code by name), its jump list and each bound operand by
// name ("variable 2000005", "common 3 slot 2", "variable db type 1 data 5
// item 2", "literal 7"), never an address in memory.
#include <functional>
#include <string>
#include <vector>

#include "data/archive/builtin_keys.h"
#include "data/event_command.h"
#include "dump/data_dump.h"

std::string DescribeBoundCell(const BoundCell& cell);
// One line: "code 210010 FAST_CALC jumps [1, 1, 0, ...] cells [variable 2000000, literal 3, ...]".
std::string DescribePreparedCommand(const EventCommand& command);
// Every command of the list with its line number, as the common-event dump
// numbers them.
std::string DescribePreparedCommands(const std::vector<EventCommand>& commands, const std::string& indent);
// Every loaded common event (g_commonEvents) with its prepared commands.
std::string DescribePreparedCommonEvents();

// Loads the game's databases and common events into the globals as start-up
// does, sizes a fresh variable store, runs `prepare` (the pre-compiler) and
// describes the prepared common events. The tool passes the interpreter's
// pre-compiler; the dumper itself stays below the interpreter.
DumpResult DumpPreparedGameFolder(const std::filesystem::path& gameFolder, const std::string& dataFolder,
                                  const archive::BuiltinKeys& keys, const std::function<void()>& prepare);
