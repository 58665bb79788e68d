/*
 * Reads and writes the stored form of an event command: counted arguments, the indent, counted
 * strings, then a flag and an optional route. Both Read overloads share one template, and Write
 * must keep the same field order. Reading leaves wideTexts, jumpSlots and cells untouched, and
 * after a failure the command may be partly filled.
 */
#include "data/event_command.h"

#include <algorithm>

#include "data/file_cursor.h"
#include "data/record_io.h"

void EventCommand::SetCode(int32_t newCode) {
  if (arguments.empty()) arguments.push_back(0);
  arguments[0] = newCode;
}

namespace {

// A template over the source, so that the data-file reader (a final class)
// makes direct, inlined reads: command lists are most of a common-event file.
template <typename Source>
bool ReadCommand(EventCommand& command, Source& source) {
  int8_t argumentCount = 0;
  // A stored count byte above 127 reads as negative and is refused. The room for 4 bytes per
  // argument is checked before the list is allocated.
  if (!ReadSignedByte(source, argumentCount) || argumentCount < 0 || !source.CanRead(argumentCount, 4)) return false;
  command.arguments.assign(static_cast<size_t>(argumentCount), 0);
  for (int32_t& argument : command.arguments)
    if (!source.Int32(argument)) return false;

  int8_t stringCount = 0;
  // A string takes at least 5 bytes: its 4-byte length and a terminator.
  if (!ReadSignedByte(source, command.indent) || !ReadSignedByte(source, stringCount) || stringCount < 0 ||
      !source.CanRead(stringCount, 5))
    return false;
  command.strings.assign(static_cast<size_t>(stringCount), std::string());
  for (std::string& text : command.strings)
    if (!ReadLengthText(source, text)) return false;

  int8_t routeFlag = 0;
  if (!ReadSignedByte(source, routeFlag)) return false;
  command.route.clear();
  // A flag of 0 or below means no route, and any positive one means exactly one.
  if (routeFlag >= 1) {
    command.route.emplace_back();
    if (!command.route.back().Read(source)) return false;
  }
  return true;
}

}  // namespace

bool EventCommand::Read() {
  FileCursorSource source(g_fileCursor);
  return ReadCommand(*this, source);
}

bool EventCommand::Read(RecordSource& source) { return ReadCommand(*this, source); }

void EventCommand::Write(RecordSink& sink) const {
  // The capped count is both written and used for the loop, so a reader finds the indent where it
  // expects it.
  const size_t argumentCount = std::min(arguments.size(), MAX_COMMAND_LIST_COUNT);
  sink.Byte(static_cast<uint8_t>(argumentCount));
  for (size_t i = 0; i < argumentCount; ++i) sink.Int32(arguments[i]);
  sink.Byte(static_cast<uint8_t>(indent));
  const size_t stringCount = std::min(strings.size(), MAX_COMMAND_LIST_COUNT);
  sink.Byte(static_cast<uint8_t>(stringCount));
  for (size_t i = 0; i < stringCount; ++i) sink.LengthText(strings[i]);
  sink.Byte(route.empty() ? 0 : 1);
  if (!route.empty()) route.front().Write(sink);
}
