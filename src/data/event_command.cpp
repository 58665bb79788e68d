#include "data/event_command.h"

#include <algorithm>

#include "data/file_cursor.h"
#include "data/record_io.h"

void EventCommand::SetCode(int32_t newCode) {
  if (arguments.empty()) arguments.push_back(0);
  arguments[0] = newCode;
}

bool EventCommand::Read() {
  FileCursorSource source(g_fileCursor);
  return Read(source);
}

bool EventCommand::Read(RecordSource& source) {
  int8_t argumentCount = 0;
  if (!source.SignedByte(argumentCount) || argumentCount < 0 || !source.CanRead(argumentCount, 4)) return false;
  arguments.assign(static_cast<size_t>(argumentCount), 0);
  for (int32_t& argument : arguments)
    if (!source.Int32(argument)) return false;

  int8_t stringCount = 0;
  if (!source.SignedByte(indent) || !source.SignedByte(stringCount) || stringCount < 0 ||
      !source.CanRead(stringCount, 5))
    return false;
  strings.assign(static_cast<size_t>(stringCount), std::string());
  for (std::string& text : strings)
    if (!source.LengthText(text)) return false;

  int8_t routeFlag = 0;
  if (!source.SignedByte(routeFlag)) return false;
  route.clear();
  if (routeFlag >= 1) {
    route.emplace_back();
    if (!route.back().Read(source)) return false;
  }
  return true;
}

void EventCommand::Write(RecordSink& sink) const {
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
