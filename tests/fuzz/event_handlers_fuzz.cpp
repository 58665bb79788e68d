// Fuzz target: event commands of the message, key-input, map, character,
// save, download and system-operation handlers, the variable operation plus,
// the sound, tone and transition commands, the picture and effect commands
// and the string and database commands with arbitrary operands, run by an
// interpreter over a small map with the default services (a download service
// that starts nothing; save services that touch no file; file operations in
// a folder of their own; recorded sounds and pictures). No operand may crash a handler, read past its
// command's lists or overflow.
//
// Input, repeated until it runs out: a byte choosing the code; a byte whose
// low four bits count the int arguments that follow (four bytes each, little
// end first); a byte whose low two bits count the strings, each a length
// byte (low five bits) and its bytes; a byte whose low three bits count the
// steps of an attached route (0: none), each a code byte and two int
// arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../interpreter/recording_picture_services.h"
#include "../interpreter/recording_sound_services.h"
#include "data/common_events_file.h"
#include "data/database.h"
#include "data/database_files.h"
#include "fuzz_support.h"
#include "interpreter/services/download_services.h"
#include "interpreter/services/save_services.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/game_folders.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t CODES[] = {101, 102, 123, 125, 126, 130, 201, 242, 270, 281,
                             260, 10001, 220, 221, 222,  // download, system, saves
                             124, 140, 151, 162,         // variable plus, sound, tone, transition
                             150, 290,                   // pictures and effects
                             122, 250, 251, 252};        // strings and databases
constexpr int32_t FRAMES = 6;

// The save commands reach no file: loads succeed without changing the game.
class NoFileSaveServices final : public SaveServices {
 public:
  void FlushPendingSaves() override {}
  bool SaveToSlot(int32_t, const std::string&) override { return true; }
  bool LoadSaveFile(int32_t, bool, bool, const std::string&) override { return true; }
  int32_t ReadSaveNumber(int32_t, int32_t id, const std::string&) override { return id; }
  std::string ReadSaveString(int32_t, int32_t, const std::string& text) override { return text; }
  void WriteSaveNumber(int32_t, int32_t, int32_t, const std::string&) override {}
  void WriteSaveString(int32_t, int32_t, const std::string&, const std::string&) override {}
  void StartLoadTransition(Vizu_Interpreter&) override {}
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Int() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
    return static_cast<int32_t>(value);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::vector<EventCommand> Decode(const uint8_t* data, size_t size) {
  Reader in(data, size);
  std::vector<EventCommand> list;
  while (in.More() && list.size() < 64) {
    EventCommand command;
    command.arguments = {CODES[in.Byte() % std::size(CODES)]};
    for (int n = in.Byte() & 15; n > 0; --n) command.arguments.push_back(in.Int());
    for (int n = in.Byte() & 3; n > 0; --n) {
      std::string text;
      for (int length = in.Byte() & 31; length > 0; --length) text += static_cast<char>(in.Byte());
      command.strings.push_back(text);
    }
    if (const int steps = in.Byte() & 7; steps > 0) {
      MoveRoute route;
      route.settings[ROUTE_OPTIONS] = static_cast<uint8_t>(steps);
      for (int i = 0; i < steps; ++i) route.commands.push_back({in.Byte(), {in.Int(), in.Int()}, ""});
      command.route.push_back(route);
    }
    list.push_back(command);
  }
  EventCommand end;
  end.arguments = {CMD_END};
  list.push_back(end);
  return list;
}

// Downloads are only looked at, never started; every other one finds the
// job busy.
class RefusingDownloadServices final : public DownloadServices {
 public:
  bool Start(DownloadRequest) override { return (++calls_ & 1) != 0; }

 private:
  uint32_t calls_ = 0;
};

// The picture commands reach recorded pictures: a show of two billion
// numbers is the picture manager's to refuse or not, not the handler's.
std::vector<interpreter_testing::PictureCall> g_pictureCalls;

void InstallRecordedPictures() {
  auto pictures = std::make_unique<interpreter_testing::RecordingPictureServices>();
  pictures->calls = &g_pictureCalls;
  for (int32_t number : {-3, 1, 2, 7, 100000}) {
    pictures->pictures.emplace_back();
    pictures->pictures.back().number = number;
  }
  InstallPictureServices(std::move(pictures));
}

void SetUpGame() {
  InstallRecordedPictures();
  fuzzing::PutInput(nullptr, 0, "event_handlers_marker");  // the silent surroundings
  InstallDownloadServices(std::make_unique<RefusingDownloadServices>());
  // The file operations of the system command work in a folder of their own.
  static char folder[] = "/tmp/vizu-event-handlers-XXXXXX";
  if (mkdtemp(folder)) {
    g_vizuFolder = std::string(folder) + "/";
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
  }
  g_systemDb.types.resize(24);
  for (size_t set = 0; set < 2; ++set) g_systemDb.types[14 + set].entries.resize(20);
  ResizeCommonEventVector(2);
  ResetVariables();
  // One small type in each database for the database commands.
  for (Vizu_Database* database : {&g_userDb, &g_variableDb}) {
    database->types.resize(2);
    database->typeDefs.resize(2);
    database->types[1].itemIds = {1000, 2000};
    database->types[1].entries.resize(3);
    database->types[1].FitEntriesToItems();
  }
  g_variableDbInitialCounts = {1, 3};
  g_tileSize = 16;
  g_screenWidth = 320;
  g_screenHeight = 240;
  g_screenScale = 1;
  g_frameMultiplier = 1;
  InstallSaveServices(std::make_unique<NoFileSaveServices>());
}

void SetUpMap() {
  ResetMap();
  ResetPlayer();
  g_map.mapId = 1;
  g_map.mapData.header.width = 8;
  g_map.mapData.header.height = 6;
  g_map.mapData.ResizeLayers();
  g_map.tileFlags.assign(48, 0);
  g_mapEvents.assign(2, Vizu_Event());
  g_mapEvents[0].id = 0;
  g_mapEvents[1].id = 3;
  ResetRunState();
  g_runState.sceneNumber = SCENE_GAME;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    SetUpGame();
    return true;
  }();
  (void)ready;
  SetUpMap();
  g_pictureCalls.clear();
  // The sound command's calls are recorded, not played.
  static interpreter_testing::RecordedSound sound;
  sound.calls.clear();
  {
    Vizu_Interpreter run;
    run.Reset(false);
    run.ownCommands = Decode(data, size);
    run.UseOwnCommands();
    run.eventId = 0;
    run.mapNumber = 1;
    run.line = 0;
    for (int frame = 0; frame < FRAMES && run.Running(); ++frame) {
      g_runState.commandCounter = 0;
      g_runState.transferPending = 0;
      g_stopFrame = 0;
      g_runState.transferBusy = 0;
      run.Update();
      // The windows close at once, so the run goes on to later commands.
      g_runState.messageText.clear();
      g_runState.choiceText.clear();
      run.waitWindow = false;
      run.waitKeyInput = false;
      run.waitFrames = 0;
    }
  }
  g_mapEvents.clear();
  return 0;
}
