// A whole headless run whose frame step drives the sound manager at fixed
// frames, with the sound captured to a WAV file and checked by
// sound_capture_check.py (Goertzel power per 1/60 s window): the loop of a
// BGM, a crossfade, a fade to silence, a delayed sound effect and a stop
// request by tag.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "builder/game_writer.h"
#include "builder/sound_writer.h"
#include "game_run_fixture.h"
#include "shell/game_database_seam.h"
#include "state/database_seam.h"
#include "shell/frame_steps.h"
#include "sound/sound_manager.h"

namespace game_testing {
namespace {

constexpr int kRate = 22050;

// The sound step: the manager's calls at fixed updates, each noted with the
// capture frame it was made at, then the manager's frame step.
class ScriptedSound final : public FrameSteps {
 public:
  explicit ScriptedSound(platform::HeadlessAudio& audio) : audio_(audio) {}
  void SoundUpdate() override {
    ++update_;
    auto at = [this](int update, const char* mark) {
      if (update_ != update) return false;
      marks_[mark] = audio_.FramesPulled();
      return true;
    };
    if (at(10, "a_play")) g_soundManager.Play(SOUND_BGM, 0, 0, 0, -1);
    if (at(250, "crossfade")) g_soundManager.Play(SOUND_BGM, 1, 30, 0, -1);
    if (at(320, "stop")) g_soundManager.Play(SOUND_BGM, -1, 60, 0, -1);
    if (at(420, "se_delay")) g_soundManager.Play(SOUND_SE, 0, 10, 0, 0);
    if (at(480, "tag_copy")) g_soundManager.Play(SOUND_SE, 1, 0, 0, 3);
    if (at(490, "tag_stop")) g_soundManager.Play(SOUND_SE, -1, 10, 0, 3);
    g_soundManager.Update();
  }
  const std::map<std::string, int64_t>& marks() const { return marks_; }

 private:
  platform::HeadlessAudio& audio_;
  int update_ = 0;
  std::map<std::string, int64_t> marks_;
};

class SoundCaptureTest : public GameRunTest {};

TEST_F(SoundCaptureTest, TheCapturedSoundFollowsThePlaysOfTheManager) {
  GameDescription game = DemoGameDescription();
  std::vector<ToneSpec> steps;
  for (double hz : {300.0, 400.0, 500.0, 600.0, 700.0}) steps.push_back({.hz = hz, .seconds = 0.5, .amplitude = 0.4});
  game.plainFiles["BGM/meadow.ogg"] =
      WriteOggVorbis(SynthSteps(steps, kRate), kRate, {.start = kRate / 2, .length = 3 * kRate / 2});
  game.plainFiles["BGM/house.mid"] = WriteOggVorbis(SynthTone({.hz = 880.0, .seconds = 4.0, .amplitude = 0.4}, kRate), kRate);
  game.plainFiles["SE/cursor.wav"] = WriteWav16(SynthTone({.hz = 2000.0, .seconds = 0.3, .amplitude = 0.4}, kRate), kRate);
  game.plainFiles["SE/decide.wav"] = WriteWav16(SynthTone({.hz = 2000.0, .seconds = 2.0, .amplitude = 0.4}, kRate), kRate);
  game.systemDb.types[1].entries[1].stringValues.Set(0, "BGM/house.ogg");
  game.plainFiles["BGM/house.ogg"] = game.plainFiles["BGM/house.mid"];
  ASSERT_TRUE(WriteGame(game, this->game()));
  InstallDatabaseSeam(MakeGameDatabaseSeam());

  const std::filesystem::path capture = this->game() / "capture.wav";
  ASSERT_TRUE(audio().CaptureTo(capture));
  auto steps_ = std::make_unique<ScriptedSound>(audio());
  ScriptedSound* script = steps_.get();
  InstallFrameSteps(std::move(steps_));
  EXPECT_EQ(Run(600), 0);
  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(script->marks().size(), 6u) << "the run ended early";

  const std::filesystem::path marks = this->game() / "marks.txt";
  {
    std::ofstream out(marks);
    for (const auto& [name, frame] : script->marks()) out << name << ' ' << frame << '\n';
  }
  const std::string command = "python3 " VIZU_SOUND_CAPTURE_CHECK " '" + capture.string() + "' '" + marks.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

}  // namespace
}  // namespace game_testing
