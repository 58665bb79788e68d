// The error box inside a running game: drawn on the game's own screen with
// the kit's fonts, acknowledged with the game's action button, and F11 or F12
// only recorded while it waits, to be carried out at the end of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game_run_fixture.h"
#include "runtime/error_reporter.h"
#include "shell/frame_steps.h"
#include "shell/system_keys.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

using game_testing::GameRunTest;

// What the game looked like right after its one report returned.
struct AfterReport {
  bool reported = false;
  platform::FrameBuffer screen;
  SystemKeyRequests requests;
  int32_t sceneNumber = 0;
};

// Reports one error from the interpreter step of the second frame.
class ReportingSteps : public FrameSteps {
 public:
  explicit ReportingSteps(AfterReport& after, platform::HeadlessWindow& window) : after_(after), window_(window) {}
  // The map stays undrawn: the box is checked over a cleared screen.
  void DrawMapScene(Vizu_Scene&) override {}
  void MainInterpreter() override {
    if (++frames_ != 2) return;
    ReportError(false, "Something went wrong", "second line", "third line");
    after_.reported = true;
    after_.screen = platform::FrameBuffer::CopyOf(window_.LastFrame().View());
    after_.requests = g_systemKeyRequests;
    after_.sceneNumber = g_runState.sceneNumber;
  }

 private:
  AfterReport& after_;
  platform::HeadlessWindow& window_;
  int frames_ = 0;
};

class ErrorBoxInGameTest : public GameRunTest {
 protected:
  void Steps(const std::string& input) {
    InstallFrameSteps(std::make_unique<ReportingSteps>(after, window()));
    platform::InputScript script;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(input, script, error)) << error;
    window().SetInputScript(std::move(script));
  }
  AfterReport after;
};

TEST_F(ErrorBoxInGameTest, IsDrawnOnTheGameScreenAndWaitsForTheActionButton) {
  Steps("2+300ms key down Z\n2+500ms key up Z\n");
  EXPECT_EQ(Run(6), 0);
  ASSERT_TRUE(after.reported);
  ASSERT_EQ(after.screen.width, g_screenWidth);
  // The band at 240 of 255 over the cleared screen, and white text in it.
  EXPECT_EQ(after.screen.View().At(g_screenWidth - 4, 192), 0xFF002F00u);
  EXPECT_EQ(after.screen.View().At(g_screenWidth - 4, 191), 0xFF000000u);
  int lit = 0;
  for (int y = 200; y < 216; ++y) {
    for (int x = 10; x < 200; ++x) lit += (after.screen.View().At(x, y) & 0xFF) > 0x80 ? 1 : 0;
  }
  EXPECT_GT(lit, 50) << "the message is drawn with the kit's fonts";
  EXPECT_EQ(after.sceneNumber, SCENE_GAME);
}

TEST_F(ErrorBoxInGameTest, F12InsideTheBoxIsOnlyRecordedAndCarriedOutAtTheEndOfTheFrame) {
  g_f12Reset = 1;
  Steps("2+300ms key down F12\n2+500ms key up F12\n");
  EXPECT_EQ(Run(8), 0);
  ASSERT_TRUE(after.reported);
  EXPECT_EQ(after.requests.f12, 1) << "the box records the key";
  EXPECT_EQ(after.sceneNumber, SCENE_GAME) << "nothing is torn down under the caller";
  EXPECT_EQ(g_systemKeyRequests.f12, 0) << "the end of the frame carried it out";
}

}  // namespace
