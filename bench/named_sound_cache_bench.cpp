// Sound effects given by name, one file named by N spellings of its name
// ("se.wav", "./se.wav", "././se.wav", ...): the time and the peak memory of
// loading them all, each beside loading the file under one name in the same
// run. Goal: "x_one_time" and "x_one_memory" near 1 whatever N (a file is
// decoded once, whatever name reaches it), loose or packed (the second
// argument: the data folder packed into an archive, its file compressed).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "builder/database_writer.h"
#include "builder/sound_writer.h"
#include "data/archive/archive_preloads.h"
#include "data/database.h"
#include "peak_memory.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/files/game_files.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 22050;
constexpr double kSeconds = 20.0;  // 3.5 MB of samples decoded

// A game folder with one sound effect, the kit reading it, and the system
// database's sound types.
class NamedSoundScene {
 public:
  explicit NamedSoundScene(bool packed)
      : folder_(fs::temp_directory_path() / ("vizu_named_sound_bench_" + std::to_string(getpid()))),
        preloads_(kKeyText, kPadding) {
    fs::create_directories(folder_ / "Data");
    mallopt(M_MMAP_THRESHOLD, 1 << 17);  // freed samples go back to the system, unseen by the next measure
    const std::vector<uint8_t> wav = WriteWav16(SynthTone(ToneSpec{440.0, kSeconds}, kRate), kRate);
    if (packed) {
      builder::ArchiveWriter writer;
      writer.AddFile("se.wav", wav);
      builder::ArchiveWriteOptions options;
      options.keyText = kKeyText;
      options.paddingText = kPadding;
      std::string error;
      writer.WriteTo(folder_ / "Data.tesk", options, error);
    } else {
      std::ofstream(folder_ / "Data" / "se.wav", std::ios::binary)
          .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_);
    if (packed) platform::TheKit().files().SetArchiveReading(preloads_.Opener(), ".tesk", kKeyText, true);
    g_dataFolder = "Data/";
    g_seAndBgm = 3;
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    const std::vector<DbItemSpec> items = {{"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 0},
                                           {"Tempo", DB_KIND_NUMBER, 0}, {"Extra", DB_KIND_NUMBER, 0}};
    AddDatabaseType(g_systemDb, "Maps", items, 1);
    for (int32_t count : {30, 30, 30}) AddDatabaseType(g_systemDb, "Sounds", items, count);
    for (int32_t kind = 0; kind < 3; ++kind) g_runState.soundIdLimits[kind] = g_systemDb.GetDataCount(kind + 1) - 10;
  }
  ~NamedSoundScene() {
    ResetSoundManager();
    g_systemDb = Vizu_Database();
    g_dataFolder.clear();
    platform::RemoveKit();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // The file named under `names` spellings, from an empty cache; the
  // sounds stay loaded until the next call.
  static void NameIt(int names) {
    ResetSoundManager();
    g_soundManager.SizeTables();
    g_soundManager.preloaded = 1;
    g_runState.namedSoundRing = {0, 0, 0};
    std::string prefix;
    for (int i = 0; i < names; ++i) {
      g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 0, prefix + "se.wav");
      prefix += "./";
    }
  }

 private:
  static constexpr const char* kKeyText = "Bench Key";
  static constexpr const char* kPadding = "Bench-Pad";
  fs::path folder_;
  archive::ArchivePreloads preloads_;
};

template <class Work>
double Seconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NamedSoundUnderManyNames(benchmark::State& state) {
  const int names = static_cast<int>(state.range(0));
  NamedSoundScene scene(state.range(1) != 0);
  double oneTime = 0, manyTime = 0;
  int64_t oneMemory = 0, manyMemory = 0;
  for (auto _ : state) {
    ResetSoundManager();
    oneMemory = bench_memory::PeakGrowth([&] { oneTime = Seconds([] { NamedSoundScene::NameIt(1); }); });
    ResetSoundManager();
    manyMemory = bench_memory::PeakGrowth([&] { manyTime = Seconds([&] { NamedSoundScene::NameIt(names); }); });
  }
  state.counters["x_one_time"] = manyTime / std::max(oneTime, 1e-9);
  state.counters["x_one_memory"] =
      static_cast<double>(manyMemory) / static_cast<double>(std::max<int64_t>(oneMemory, 1));
  state.counters["one_MB"] = static_cast<double>(oneMemory) / (1 << 20);
  state.counters["many_MB"] = static_cast<double>(manyMemory) / (1 << 20);
}
BENCHMARK(BM_NamedSoundUnderManyNames)->Args({12, 0})->Args({12, 1})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
