// Sounds given by name, loose or packed (the data folder packed into an
// archive, its file compressed), each beside the same work in the same run:
// - one sound effect named by N spellings of its name ("se.wav",
//   "./se.wav", "././se.wav", ...): the time and the peak memory of loading
//   them all, beside loading the file under one name. Goal: "x_one_time"
//   and "x_one_memory" near 1 whatever N (a file is decoded once, whatever
//   name reaches it).
// - a music played by name from a position again and again, as a game may
//   every frame (each play loads its file afresh): the time and the peak
//   memory of the plays after the first packed, beside the same plays of
//   the loose file. Goal: "x_loose_time" near 1 and "x_loose_memory" near 1
//   whatever the music's size (the archive decodes it once, at the first
//   play, and each later play reads what that decode kept), the argument
//   its size in MiB.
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

// A game folder with one sound file `name`, the kit reading it, and the
// system database's sound types. Packed, the archive's files are
// compressed, with `huffman` also Huffman-coded.
class NamedSoundScene {
 public:
  NamedSoundScene(bool packed, const std::string& name, const std::vector<uint8_t>& bytes, bool huffman = false)
      : folder_(fs::temp_directory_path() / ("vizu_named_sound_bench_" + std::to_string(getpid()))),
        preloads_(kKeyText, kPadding) {
    fs::create_directories(folder_ / "Data");
    mallopt(M_MMAP_THRESHOLD, 1 << 17);  // freed samples go back to the system, unseen by the next measure
    if (packed) {
      builder::ArchiveWriter writer;
      writer.AddFile(name, bytes);
      builder::ArchiveWriteOptions options;
      options.keyText = kKeyText;
      options.paddingText = kPadding;
      options.huffman = huffman;
      std::string error;
      writer.WriteTo(folder_ / "Data.tesk", options, error);
    } else {
      std::ofstream(folder_ / "Data" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
  // The music `name` played by name from a position `plays` times, a
  // frame's mixing after each.
  static void PlayFromAPosition(const std::string& name, int plays) {
    std::vector<float> frame(2 * 800);
    for (int i = 0; i < plays; ++i) {
      const int32_t slot = g_soundManager.PlayNamed(SOUND_BGM, 0, 0, 100, 100, 1000, name);
      if (slot >= 0) g_soundManager.Play(SOUND_BGM, slot, 0, 1000, -1);
      g_soundManager.Update();
      platform::TheKit().mixer().Render(frame.data(), 800);
    }
  }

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
  NamedSoundScene scene(state.range(1) != 0, "se.wav",
                        WriteWav16(SynthTone(ToneSpec{440.0, kSeconds}, kRate), kRate));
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

namespace {

constexpr int kPlays = 40;

// The plays of a music of `bytes` as "music.wav", loose or packed (LZ and
// Huffman, as a game packed to be small): the time of the first, and the
// time and the peak memory of those after it.
struct PlaysCost {
  double first = 0;
  double seconds = 0;
  int64_t memory = 0;
};
PlaysCost PlayMusic(bool packed, const std::vector<uint8_t>& bytes) {
  NamedSoundScene scene(packed, "music.wav", bytes, true);
  ResetSoundManager();
  g_soundManager.SizeTables();
  g_soundManager.preloaded = 1;
  PlaysCost cost;
  cost.first = Seconds([] { NamedSoundScene::PlayFromAPosition("music.wav", 1); });
  cost.memory = bench_memory::PeakGrowth(
      [&] { cost.seconds = Seconds([] { NamedSoundScene::PlayFromAPosition("music.wav", kPlays); }); });
  ResetSoundManager();
  return cost;
}

void BM_NamedMusicPlayedFromAPosition(benchmark::State& state) {
  const auto seconds = static_cast<double>(state.range(0) << 20) / (2 * kRate);
  const std::vector<uint8_t> wav = WriteWav16(SynthTone(ToneSpec{440.0, seconds}, kRate), kRate);
  PlaysCost loose, packed;
  for (auto _ : state) {
    loose = PlayMusic(false, wav);
    packed = PlayMusic(true, wav);
  }
  state.counters["x_loose_time"] = packed.seconds / std::max(loose.seconds, 1e-9);
  state.counters["x_loose_memory"] =
      static_cast<double>(packed.memory) / static_cast<double>(std::max<int64_t>(loose.memory, 1));
  state.counters["loose_ms_a_play"] = loose.seconds * 1000 / kPlays;
  state.counters["packed_ms_a_play"] = packed.seconds * 1000 / kPlays;
  state.counters["loose_first_ms"] = loose.first * 1000;
  state.counters["packed_first_ms"] = packed.first * 1000;
  state.counters["loose_MB"] = static_cast<double>(loose.memory) / (1 << 20);
  state.counters["packed_MB"] = static_cast<double>(packed.memory) / (1 << 20);
}
BENCHMARK(BM_NamedMusicPlayedFromAPosition)->Arg(3)->Arg(64)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
