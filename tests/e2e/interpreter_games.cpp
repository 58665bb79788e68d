// Writes the games of the interpreter's whole-program runs into the folder
// named by its argument: "calls" is the demo whose auto-start common event 1
// calls 2, which calls 3, which shows a "MessageBox:" text and runs the
// removed voice command; event 1 then waits for ever. "arithmetic" is the
// demo whose auto-start common event 1 (run once: it clears its own start
// condition) computes the sum 1..100 in a counted loop, a saturated product
// and the angle of (10, -1), and writes each to 1,250,000,000, an address
// that names nothing, so that the store reports address and value;
// "arithmetic_watch" is the same with a "ValWatch:" text, which keeps the
// pre-compiler off in a test play. "restart" is the demo whose auto-start
// common event 1 tries to copy a file from outside the game folder, calls
// "ending.common" (missing at first), copies "ending.source" to
// "ending.common" and restarts the program; in the second run the call
// finds the file, whose event creates the folder "SecondRun" and ends the
// game (175). "negative_cell" is the demo whose town holds the cell value
// -5 in layer 0 at (10, 8), just below the hero's start, and plain common
// events: the first drawn frame meets the cell. "many_pictures" is the demo
// whose auto-start common event 1 shows 20,000,000 text pictures at once
// and then waits for ever: under a limit on the memory the frames that
// draw them cannot get what they need (scripts/sweep-memory-limits).
// "saves_once" is the demo whose auto-start common event 1 (run once)
// saves to slot 1 and then waits for ever.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_save.h"
#include "builder/event_script_system.h"
#include "builder/event_script_variables.h"
#include "builder/map_writer.h"
#include "data/event_command_codes.h"
#include "demo_game.h"
#include "demo_town.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.string().c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

constexpr int32_t NORMAL = 2'000'000;
constexpr int32_t NOWHERE = 1'250'000'000;

// `count` numbered common events with nothing to run.
std::vector<CommonEvent> EmptyEvents(size_t count) {
  std::vector<CommonEvent> events(count);
  for (size_t i = 0; i < events.size(); ++i) {
    events[i].number = static_cast<int32_t>(i);
    events[i].name = "Event" + std::to_string(i);
    events[i].commands = EventScript().Build();
  }
  return events;
}

// Two common events, of which event 1 starts by itself while normal
// variable 0 is 0; the caller gives it its commands.
std::vector<CommonEvent> AutoStartingEvents() {
  std::vector<CommonEvent> events = EmptyEvents(2);
  events[1].trigger = COMMON_START_AUTO | (2 << 4);  // normal variable 0 = 0
  events[1].conditionVariable = NORMAL;
  return events;
}

std::vector<CommonEvent> CallsEvents() {
  std::vector<CommonEvent> events = EmptyEvents(4);
  events[1].trigger = COMMON_START_AUTO | (2 << 4);  // normal variable 0 = 0
  events[1].conditionVariable = NORMAL;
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

std::vector<CommonEvent> ArithmeticEvents(bool watch) {
  std::vector<CommonEvent> events = AutoStartingEvents();
  EventScript script;
  if (watch) script.DebugText("ValWatch:2000002");
  const int32_t set = VariableFlags(0, 0), add = VariableFlags(1, 0);
  SetVariable(script, NORMAL, 1, 0, set);
  script.LoopCount(100);
  SetVariable(script, NORMAL + 1, 1, 0, add);
  SetVariable(script, NORMAL + 2, NORMAL + 1, 0, add);
  script.LoopEnd();
  SetVariable(script, NOWHERE, NORMAL + 2, 0, set);
  SetVariable(script, NORMAL + 3, 100'000, 100'000, VariableFlags(0, 2));
  SetVariable(script, NOWHERE, NORMAL + 3, 0, set);
  SetVariable(script, NORMAL + 4, 10, -1, VariableFlags(9, 0));
  SetVariable(script, NOWHERE, NORMAL + 4, 0, set);
  events[1].commands = script.Build();
  return events;
}

std::vector<CommonEvent> RestartEvents() {
  std::vector<CommonEvent> events = AutoStartingEvents();
  EventScript script;
  SystemOperation(script, SYSTEM_COPY_FILE, "../x>>stolen.txt");
  script.CallByName("ending.common");
  SystemOperation(script, SYSTEM_COPY_FILE, "ending.source>>ending.common");
  SystemOperation(script, SYSTEM_RESTART);
  script.Loop().Wait(10).LoopEnd();
  events[1].commands = script.Build();
  return events;
}

// The event "ending.common" holds once copied.
std::vector<CommonEvent> EndingEvents() {
  CommonEvent ending;
  ending.name = "Ending";
  EventScript script;
  SystemOperation(script, SYSTEM_CREATE_FOLDER, "SecondRun");
  script.Command(CMD_END_VIZU);
  ending.commands = script.Build();
  return {ending};
}

std::vector<CommonEvent> ManyPicturesEvents() {
  std::vector<CommonEvent> events = AutoStartingEvents();
  EventScript script;
  // A number this large names a variable: the range's end is taken from one.
  SetVariable(script, NORMAL + 5, 20'000'000, 0, VariableFlags(0, 0, 0x4 | 0x8));
  PictureCommand show;
  show.display = PICTURE_DISPLAY_TEXT;
  show.number = 1;
  show.rangeEnd = NORMAL + 5;
  show.text = "many";
  AddPictureCommand(script, show);
  script.Loop().Wait(10).LoopEnd();
  events[1].commands = script.Build();
  return events;
}

std::vector<CommonEvent> SavesOnceEvents() {
  std::vector<CommonEvent> events = AutoStartingEvents();
  EventScript script;
  SetVariable(script, NORMAL, 1, 0, VariableFlags(0, 0));  // ends the start condition
  SaveLoad(script, SaveOperation::Save, 1);
  script.Loop().Wait(10).LoopEnd();
  events[1].commands = script.Build();
  return events;
}

bool WriteGame(const std::filesystem::path& game, const std::vector<CommonEvent>& events) {
  std::string error;
  if (!WriteDemoGame(game, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (!WriteFile(game / "Data" / COMMON_EVENTS_FILE_NAME, WriteCommonEventsFile(events, DataFileOptions{}))) {
    std::fprintf(stderr, "cannot write the common events\n");
    return false;
  }
  return true;
}

bool WriteNegativeCellGame(const std::filesystem::path& game) {
  std::vector<CommonEvent> events(1);
  events[0].name = "Event0";
  events[0].commands = EventScript().Build();
  if (!WriteGame(game, events)) return false;
  MapData town = DemoTownMap();
  town.layers[0][10][8] = -5;
  return WriteFile(game / "Data" / DEMO_TOWN_FILE, WriteMapFile(town, DataFileOptions{}));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  const bool written = WriteGame(folder / "calls", CallsEvents()) &&
                       WriteGame(folder / "arithmetic", ArithmeticEvents(false)) &&
                       WriteGame(folder / "arithmetic_watch", ArithmeticEvents(true)) &&
                       WriteGame(folder / "restart", RestartEvents()) && WriteNegativeCellGame(folder / "negative_cell") &&
                       WriteGame(folder / "many_pictures", ManyPicturesEvents()) &&
                       WriteGame(folder / "saves_once", SavesOnceEvents()) &&
                       WriteFile(folder / "restart" / "ending.source", WriteCommonImportFile(EndingEvents(), true));
  return written ? 0 : 1;
}
