// Writes the games of the interpreter's whole-program runs into the folder
// named by its argument: "calls" is the demo whose auto-start common event 1
// calls 2, which calls 3, which shows a "MessageBox:" text and runs the
// removed voice command; event 1 then waits for ever.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "data/event_command_codes.h"
#include "demo_game.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.string().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::vector<CommonEvent> CallsEvents() {
  std::vector<CommonEvent> events(4);
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].number = static_cast<int32_t>(i);
    events[i].name = "Event" + std::to_string(i);
    events[i].commands = EventScript().Build();
  }
  events[1].trigger = COMMON_START_AUTO | (2 << 4);  // normal variable 0 = 0
  events[1].conditionVariable = 2'000'000;
  events[1].commands = EventScript()
                           .Command(CMD_NO_OPERATION)
                           .Command(CMD_NO_OPERATION)
                           .Call(500'002)
                           .Loop()
                           .Wait(10)
                           .LoopEnd()
                           .Build();
  events[2].commands = EventScript()
                           .Command(CMD_NO_OPERATION)
                           .Command(CMD_NO_OPERATION)
                           .Command(CMD_NO_OPERATION)
                           .Command(CMD_NO_OPERATION)
                           .Call(500'003)
                           .Build();
  events[3].commands = EventScript().DebugText("MessageBox:Hello from event 3").Command(CMD_VOICE).Build();
  return events;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path game = std::filesystem::path(argv[1]) / "calls";
  std::string error;
  if (!WriteDemoGame(game, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!WriteFile(game / "Data" / COMMON_EVENTS_FILE_NAME, WriteCommonEventsFile(CallsEvents(), DataFileOptions{}))) {
    std::fprintf(stderr, "cannot write the common events\n");
    return 1;
  }
  return 0;
}
