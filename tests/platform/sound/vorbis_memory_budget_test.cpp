// A sound file of Ogg Vorbis loaded to be played from its file with little
// memory left: whatever is left, the load is a sound or a refusal with its
// reason, never the end of the program, though the Vorbis library ends the
// program where a request of its own for memory fails. Each load runs with a
// budget on what the allocator gives, less each time, in a child process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "allocation_budget.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/vorbis_decode_room.h"
#include "platform/system/memory_refusal.h"
#include "signal_child.h"
#include "vorbis_tones.h"

namespace platform {
namespace {

constexpr int kRate = 44100;
constexpr size_t kStep = 64 << 10;
constexpr size_t kMostBudget = size_t{3} << 20;

// In the child: the sound loaded under each budget, played a little and let go of.
void LoadUnderEachBudget(const std::vector<uint8_t>& file) {
  HandleRegistry handles;
  SoundMixer mixer{handles, kRate};
  mixer.SetLoadOptions(SoundStorage::Streamed, true);
  std::vector<float> mix(2 * 1024);
  int refusedForRoom = 0, loaded = 0;
  for (size_t budget = 0; budget <= kMostBudget; budget += kStep) {
    int handle = -1;
    {
      const render_testing::AllocationBudget bound(budget);
      static_cast<void>(RanWithinMemory([&] { handle = mixer.LoadFromMemory(file.data(), file.size()); }));
    }
    if (handle <= 0) {
      refusedForRoom += mixer.LastError() == kNoRoomToDecodeVorbis;
      continue;
    }
    ++loaded;
    mixer.Play(handle, PlayMode::Once, true);
    mixer.Render(mix.data(), 1024);
    handles.Release(handle);
  }
  RequireInChild(refusedForRoom > 0, "some loads are refused for the library's memory");
  RequireInChild(loaded > 0, "the loads with the most memory are sounds");
  _exit(0);
}

TEST(VorbisSoundPastTheMemoryLimit, LoadingWithLittleMemoryLeftIsASoundOrARefusalNeverAnEnd) {
  if (!render_testing::AllocationBudgetAvailable()) GTEST_SKIP() << "the sanitizers' allocator stands in the way";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<uint8_t> file = testing::VorbisToneStream(testing::ToneLink{440.0, kRate}, 2, kRate);
  EXPECT_EXIT(LoadUnderEachBudget(file), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
