// Saving and peeking a large game state, each against the plain work of the
// same byte count in the same run:
// - capture plus write (SaveVizuToSlot) against a memcpy of the file's bytes
//   written the same way (temporary file, fsync, rename); goal under 2x;
// - a peek load (LoadSaveFile without apply) against reading the file;
//   goal under 2x (with the file pass alone beside it).
// The state: a 200 x 200 map with 500 events (each with a page of 20
// commands), the player, ten variable sets of 100,000 variables, 1,000
// string variables, 1,000 pictures, a variable database of 10 types of
// 1,000 entries with 20 items each; every section is written. Each
// benchmark reports "x_plain" and the file's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "data/data_scramble.h"
#include "data/database_files.h"
#include "interpreter/variable_store.h"
#include "interpreter/variable_store_saves.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"
#include "save/save_files.h"
#include "save/save_format.h"
#include "save/save_manager.h"
#include "save/save_random.h"
#include "save/save_sections.h"
#include "save/save_snapshot.h"
#include "save/save_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

constexpr int32_t kMapSide = 200;
constexpr int32_t kEvents = 500;
constexpr int32_t kCommandsPerPage = 20;

// A map event at (x, y) whose one page holds a short script, as a map file
// would give it.
MapEvent EventRecord(int32_t id) {
  MapEvent record;
  record.id = id;
  record.name = "event " + std::to_string(id);
  record.x = id % kMapSide;
  record.y = id / kMapSide;
  MapEventPage& page = record.pages.front();
  page.graphicFileName = "people.png";
  for (int32_t line = 0; line < kCommandsPerPage; ++line) {
    EventCommand command;
    command.arguments = {101 + line % 5, line, id, 7};
    command.strings = {"a line of the script"};
    page.commands.push_back(std::move(command));
  }
  page.commandCount = kCommandsPerPage;
  return record;
}

void BuildLargeMap() {
  ResetMap();
  ResetPlayer();
  g_map.mapId = 1;
  g_map.mapData.header.width = g_map.mapData.header.height = kMapSide;
  for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
    auto& cells = g_map.mapData.layers[static_cast<size_t>(layer)];
    cells.assign(kMapSide, std::vector<int32_t>(kMapSide, EMPTY_MAP_CELL));
    for (int32_t x = 0; x < kMapSide; ++x)
      for (int32_t y = 0; y < kMapSide; ++y)
        if ((x * 31 + y * 17 + layer) % 3 == 0) cells[static_cast<size_t>(x)][static_cast<size_t>(y)] = (x + y) % 64;
  }
  g_map.tileFlags.assign(FIRST_CHIP_TILE_ID + 64, 0);
  g_map.tileFlagsAtSetup = g_map.tileFlags;
  g_map.events.reserve(kEvents);
  for (int32_t id = 0; id < kEvents; ++id) {
    MapEvent record = EventRecord(id);
    g_map.mapData.events.push_back(record);
    g_map.events.emplace_back(g_map.mapId, std::move(record));
  }
  g_player.x = g_player.y = 20;
  g_player.SetGraphicName("hero.png");
  g_player.GatherFollowers();
}

// A game folder with a large state; removed with the object.
class LargeGame {
 public:
  LargeGame() : folder_(std::filesystem::temp_directory_path() / ("vizu-save-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_ / "Data" / "BasicData");
    g_vizuFolder = folder_.string() + "/";
    g_dataFolder = g_vizuFolder + "Data/";
    g_vizuSettings.textSettings.assign(DEFAULT_TEXT_SETTING_COUNT, "");
    g_vizuSettings.textSettings[TEXT_TITLE] = "Bench";
    Vizu_Database db;
    std::vector<DbItemSpec> items;
    for (int item = 0; item < 20; ++item)
      items.push_back({"i" + std::to_string(item), item % 4 ? DB_KIND_NUMBER : DB_KIND_TEXT, item});
    for (int type = 0; type < 10; ++type) AddDatabaseType(db, "T" + std::to_string(type), items, 1000);
    const DatabaseFiles files = WriteDatabaseFiles(db, {});
    WriteFileReplacing(folder_ / "Data/BasicData/CDataBase.dat", std::string(files.dat.begin(), files.dat.end()));
    WriteFileReplacing(folder_ / "Data/BasicData/CDataBase.project",
                       std::string(files.project.begin(), files.project.end()));
    g_variableDb = Vizu_Database();
    g_variableDb.Load(VARIABLE_DB_NAME);
    g_variableDbFileVersion = g_dbVersion;
    RecordVariableDbInitialLayout();
    for (auto& type : g_variableDb.types)
      for (auto& entry : type.entries) entry.stringValues.Set(0, "a text of a cell");

    g_systemDb.types.resize(24);
    for (int set = 0; set < 10; ++set) g_systemDb.types[14 + static_cast<size_t>(set)].entries.resize(100000);
    ResetVariables();
    for (auto& set : g_variables.variableSets)
      for (size_t i = 0; i < set.size(); ++i) set[i] = static_cast<int32_t>(i * 7);
    g_variables.stringVariables.assign(1000, "a string variable of some length");
    BuildLargeMap();
    g_pictureList.pictures.assign(1000, Vizu_Picture{});
    for (size_t i = 0; i < g_pictureList.pictures.size(); ++i)
      g_pictureList.pictures[i].number = static_cast<int32_t>(i);

    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    AddOwnedSectionCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
    ResetSaveManager();
  }
  ~LargeGame() {
    InstallSaveSectionCalls({});
    ResetSaveManager();
    g_pictureList = Vizu_PictureList();
    ResetMap();
    ResetPlayer();
    ResetDatabases();
    ResetVariables();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  std::string SavePath() const { return Vizu_SaveManager::MakeSavePath(1, "Save/SaveData"); }
  std::filesystem::path PlainPath() const { return folder_ / "Save" / "plain.bin"; }

 private:
  std::filesystem::path folder_;
};

// The large game is built once for the whole run: the library calls each
// benchmark function several times, and rebuilding the state each time
// would swamp a profile of the save work. Removed at exit.
LargeGame& TheLargeGame() {
  static LargeGame game;
  return game;
}

void BM_CaptureAndWrite(benchmark::State& state) {
  LargeGame& game = TheLargeGame();
  SaveVizuToSlot(1, "Save/SaveData");
  const std::vector<uint8_t> file = *ReadSaveFileBytes(game.SavePath());
  std::vector<uint8_t> copy(file.size());
  Clock::duration saveTime{}, plainTime{};
  for (auto _ : state) {
    const auto saveStart = Clock::now();
    SaveVizuToSlot(1, "Save/SaveData");
    const auto plainStart = Clock::now();
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::ClobberMemory();
    WriteFileReplacing(game.PlainPath(), std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()));
    const auto end = Clock::now();
    saveTime += plainStart - saveStart;
    plainTime += end - plainStart;
  }
  state.counters["bytes"] = static_cast<double>(file.size());
  state.counters["x_plain"] = Seconds(saveTime) / Seconds(plainTime);
}

// Besides the goal's ratio, "x_plain_file_pass" gives the part of a peek
// that every peek pays whatever it builds: the file read with its body
// unscrambled on the way, against the same plain read.
void BM_PeekLoad(benchmark::State& state) {
  LargeGame& game = TheLargeGame();
  SaveVizuToSlot(1, "Save/SaveData");
  Clock::duration peekTime{}, plainTime{}, filePassTime{};
  for (auto _ : state) {
    ResetSaveManager();
    const auto peekStart = Clock::now();
    benchmark::DoNotOptimize(g_saveManager.LoadSaveFile(1, false, false, "Save/SaveData"));
    const auto plainStart = Clock::now();
    benchmark::DoNotOptimize(ReadSaveFileBytes(game.SavePath()));
    const auto filePassStart = Clock::now();
    benchmark::DoNotOptimize(ReadSaveFileUnscrambled(game.SavePath()));
    const auto end = Clock::now();
    peekTime += plainStart - peekStart;
    plainTime += filePassStart - plainStart;
    filePassTime += end - filePassStart;
  }
  state.counters["bytes"] = static_cast<double>(ReadSaveFileBytes(game.SavePath())->size());
  state.counters["x_plain"] = Seconds(peekTime) / Seconds(plainTime);
  state.counters["x_plain_file_pass"] = Seconds(filePassTime) / Seconds(plainTime);
}

// Where a save's time goes, step by step (milliseconds per save): the
// capture, the building of the file (both passes of the body, the check
// byte and the scramble), the scramble alone (timed again on the built
// file), and the replacing write with its fsync. For finding the next
// thing to speed up; it has no goal of its own.
void BM_SaveSteps(benchmark::State& state) {
  LargeGame& game = TheLargeGame();
  ResetSaveManager();
  const std::string path = game.SavePath();
  Vizu_SaveSnapshot& snapshot = g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(path)];
  const std::string title = g_vizuSettings.Text(TEXT_TITLE);
  const uint8_t seeds[3] = {0x5A, 0x0C, 0xE1};
  Clock::duration capture{}, build{}, scramble{}, write{};
  for (auto _ : state) {
    const auto start = Clock::now();
    snapshot.CaptureLiveState();
    const auto captured = Clock::now();
    std::vector<uint8_t> file = BuildSaveFile(snapshot, title, SaveRandomForNextSave());
    const auto built = Clock::now();
    ApplyDataScramble(file, SAVE_HEADER_SIZE, static_cast<int64_t>(file.size()), seeds, CHECK_NONE, 0, {});
    const auto scrambled = Clock::now();
    WriteSaveFileBytes(path, file);
    const auto end = Clock::now();
    capture += captured - start;
    build += built - captured;
    scramble += scrambled - built;
    write += end - scrambled;
  }
  const double saves = static_cast<double>(state.iterations());
  state.counters["capture_ms"] = Seconds(capture) * 1000 / saves;
  state.counters["build_ms"] = Seconds(build) * 1000 / saves;
  state.counters["scramble_ms"] = Seconds(scramble) * 1000 / saves;
  state.counters["write_ms"] = Seconds(write) * 1000 / saves;
}

BENCHMARK(BM_CaptureAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeekLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSteps)->Unit(benchmark::kMillisecond);

}  // namespace
