// A close of the window is acted on at any moment from the window's first
// appearance, the start included: asked as the window appears (taken by the
// start's first pump of the window's events) or at any later step of the
// start, it ends the start before its next step, and the run ends through
// the shutdown with no frame shown. The close is put among the window's
// events at the step (the headless window's script), whoever then takes it:
// one of the start's pumps, or a look at the waiting events.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"
#include "data/database.h"
#include "game_run_fixture.h"
#include "platform/system/step_stops.h"
#include "shell/game_error_host.h"
#include "shell/startup.h"
#include "test_fonts.h"

namespace game_testing {
namespace {

using platform::StoppableWork;

// The step before which the close comes (1: the work's first).
struct CloseAt {
  StoppableWork work;
  int step;
  const char* when;
  friend void PrintTo(const CloseAt& at, std::ostream* out) { *out << at.when; }
};
// The start's own steps: after "Vizu.ini" was read (2, the window opens
// next and its caption's pump is the first to see the close), after the
// window opened (3), after the fonts (4), after the preload (5). The data
// files' steps: the system database (2), the user database (3), the
// variable database (4).
constexpr CloseAt kCloses[] = {
    {StoppableWork::Start, 2, "as the window appears"},
    {StoppableWork::Start, 3, "after the window opened"},
    {StoppableWork::Fonts, 1, "before the first font"},
    {StoppableWork::Start, 4, "after the fonts"},
    {StoppableWork::ArchivePreload, 1, "before the first preload"},
    {StoppableWork::Start, 5, "after the preload"},
    {StoppableWork::DataFiles, 2, "before the databases"},
    {StoppableWork::DataFiles, 3, "between two databases"},
    {StoppableWork::DataFiles, 4, "before the last database"},
};

class StartCloseFixture : public GameRunTest {
 protected:
  // Fonts to register and archives to preload, so that every step is there.
  void PrepareGame() {
    builder::PackOptions options;
    options.perFolder = true;
    std::string error;
    const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
    ASSERT_TRUE(keys) << error;
    ASSERT_TRUE(builder::PackGame(game(), options, *keys, error)) << error;
    const std::vector<uint8_t> font = testing_support::PrivateFontBytes();
    for (const char* name : {"FontA.ttf", "FontB.ttf"})
      folder().Write(name, std::string_view(reinterpret_cast<const char*>(font.data()), font.size()));
  }

  // The start as the program runs it, with the close put among the window's
  // events before the given step (none when `at` is null); whether the
  // step was reached.
  StartupResult StartWithCloseAt(const CloseAt* at, bool& reached) {
    reached = false;
    int steps = 0;
    platform::WatchSteps([&](StoppableWork work) {
      if (at == nullptr || reached || work != at->work || ++steps != at->step) return;
      platform::InputScript close;
      std::string error;
      EXPECT_TRUE(platform::ParseInputScript("0 close\n", close, error)) << error;
      window().SetInputScript(std::move(close));
      reached = true;
    });
    InstallErrorReportHost(MakeGameErrorHost());
    InstallGameHosts();
    RunOptions options;
    options.gameFolder = game();
    options.programVersion = "3.25.0";
    const StartupResult result = StartUp(options);
    platform::WatchSteps({});
    return result;
  }

  // The shutdown that follows; its exit code.
  int EndRun() {
    try {
      Shutdown();
    } catch (const ProgramEnded& ended) {
      return ended.code;
    }
    return -100;
  }
};

class StartCloseTest : public StartCloseFixture, public ::testing::WithParamInterface<CloseAt> {};

TEST_P(StartCloseTest, TheStartEndsBeforeItsNextStep) {
  PrepareGame();
  bool reached = false;
  EXPECT_EQ(StartWithCloseAt(&GetParam(), reached), StartupResult::EndedBySignal);
  ASSERT_TRUE(reached) << "the start never came to the step";
  EXPECT_EQ(EndRun(), 0);
  EXPECT_EQ(window().PresentedFrames(), 0) << "no frame of the game was shown";
  EXPECT_TRUE(boxes().empty());
  EXPECT_FALSE(window().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Starts, StartCloseTest, ::testing::ValuesIn(kCloses),
                         [](const ::testing::TestParamInfo<CloseAt>& info) {
                           std::string name = info.param.when;
                           for (char& c : name) {
                             if (c == ' ' || c == '"') c = '_';
                           }
                           return name;
                         });

// The same game with no close starts through every step.
TEST_F(StartCloseFixture, WithoutACloseTheStartGoesThrough) {
  PrepareGame();
  g_userDb = Vizu_Database();
  bool reached = false;
  EXPECT_EQ(StartWithCloseAt(nullptr, reached), StartupResult::Started);
  EXPECT_FALSE(g_userDb.types.empty()) << "the user database was read";
  EXPECT_EQ(EndRun(), 0);
}

}  // namespace
}  // namespace game_testing
