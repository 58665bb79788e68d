// Fuzz target: the whole load of a save into the live game, as the load
// command makes it: the file is read and validated, then the live game is
// reset and every section (variables, system, map, player, pictures,
// variable database, replay) is read into the live objects, through the
// game's own wiring over a small built game titled "Fuzz". Whatever the
// bytes, the load ends in an outcome; a file the reader accepted must also
// apply, since a section that fails on the live objects after a clean read
// would leave the game half replaced. A peek of the same bytes refuses what
// the whole read refuses and writes what it writes.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "builder/database_writer.h"
#include "builder/game_writer.h"
#include "data/basic_settings.h"
#include "data/database_files.h"
#include "fuzz_support.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "save/save_manager.h"
#include "save/save_random.h"
#include "save/save_reader.h"
#include "save/save_snapshot.h"
#include "save/save_writer.h"
#include "shell/game_database_seam.h"
#include "shell/game_hosts.h"
#include "shell/game_interpreter_seam.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

constexpr const char* TITLE = "Fuzz";

// The game once: its data folder below the fuzz input folder, the game's
// wiring installed, its databases loaded.
std::filesystem::path PutGame() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path marker(fuzzing::PutInput(nullptr, 0, "game_marker"));
    const std::filesystem::path game = marker.parent_path();
    GameDescription description;
    description.settings.textSettings.assign(DEFAULT_TEXT_SETTING_COUNT, "");
    description.settings.textSettings[TEXT_TITLE] = TITLE;
    AddDatabaseType(description.variableDb, "t", {{"n", DB_KIND_NUMBER, 3}, {"s", DB_KIND_TEXT, 0}}, 2);
    AddDatabaseType(description.userDb, "u", {{"n", DB_KIND_NUMBER, 1}}, 1);
    AddDatabaseType(description.systemDb, "s", {{"n", DB_KIND_NUMBER, 1}}, 1);
    WriteGame(description, game);
    std::filesystem::create_directories(game / "Save");
    g_vizuFolder = game.string() + "/";
    g_dataFolder = (game / "Data").string() + "/";
    g_vizuSettings = description.settings;
    // The game runs on the kit, under the headless backend here.
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    std::atexit([] {
      RemoveGameHosts();
      platform::RemoveKit();
    });
    InstallDatabaseSeam(MakeGameDatabaseSeam());
    InstallGameInterpreter();
    InstallGameHosts();
    TheDatabaseSeam().LoadDatabases(false);
    TheDatabaseSeam().LinkDatabases();
    g_runState.sceneNumber = 0;  // reports are dropped
    return game;
  }();
  return folder;
}

class ZeroSource final : public SaveRandomSource {
 public:
  uint32_t Next() override { return 0; }
};

}  // namespace

// The font library loses a few bytes of its configuration when it first
// reads it; that is no fault of the load.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The game is set up before the first input, so that its one-time
// allocations are not taken for leaks of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PutGame();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::PutInput(data, size, "Save/SaveData01.sav");
  g_saveManager = Vizu_SaveManager();
  try {
    const bool loaded = g_saveManager.LoadSaveFile(1, true, false, "Save/SaveData");
    // Read again as the pure reader does: a file it takes must have loaded.
    std::vector<uint8_t> file(data, data + size);
    Vizu_SaveSnapshot scratch;
    const SaveReadOutcome whole = ReadSaveFile(file, TITLE, scratch).outcome;
    if (whole == SaveReadOutcome::Ok && !scratch.VariableDb().types.empty() && !loaded) __builtin_trap();
    // A peek steps over the sections it keeps as bytes: it must refuse
    // what the whole read refuses, and what it takes must write the same.
    std::vector<uint8_t> forPeek(data, data + size);
    Vizu_SaveSnapshot peeked;
    if (ReadSaveFile(forPeek, TITLE, peeked, SaveReadDepth::KeepSectionsAsBytes).outcome != whole) __builtin_trap();
    if (whole == SaveReadOutcome::Ok) {
      ZeroSource zero;
      if (BuildSaveFile(peeked, TITLE, zero) != BuildSaveFile(scratch, TITLE, zero)) __builtin_trap();
    }
  } catch (const fuzzing::ReaderStopped&) {
  }
  return 0;
}
