// What a sound's load learns of its file, learned once a run, loose or
// packed (the data folder packed into an archive, compressed):
// - a sound effect refused for its decoding's work (8 channels of 255
//   streams in 10,000 links of a packet each) played by number every frame,
//   beside a good effect of a file as large played the same way. Reports
//   "x_good" (a frame's play of the refused effect after the first over
//   the good one's; goal: near 1), "x_good_unlearned" (the same, each play
//   with what was learned forgotten, as before anything was kept) and the
//   first play's time.
// - an MP3 whose info frame counts its frames (its open scans it through),
//   32 MiB long, played by name from a position every frame (each
//   play loads it afresh), beside a plain seek of the sound loaded once and
//   played from the position. Reports "x_seek" (a play after the first
//   over a plain seek; goal: the cost of a load, not of a scan, whatever
//   the length) and "x_seek_unlearned" (each play with what was learned
//   forgotten).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "chained_opus.h"
#include "mp3_file_writer.h"
#include "named_sound_scene.h"
#include "platform/kit.h"
#include "platform/sound/sound_mixer.h"
#include "data/data_paths.h"
#include "runtime/game_folders.h"
#include "sound/sound_kit.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/system_state.h"

namespace {

using bench_scene::NamedSoundScene;
using bench_scene::Seconds;

constexpr int kFrames = 100;
// Plays each measured where each decodes or scans the file again.
constexpr int kUnlearnedFrames = 3;
constexpr int kEffectEntry = 1;
constexpr int kFrameSamples = 735;  // a frame's mixing at 44.1 kHz

void MixAFrame() {
  std::vector<float> frame(2 * kFrameSamples);
  platform::TheKit().mixer().Render(frame.data(), kFrameSamples);
}

// The time of the first play and of each later one, in seconds.
struct PlayCost {
  double first = 0;
  double later = 0;
};

// The time of `play` the first time and of each of `frames` more.
template <class Play>
PlayCost PlaysOf(Play play, int frames) {
  PlayCost cost;
  cost.first = Seconds(play);
  cost.later = Seconds([&] {
                 for (int frame = 0; frame < frames; ++frame) play();
               }) /
               frames;
  ResetSoundManager();
  return cost;
}

// The effect `bytes` as entry kEffectEntry, played by number every frame;
// with `forget`, what the kit learned of it is forgotten before each play.
PlayCost EffectEveryFrame(bool packed, const std::string& name, const std::vector<uint8_t>& bytes, bool forget) {
  NamedSoundScene scene(packed, name, bytes);
  ResetSoundManager();
  g_soundManager.SizeTables();
  g_soundManager.preloaded = 1;
  g_systemDb.SetString(SOUND_SE + 1, kEffectEntry, 0, name);
  g_system.seMasterVolume = 100;  // else no effect is played
  g_dataPath = g_dataFolder;      // where entries given by number are found
  const auto play = [forget] {
    if (forget) platform::TheKit().mixer().ForgetLearned();
    g_soundManager.Play(SOUND_SE, kEffectEntry, 0, 0, 0);
    g_soundManager.Update();
    MixAFrame();
  };
  return PlaysOf(play, forget ? kUnlearnedFrames : kFrames);
}

void BM_RefusedEffectEveryFrame(benchmark::State& state) {
  const bool packed = state.range(0) != 0;
  const std::vector<uint8_t> refused = bench_opus::Chained(bench_opus::ManyStreamsLink(), 10'000);
  const double seconds = static_cast<double>(refused.size()) / (2 * 22050);
  const std::vector<uint8_t> good = WriteWav16(SynthTone(ToneSpec{440.0, seconds}, 22050), 22050);
  PlayCost bad, fine, unlearned;
  for (auto _ : state) {
    bad = EffectEveryFrame(packed, "se.ogg", refused, false);
    fine = EffectEveryFrame(packed, "se.wav", good, false);
    unlearned = EffectEveryFrame(packed, "se.ogg", refused, true);
  }
  state.counters["x_good"] = bad.later / std::max(fine.later, 1e-9);
  state.counters["x_good_unlearned"] = unlearned.later / std::max(fine.later, 1e-9);
  state.counters["refused_first_s"] = bad.first;
  state.counters["refused_us_a_frame"] = bad.later * 1e6;
  state.counters["good_us_a_frame"] = fine.later * 1e6;
  state.counters["KB"] = static_cast<double>(refused.size()) / 1024;
}
BENCHMARK(BM_RefusedEffectEveryFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The music "music.mp3" played by name from a position every frame (each
// play a load), with what was learned forgotten before each play when
// `forget`; or (`seek`) loaded once and played from the position.
PlayCost Mp3EveryFrame(bool packed, const std::vector<uint8_t>& mp3, bool forget, bool seek) {
  NamedSoundScene scene(packed, "music.mp3", mp3, true);
  ResetSoundManager();
  g_soundManager.SizeTables();
  g_soundManager.preloaded = 1;
  platform::SoundMixer& mixer = platform::TheKit().mixer();
  int handle = -1;
  if (seek) {
    sound_kit::SetOptionsForKind(SOUND_BGM);
    handle = sound_kit::Load(sound_kit::OpenFile("Data/music.mp3", SOUND_BGM));
    if (handle < 0) throw std::runtime_error("the MP3 could not be loaded: " + mixer.LastError());
  }
  const auto play = [&] {
    if (seek) {
      mixer.SetPositionMs(handle, 1000);
      mixer.Play(handle, platform::PlayMode::Loop, false);
      MixAFrame();
      return;
    }
    if (forget) mixer.ForgetLearned();
    NamedSoundScene::PlayFromAPosition("music.mp3", 1);
  };
  return PlaysOf(play, forget ? kUnlearnedFrames : kFrames);
}

// Ten seconds with an info frame that counts them, then the same stream
// without one again and again, to 32 MiB: one stream its open scans
// through.
const std::vector<uint8_t>& LongMp3() {
  static const std::vector<uint8_t> mp3 = [] {
    std::vector<uint8_t> bytes = testing_support::EncodeMp3(SynthTone(ToneSpec{440.0, 10.0}, 44100), 44100, 1);
    const std::vector<uint8_t> bare = testing_support::WithoutInfoFrame(bytes);
    if (bare.empty()) throw std::runtime_error("the MP3 could not be made");
    while (bytes.size() < (size_t{32} << 20)) bytes.insert(bytes.end(), bare.begin(), bare.end());
    return bytes;
  }();
  return mp3;
}

void BM_Mp3FromAPositionEveryFrame(benchmark::State& state) {
  const bool packed = state.range(0) != 0;
  const std::vector<uint8_t>& mp3 = LongMp3();
  PlayCost learned, unlearned, seek;
  for (auto _ : state) {
    seek = Mp3EveryFrame(packed, mp3, false, true);
    learned = Mp3EveryFrame(packed, mp3, false, false);
    unlearned = Mp3EveryFrame(packed, mp3, true, false);
  }
  state.counters["x_seek"] = learned.later / std::max(seek.later, 1e-9);
  state.counters["x_seek_unlearned"] = unlearned.later / std::max(seek.later, 1e-9);
  state.counters["first_ms"] = learned.first * 1000;
  state.counters["later_us_a_play"] = learned.later * 1e6;
  state.counters["seek_us_a_play"] = seek.later * 1e6;
  state.counters["unlearned_us_a_play"] = unlearned.later * 1e6;
  state.counters["MB"] = static_cast<double>(mp3.size()) / (1 << 20);
}
BENCHMARK(BM_Mp3FromAPositionEveryFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
