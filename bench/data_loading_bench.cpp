// Loading game data: a large scrambled map, a large common-event file and
// the three databases of a big game (UTF-8 or code-page texts) through the
// runtime's readers, beside reading the same files whole (the baseline
// measured in the same run), so the ratio shows what parsing, unscrambling
// and text conversion cost over the file read itself; and building the
// databases' name maps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "builder/bulk_content.h"
#include "builder/common_events_writer.h"
#include "builder/database_writer.h"
#include "builder/map_writer.h"
#include "data/common_events_file.h"
#include "data/data_paths.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/database_links.h"
#include "data/file_cursor.h"
#include "data/map_data.h"
#include "runtime/game_folders.h"

namespace {

EventCommand SampleCommand(int32_t i) {
  EventCommand command;
  command.arguments = {101 + i % 50, i, 2'000'000 + i, 0};
  command.indent = static_cast<int8_t>(i % 4);
  command.strings = {"メッセージ " + std::to_string(i)};
  return command;
}

std::vector<EventCommand> Commands(int32_t count) {
  std::vector<EventCommand> commands;
  for (int32_t i = 0; i < count; ++i) commands.push_back(SampleCommand(i));
  return commands;
}

// The benchmark's game data, written once into a temporary folder.
struct BenchData {
  std::filesystem::path folder;
  std::string mapPath;
  std::string commonPath;

  BenchData() {
    folder = std::filesystem::temp_directory_path() / "vizu_data_bench";
    std::filesystem::create_directories(folder / "BasicData");
    MapData map;
    map.header.width = 200;
    map.header.height = 200;
    map.ResizeLayers();
    for (int32_t x = 0; x < 200; ++x)
      for (int32_t y = 0; y < 200; ++y) map.layers[0][x][y] = (x * 7 + y) % 400;
    for (int32_t id = 0; id < 200; ++id) {
      MapEvent event;
      event.id = id;
      event.name = "event" + std::to_string(id);
      event.pages[0].commands = Commands(40);
      map.events.push_back(event);
    }
    mapPath = (folder / "Big.mps").string();
    WriteBytesToFile(mapPath, WriteMapFile(map, ScrambledWith(3, 5, 7)));

    std::vector<CommonEvent> events(500);
    for (CommonEvent& event : events) event.commands = Commands(60);
    commonPath = (folder / "BasicData/CommonEvent.dat").string();
    WriteBytesToFile(commonPath, WriteCommonEventsFile(events, ScrambledWith(9, 8, 7)));
    WriteBulkDatabases();
  }

  // The three databases of a big game, each with the types the runtime
  // reads by number (the four sound types) before the generated ones; once
  // with UTF-8 texts and once, below "cp932/", with texts in the Japanese
  // code page as older games store them.
  void WriteBulkDatabases() {
    DataFileOptions cp932;
    cp932.utf8 = false;
    for (const auto& [subfolder, options] : {std::pair{"", DataFileOptions{}}, std::pair{"cp932/", cp932}}) {
      std::mt19937 random(BulkContentShape{}.seed);
      for (const char* name : {SYSTEM_DB_NAME, USER_DB_NAME, VARIABLE_DB_NAME}) {
        Vizu_Database db;
        for (int32_t type = 0; type < 4; ++type) AddDatabaseType(db, "Sound", {{"File", DB_KIND_TEXT, 0}}, 1);
        AddBulkDatabaseTypes(db, BulkContentShape{}, random);
        const DatabaseFiles files = WriteDatabaseFiles(db, options);
        for (const auto& [extension, bytes] : {std::pair{DB_TYPE_DATA_EXTENSION, &files.dat},
                                               std::pair{DB_TYPE_DEF_EXTENSION, &files.project}}) {
          const std::string path = (folder / subfolder / (std::string(name) + extension)).string();
          if (subfolder[0] == '\0') databasePaths.push_back(path);
          WriteBytesToFile(path, *bytes);
        }
      }
    }
  }

  // The UTF-8 set's files.
  std::vector<std::string> databasePaths;
  ~BenchData() {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
};

// The data, with the data folder pointed at it (another benchmark of the
// program may have pointed it elsewhere).
BenchData& Data() {
  static BenchData data;
  g_dataPath = data.folder.string() + "/";
  g_dataFolder = data.folder.string() + "/";
  return data;
}

void BM_ReadMapFileBaseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadWholeFile(Data().mapPath));
  state.SetBytesProcessed(state.iterations() * g_fileCursor.Size());
}
BENCHMARK(BM_ReadMapFileBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    MapData map;
    if (!map.Load("Big.mps")) state.SkipWithError("the map did not load");
    benchmark::DoNotOptimize(map.events.data());
  }
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

void BM_ReadCommonEventFileBaseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadWholeFile(Data().commonPath));
  state.SetBytesProcessed(state.iterations() * g_fileCursor.Size());
}
BENCHMARK(BM_ReadCommonEventFileBaseline)->Unit(benchmark::kMillisecond);

void BM_LoadCommonEvents(benchmark::State& state) {
  Data();
  for (auto _ : state) {
    if (LoadCommonEvents("BasicData/CommonEvent.dat") != 1) state.SkipWithError("the common events did not load");
    benchmark::DoNotOptimize(g_commonEvents.data());
  }
}
BENCHMARK(BM_LoadCommonEvents)->Unit(benchmark::kMillisecond);

void BM_ReadDatabaseFilesBaseline(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& path : Data().databasePaths) {
      benchmark::DoNotOptimize(LoadWholeFile(path));
      bytes += g_fileCursor.Size();
    }
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadDatabaseFilesBaseline)->Unit(benchmark::kMillisecond);

// The databases a load replaces are let go outside the timing, as at a
// game's start there are none. Argument 1 loads the set with code-page texts.
void BM_LoadDatabases(benchmark::State& state) {
  const BenchData& data = Data();
  if (state.range(0) == 1) g_dataFolder = (data.folder / "cp932").string() + "/";
  for (auto _ : state) {
    LoadDatabases(false);
    benchmark::DoNotOptimize(g_userDb.types.data());
    state.PauseTiming();
    for (Vizu_Database* db : {&g_systemDb, &g_userDb, &g_variableDb}) *db = Vizu_Database();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadDatabases)->ArgName("cp932")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LinkDatabases(benchmark::State& state) {
  Data();
  LoadDatabases(false);
  for (auto _ : state) LinkDatabases();
}
BENCHMARK(BM_LinkDatabases)->Unit(benchmark::kMillisecond);

}  // namespace
