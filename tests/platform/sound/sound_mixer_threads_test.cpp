// The mixer with a real audio thread: the game thread loads, plays, changes
// and releases sounds while another thread renders without pause. Run under
// the sanitizer build this catches races that free or reuse memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "mixer_test_support.h"
#include "platform/sound/sound_mixer.h"

namespace platform {
namespace {

TEST(SoundMixerThreads, GameThreadOperationsWhileTheAudioThreadRenders) {
  HandleRegistry handles;
  SoundMixer mixer(handles, 48000);
  std::atomic<bool> running{true};
  std::atomic<long> blocks{0};
  // A sample out of range is counted on the audio thread and reported here;
  // the thread keeps rendering, so the game thread never waits on a thread
  // that has stopped.
  std::atomic<long> samplesOutOfRange{0};
  std::thread audio([&] {
    std::vector<float> out(2 * 256);
    while (running.load()) {
      mixer.Render(out.data(), 256);
      for (float v : out) {
        if (!(v >= -1.0f && v <= 1.0f)) samplesOutOfRange.fetch_add(1);
      }
      blocks.fetch_add(1);
    }
  });

  uint32_t seed = 1;
  auto next = [&seed](int below) { return static_cast<int>((seed = seed * 1664525u + 1013904223u) >> 8) % below; };
  std::vector<int> sounds;
  for (int step = 0; step < 3000; ++step) {
    switch (next(8)) {
      case 0:
        sounds.push_back(mixer.LoadFromSamples(std::vector<float>(2000 + next(4000), 0.1f), 1, 22050 + next(30000)));
        break;
      case 1:
        if (!sounds.empty()) sounds.push_back(mixer.Duplicate(sounds[next(static_cast<int>(sounds.size()))]));
        break;
      case 2:
        if (!sounds.empty()) {
          const int index = next(static_cast<int>(sounds.size()));
          handles.Release(sounds[index]);
          sounds.erase(sounds.begin() + index);
        }
        break;
      case 3:
        if (next(50) == 0) {
          mixer.ReleaseAll();
          sounds.clear();
        }
        break;
      default:
        if (sounds.empty()) break;
        const int sound = sounds[next(static_cast<int>(sounds.size()))];
        const PlayMode mode = next(2) ? PlayMode::Loop : PlayMode::Once;
        mixer.Play(sound, mode, next(2) == 0);
        // A short sound played once may already have ended on the free-running
        // audio thread; a looping one plays until it is stopped.
        if (mode == PlayMode::Loop) {
          EXPECT_EQ(mixer.IsPlaying(sound), 1);
        }
        mixer.SetVolume(sound, next(256));
        mixer.SetFrequency(sound, next(3) == 0 ? -1 : 8000 + next(80000));
        mixer.SetLoopStartFrames(sound, next(1000));
        if (next(4) == 0) mixer.Stop(sound);
        mixer.CurrentTimeMs(sound);
        break;
    }
  }
  // Let the audio thread catch up with everything, then stop it; a thread
  // that stopped rendering fails the test within seconds instead of hanging it.
  const long seen = blocks.load();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (blocks.load() < seen + 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GE(blocks.load(), seen + 3) << "the audio thread stopped rendering";
  running = false;
  audio.join();
  EXPECT_EQ(samplesOutOfRange.load(), 0);
  mixer.ReleaseAll();
  EXPECT_EQ(handles.LiveCount(), 0u);
}

}  // namespace
}  // namespace platform
