// A movie with a sound track opened with little memory left: whatever is
// left, the open is a movie (with its sound, or playing silent) or a refusal
// with its reason, never the end of the program, though the Vorbis library
// ends the program where a request of its own for memory fails. Each open
// runs with a budget on what the allocator gives, less each time, in a
// child process.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allocation_budget.h"
#include "platform/movie/movie_player.h"
#include "platform/sound/sound_mixer.h"
#include "platform/system/memory_refusal.h"
#include "platform/time/clock.h"
#include "signal_child.h"
#include "theora_fixture.h"

namespace platform {
namespace {

constexpr int kRate = 44100;
// Budgets from none to kMostBudget in steps of kStep: past the step where
// the picture opens, through those where its sound track is set up.
constexpr size_t kStep = 64 << 10;
constexpr size_t kMostBudget = size_t{3} << 20;

std::vector<uint8_t> MovieWithSound() {
  render_testing::MovieLayout layout;
  layout.width = 160, layout.height = 120;
  layout.frameColours.assign(10, 0x4080C0);
  layout.soundRate = kRate;
  layout.sound.resize(kRate);
  for (size_t i = 0; i < layout.sound.size(); ++i)
    layout.sound[i] = static_cast<float>(0.3 * std::sin(2 * 3.14159265358979 * 441.0 * static_cast<double>(i) / kRate));
  return render_testing::EncodeTheoraMovie(layout);
}

// In the child: the movie opened under each budget, played a little and let
// go of.
void OpenUnderEachBudget(const std::vector<uint8_t>& movie) {
  HandleRegistry handles;
  Renderer renderer{handles, 32, 32};
  VirtualClock clock;
  SoundMixer mixer{handles, kRate};
  MoviePlayer player{renderer, clock, mixer};
  std::vector<float> mix(2 * 1024);
  int refused = 0, silent = 0, sounding = 0;
  for (size_t budget = 0; budget <= kMostBudget; budget += kStep) {
    int handle = -1;
    bool within = false;
    {
      const render_testing::AllocationBudget bound(budget);
      within = RanWithinMemory([&] { handle = player.Open(movie); });
    }
    if (!within || handle <= 0) {
      ++refused;
      continue;
    }
    ++(player.HasSound(handle) ? sounding : silent);
    player.Play(handle, false);
    player.Update();
    mixer.Render(mix.data(), 1024);
    handles.Release(handle);
    player.Update();
  }
  RequireInChild(refused > 0, "the opens with the least memory are refused");
  RequireInChild(silent > 0, "some play silent, their sound track refused");
  RequireInChild(sounding > 0, "the opens with the most memory have their sound");
  _exit(0);
}

TEST(MovieSoundPastTheMemoryLimit, OpeningWithLittleMemoryLeftIsAMovieOrARefusalNeverAnEnd) {
  if (!render_testing::AllocationBudgetAvailable()) GTEST_SKIP() << "the sanitizers' allocator stands in the way";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<uint8_t> movie = MovieWithSound();
  EXPECT_EXIT(OpenUnderEachBudget(movie), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
