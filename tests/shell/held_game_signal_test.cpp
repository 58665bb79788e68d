// A termination signal while the game's thread is held in play for good (a
// call that never returns): the backstop ends the program by the signal and
// writes "Vizu.ini" as the game's thread handed it over last, that is as
// the settings stood at the end of the last whole frame, with the start
// mark of a game that started. Each case runs in a child process of its
// own (a death test) that starts the backstop as the program does, plays,
// and at a given frame sends itself the signal and never returns from that
// frame; the test then reads the file the backstop left.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

#include "game_run_fixture.h"
#include "platform/system/termination_backstop.h"
#include "platform/system/termination_signals.h"

namespace game_testing {
namespace {

// Frame steps that, at their `holdAt`th frame, send the signal and then
// hold the game's thread where no step asks for the stop.
class HeldFrameSteps : public FrameSteps {
 public:
  explicit HeldFrameSteps(int holdAt) : holdAt_(holdAt) {}
  void FlushSaves() override {
    FrameSteps::FlushSaves();
    if (++frames_ < holdAt_) return;
    raise(SIGTERM);
    for (;;) pause();
  }

 private:
  int holdAt_;
  int frames_ = 0;
};

struct HeldPlay {
  const char* name;
  const char* keys;        // an input script, frames from the start
  const char* frameSkip;   // the FrameSkip line the file must end up with
  friend void PrintTo(const HeldPlay& play, std::ostream* out) { *out << play.name; }
};

class HeldGameSignalTest : public GameRunTest, public ::testing::WithParamInterface<HeldPlay> {};

TEST_P(HeldGameSignalTest, TheBackstopWritesTheSettingsOfTheLastFrameAsAStartedGames) {
  folder().Write("Vizu.ini", "FrameSkip=2\r\n");
  platform::InputScript script;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript(GetParam().keys, script, error)) << error;
  window().SetInputScript(std::move(script));
  EXPECT_EXIT(
      {
        for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
        platform::InstallTerminationHandlers();
        // The grace of a run: the write at the signal has that long.
        platform::StartTerminationBackstop();
        InstallFrameSteps(std::make_unique<HeldFrameSteps>(40));
        Run(100);
        _exit(0);  // the run ended: the frame that holds was never reached
      },
      ::testing::KilledBySignal(SIGTERM), "did not stop in time after SIGTERM");
  const std::string ini = folder().Read("Vizu.ini");
  EXPECT_NE(ini.find("Start=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find(std::string(GetParam().frameSkip) + "\r\n"), std::string::npos) << ini;
}

// F5 steps the frame skip on (2, then 0) in play, a few frames before the hold.
const HeldPlay kHeldPlays[] = {
    {"SettingsAsRead", "", "FrameSkip=2"},
    {"FrameSkipChangedInPlay", "20 key press F5\n", "FrameSkip=0"},
};

INSTANTIATE_TEST_SUITE_P(Plays, HeldGameSignalTest, ::testing::ValuesIn(kHeldPlays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game_testing
