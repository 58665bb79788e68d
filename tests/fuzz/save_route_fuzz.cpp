// Fuzz target: event commands and move routes in the save form, read
// through the save cursor as a save body holds them.
#include <vector>

#include "data/event_command.h"
#include "data/record_io.h"
#include "data/save_cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_saveCursor.StartReading(std::vector<uint8_t>(data, data + size));
  g_saveUtf8 = size > 0 && (data[0] & 1);
  SaveCursorSource source(g_saveCursor);
  EventCommand command;
  while (command.Read(source)) {
  }
  return 0;
}
