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

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "named_sound_scene.h"
#include "peak_memory.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"

namespace {

using bench_scene::NamedSoundScene;
using bench_scene::Seconds;

constexpr int kRate = 22050;
constexpr double kSeconds = 20.0;  // 3.5 MB of samples decoded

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
