// The sound manager's frame step: a BGM and a BGS crossfading while 64
// sound-effect copies wait or play (half queued, half playing, tags mixed),
// with 1,000 sound effects loaded; and a frame in which the playing copies
// finish, so the loaded sounds they leave are looked up and released. The
// baseline is a plain loop over flat arrays making the same calls into the
// kit's mixer. The mixer's command queue is drained outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "builder/database_writer.h"
#include "data/database.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int kCopies = 64;
constexpr int kSeIds = 1000;
constexpr int kDrainEvery = 64;
constexpr int32_t kLongFade = 1000000000;

platform::SoundMixer& Mixer() { return platform::TheKit().mixer(); }

void DrainQueue() {
  float out[2];
  Mixer().Render(out, 1);
}

int ShortSound() { return Mixer().LoadFromSamples(std::vector<float>(64, 0.1f), 1, 22050); }

// The kit installed, the system database with the sound types, and a
// manager whose BGM and BGS crossfade for a very long fade.
class Scene {
 public:
  Scene() {
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    const std::vector<DbItemSpec> items = {{"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 0},
                                           {"Tempo", DB_KIND_NUMBER, 0}, {"Extra", DB_KIND_NUMBER, 0}};
    AddDatabaseType(g_systemDb, "Maps", items, 1);
    for (int32_t count : {30, 30, kSeIds + 10}) AddDatabaseType(g_systemDb, "Sounds", items, count);
    for (int32_t kind = 0; kind < 3; ++kind) g_runState.soundIdLimits[kind] = g_systemDb.GetDataCount(kind + 1) - 10;
    g_frameMultiplier = 1;
    ResetSoundManager();
    g_soundManager.SizeTables();
    g_soundManager.preloaded = 1;
    for (int32_t id : {1, 2}) {
      g_soundManager.handleById[SOUND_BGM][id] = ShortSound();
      g_soundManager.handleById[SOUND_BGS][id] = ShortSound();
    }
    LoadEffects();
    g_soundManager.Play(SOUND_BGM, 1, 0, 0, -1);
    g_soundManager.Play(SOUND_BGS, 1, 0, 0, -1);
    g_soundManager.Update();
    g_soundManager.Play(SOUND_BGM, 2, kLongFade, 0, -1);
    g_soundManager.Play(SOUND_BGS, 2, kLongFade, 0, -1);
  }
  ~Scene() {
    ResetSoundManager();
    g_systemDb = Vizu_Database();
    platform::RemoveKit();
  }
  static void LoadEffects() {
    for (int32_t id = 0; id < kSeIds; ++id)
      if (g_soundManager.handleById[SOUND_SE][id] == 0) g_soundManager.handleById[SOUND_SE][id] = ShortSound();
  }
  // 64 copies of effects spread over the ids: even ones with tag 0, odd ones
  // with tags 1 to 3; the first half waits `wait` frames, the second plays.
  static void QueueCopies(int32_t wait) {
    for (int i = 0; i < kCopies; ++i) {
      const int32_t id = (i * 997) % kSeIds;
      g_soundManager.Play(SOUND_SE, id, i < kCopies / 2 ? wait : 0, 0, i % 2 == 0 ? 0 : 1 + i % 3);
    }
  }
};

void BM_SoundUpdateCrossfadeAndQueue(benchmark::State& state) {
  Scene scene;
  Scene::QueueCopies(kLongFade);
  g_soundManager.Update();  // the second half starts playing
  int n = 0;
  for (auto _ : state) {
    g_soundManager.Update();
    if (++n % kDrainEvery == 0) {
      state.PauseTiming();
      DrainQueue();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_SoundUpdateCrossfadeAndQueue);

void BM_BaselineCrossfadeAndQueue(benchmark::State& state) {
  Scene scene;
  Scene::QueueCopies(kLongFade);
  g_soundManager.Update();
  const std::vector<int32_t> fading = {g_soundManager.prevBgmHandle, g_soundManager.bgmHandle,
                                       g_soundManager.prevBgsHandle, g_soundManager.bgsHandle};
  const std::vector<int32_t> copies = g_soundManager.seHandles;
  int n = 0, volume = 0;
  for (auto _ : state) {
    volume = (volume + 1) & 255;
    for (int32_t handle : fading) Mixer().SetVolume(handle, volume);
    int playing = 0;
    for (int32_t handle : copies) playing += Mixer().IsPlaying(handle);
    benchmark::DoNotOptimize(playing);
    if (++n % kDrainEvery == 0) {
      state.PauseTiming();
      DrainQueue();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_BaselineCrossfadeAndQueue);

// Every iteration: 64 copies queued and started, the mixer renders them to
// their end (untimed); the timed frame step finds them finished.
void BM_SoundUpdateCopiesFinish(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    Scene::LoadEffects();
    Scene::QueueCopies(0);
    g_soundManager.Update();
    std::vector<float> out(2 * 512);
    Mixer().Render(out.data(), 512);
    state.ResumeTiming();
    g_soundManager.Update();
  }
}
BENCHMARK(BM_SoundUpdateCopiesFinish);

void BM_BaselineCopiesFinish(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    Scene::LoadEffects();
    Scene::QueueCopies(0);
    g_soundManager.Update();
    std::vector<float> out(2 * 512);
    Mixer().Render(out.data(), 512);
    const std::vector<int32_t> copies = g_soundManager.seHandles, tags = g_soundManager.seTags;
    g_soundManager.seHandles.clear(), g_soundManager.seDelays.clear();
    g_soundManager.seTags.clear(), g_soundManager.seLoopItems.clear();
    state.ResumeTiming();
    for (size_t i = 0; i < copies.size(); ++i) {
      if (Mixer().IsPlaying(copies[i]) > 0) continue;
      Mixer().Stop(copies[i]);
      platform::TheKit().ReleaseHandle(copies[i]);
    }
    state.PauseTiming();
    for (size_t i = 0; i < copies.size(); ++i)
      if (tags[i] == 0) g_soundManager.handleById[SOUND_SE][(static_cast<int>(i) * 997) % kSeIds] = 0;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BaselineCopiesFinish);

}  // namespace
