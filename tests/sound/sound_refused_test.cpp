// A sound file the kit refused for what it holds, played again and again
// (by number, or by name from a position, which loads afresh), is refused
// by a look-up: opened and decoded once, logged once, until the file
// changes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/sound/decoder.h"
#include "platform/sound/sound_mixer.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "runtime/text_conversion.h"
#include "sound/sound_entries.h"
#include "sound/sound_kit.h"
#include "sound_manager_fixture.h"
#include "state/run_state.h"

namespace sound_testing {
namespace {

constexpr int kPlays = 60;
constexpr const char* kReason = "not a sound file the kit can play";

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class SoundRefusedTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    PutSound("bad.wav", Junk(3000));
    Entry(SOUND_SE, 1, "bad.wav");
    g_errorLogText.clear();
  }
  static std::vector<uint8_t> Junk(size_t size) { return std::vector<uint8_t>(size, 'x'); }
  int Logged() const { return CountOf(g_errorLogText, kReason); }
  // A play of the effect as a game makes it every frame: by number, or by
  // name from a position.
  void PlayEffect(bool byName) {
    if (byName) {
      const int32_t slot = g_soundManager.PlayNamed(SOUND_SE, 0, 0, 100, 100, 20, "bad.wav");
      if (slot >= 0) g_soundManager.Play(SOUND_SE, slot, 0, 0, 0);
    } else {
      g_soundManager.Play(SOUND_SE, 1, 0, 0, 0);
    }
    g_soundManager.Update();
  }
};

TEST_F(SoundRefusedTest, ARefusedEffectPlayedEveryFrameIsOpenedDecodedAndLoggedOnce) {
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name from a position" : "by number");
    Mixer().ForgetLearned();
    g_errorLogText.clear();
    const int64_t opened = sound_kit::FilesRead(), decoded = platform::DecodersOpened();
    for (int play = 0; play < kPlays; ++play) PlayEffect(byName);
    EXPECT_EQ(sound_kit::FilesRead() - opened, 1) << "opened again";
    EXPECT_EQ(platform::DecodersOpened() - decoded, 1) << "decoded again";
    EXPECT_EQ(Logged(), 1) << g_errorLogText;
    EXPECT_EQ(Mixer().SoundCount(), 0u);
    EXPECT_EQ(Reports(), 0);
  }
}

// Written again, in place or under its name, the file is looked at again:
// refused again (and logged again) while it holds no sound, played once it
// does.
TEST_F(SoundRefusedTest, AFileWrittenAgainIsLookedAtAgain) {
  const std::filesystem::path file = folder_ + "Data/bad.wav";
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name from a position" : "by number");
    PutSound("bad.wav", Junk(3000));
    Mixer().ForgetLearned();
    g_errorLogText.clear();
    PlayEffect(byName);
    PlayEffect(byName);
    ASSERT_EQ(Logged(), 1);
    // In place, as long, a second later.
    {
      std::ofstream(file, std::ios::binary | std::ios::in) << 'y';
    }
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    const int64_t decoded = platform::DecodersOpened();
    PlayEffect(byName);
    PlayEffect(byName);
    EXPECT_EQ(platform::DecodersOpened() - decoded, 1);
    EXPECT_EQ(Logged(), 2) << "refused again, said again";
    // Another file under its name, now a sound.
    PutSound("bad.new", ToneWav(440.0, 0.5));
    std::filesystem::rename(folder_ + "Data/bad.new", file);
    PlayEffect(byName);
    EXPECT_GE(Mixer().SoundCount(), 1u) << "the new file does not play";
    EXPECT_EQ(Logged(), 2);
    EXPECT_EQ(Reports(), 0);
    g_soundManager.ReleaseSounds(true);
  }
}

}  // namespace
}  // namespace sound_testing
