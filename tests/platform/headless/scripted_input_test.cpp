// Scripted input reaching the game through the kit, frame by frame.
#include <gtest/gtest.h>

#include <thread>

#include "headless_kit.h"
#include "platform/input/scan_codes.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

class ScriptedInput : public HeadlessKitTest {};

// The first Step plays frame 0, so entry i of each vector is what the game saw at frame i. The
// script's lines are not in frame order, and Return, pressed at 3, is down for that one frame
// only.
TEST_F(ScriptedInput, KeysArriveAtTheirFrame) {
  UseScript("2 key down Z\n4 key up Z\n3 key press Return\n");
  std::vector<int> zDown, returnDown;
  for (int i = 0; i < 6; ++i) {
    const InputSnapshot input = Step();
    zDown.push_back(input.KeyDown(scan::kZ));
    returnDown.push_back(input.KeyDown(scan::kReturn));
  }
  EXPECT_EQ(zDown, (std::vector<int>{0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(returnDown, (std::vector<int>{0, 0, 0, 1, 0, 0}));
  EXPECT_TRUE(window().InputScriptFinished());
}

TEST_F(ScriptedInput, MouseUsesGamePixelsAndTheWindowScale) {
  UseScript("1 mouse move 100 50\n1 mouse click left\n1 wheel 2\n1 wheel 1\n");
  Step();
  const InputSnapshot atOne = Step();
  EXPECT_EQ(atOne.mouseX, 100);
  EXPECT_EQ(atOne.mouseY, 50);
  // The window is twice the game size: the middle of game pixel 100 is client 201.
  EXPECT_EQ(atOne.mouseClientX, 201);
  // The same rule as for x: 50 * 2 + 1 = 101.
  EXPECT_EQ(atOne.mouseClientY, 101);
  EXPECT_TRUE(atOne.MouseDown(MouseButton::Left));
  // Wheel steps within one frame add up, 2 + 1 = 3. They start again from 0 at the next frame,
  // while the mouse position stays.
  EXPECT_EQ(atOne.wheel, 3);

  const InputSnapshot atTwo = Step();
  EXPECT_FALSE(atTwo.MouseDown(MouseButton::Left));
  EXPECT_EQ(atTwo.wheel, 0);
  EXPECT_EQ(atTwo.mouseX, 100);
}

TEST_F(ScriptedInput, PadConnectsPressesTiltsAndGoes) {
  UseScript("0 pad connect XBOX_360\n1 pad press South\n2 pad axis LeftX 32767\n3 pad disconnect\n");
  const InputSnapshot atZero = Step();
  EXPECT_EQ(atZero.pad.type, PadType::Xbox360);
  EXPECT_EQ(atZero.pad.flags, 0);

  const InputSnapshot atOne = Step();
  EXPECT_EQ(atOne.pad.flags, PadFlagOfButton(1));
  EXPECT_EQ(atOne.pad.xinput.buttons[12], 1);

  const InputSnapshot atTwo = Step();
  // The comparison is exact, so it also shows that South, pressed at frame 1, was released by now
  // and that the full tilt counts as a direction.
  EXPECT_EQ(atTwo.pad.flags, kPadFlagRight);

  EXPECT_EQ(Step().pad.type, PadType::None);
}

TEST_F(ScriptedInput, CloseEndsMessageProcessingAfterItsFrame) {
  UseScript("3 close\n");
  // These are frames 0 to 2. The close belongs to frame 3, so the message processing after them is
  // the one that must return false.
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_FALSE(kit().ProcessMessages());
  EXPECT_TRUE(kit().WindowClosing());
  EXPECT_EQ(window().PresentedFrames(), 3);
}

// A close that comes while long work runs inside a frame (no pump takes it)
// is heard by the work between its steps as a signal is, on the kit's
// thread only; the next pump then ends the message processing.
TEST_F(ScriptedInput, ACloseIsHeardByLongWorkBetweenItsSteps) {
  UseScript("1 close\n");
  Step();
  // The fixture's own pointer is empty from here until RemoveKit gives the kit back, so the checks
  // between go through TheKit().
  InstallKit(std::move(kit_));
  bool elsewhere = true;
  // The flag starts as true, so a false can only have come from the thread. Joining at once keeps
  // the captured reference valid.
  std::thread([&elsewhere] { elsewhere = StopRequested(); }).join();
  EXPECT_FALSE(elsewhere) << "heard off the kit's thread";
  EXPECT_TRUE(StopBeforeStep(StoppableWork::SoundDecode));
  EXPECT_TRUE(TheKit().WindowClosing());
  EXPECT_FALSE(TheKit().ProcessMessages());
  kit_ = RemoveKit();
  EXPECT_FALSE(StopRequested()) << "heard with no kit";
}

TEST_F(ScriptedInput, ScriptCountsFramesFromWhenItWasGiven) {
  Step();
  Step();
  // Two frames have already passed, yet the next Step is frame 0 of the script and the one after
  // it is frame 1.
  UseScript("1 key down A\n");
  EXPECT_FALSE(Step().KeyDown(scan::kA));
  EXPECT_TRUE(Step().KeyDown(scan::kA));
}

TEST_F(ScriptedInput, LostFocusHoldsTheGameUntilTheFocusComesBack) {
  kit().SetRunWhileInactive(false);
  UseScript("0 key down A\n1 focus lost\n1+2000ms focus gained\n");
  // The callback writes nothing because only the number of frames pulled matters here.
  ASSERT_TRUE(kit().audio().Open({}, [](float*, int) {}));
  EXPECT_TRUE(Step().KeyDown(scan::kA));
  const int64_t before = clock().NowMicros();
  const InputSnapshot input = Step();  // waits inside the message processing
  const int64_t waited = clock().NowMicros() - before;
  // The regained focus is 2000 ms into the frame, so the virtual clock must move at least
  // 2,000,000 microseconds, with less than 100 ms to spare.
  EXPECT_GE(waited, 2'000'000);
  EXPECT_LT(waited, 2'100'000);
  EXPECT_TRUE(input.windowActive);
  EXPECT_TRUE(kit().WindowActive());
  EXPECT_FALSE(input.KeyDown(scan::kA)) << "keys held when the focus went are released";
  // The audio device went on being fed while the game waited.
  EXPECT_EQ(backend_->audio().FramesPulled(), waited * 44100 / 1'000'000);
}

TEST_F(ScriptedInput, LostFocusDoesNotHoldAGameThatRunsInTheBackground) {
  kit().SetRunWhileInactive(true);
  UseScript("1 focus lost\n1+2000ms focus gained\n");
  Step();
  const int64_t before = clock().NowMicros();
  const InputSnapshot input = Step();
  EXPECT_EQ(clock().NowMicros(), before);
  EXPECT_FALSE(input.windowActive);
}

TEST_F(ScriptedInput, DelayedEventWaitsForClockTimeOrTheNextFrame) {
  UseScript("1+50ms key down A\n1+50ms key up A\n1+60ms key down B\n");
  Step();
  // The frame is driven by hand here, because Step would also end it and the delays could not be
  // watched while it runs.
  kit().ProcessMessages();
  EXPECT_FALSE(kit().PollInput().KeyDown(scan::kA));
  clock().SleepMillis(50);
  kit().ProcessMessages();
  const InputSnapshot input = kit().PollInput();
  EXPECT_TRUE(input.KeyDown(scan::kA)) << "a press and release between polls still counts once";
  EXPECT_FALSE(input.KeyDown(scan::kB));
  // These two calls finish frame 1 after only 50 ms, so B is still waiting when Step begins frame
  // 2.
  kit().CountFrame();
  kit().EndFrame();
  EXPECT_TRUE(Step().KeyDown(scan::kB)) << "the next frame comes before the 60 ms";
}

TEST_F(ScriptedInput, MaximiseAndRestoreAreReportedAtTheNextPump) {
  std::vector<WindowNotice> notices;
  kit().SetNoticeListener([&](WindowNotice notice) { notices.push_back(notice); });
  window().Maximize();
  // The second call changes nothing, so the next pump must report a single Maximized notice.
  window().Maximize();
  EXPECT_TRUE(window().IsMaximized());
  EXPECT_TRUE(notices.empty());
  kit().ProcessMessages();
  EXPECT_EQ(notices, std::vector<WindowNotice>{WindowNotice::Maximized});
  int width = 0, height = 0;
  window().ClientSize(width, height);
  EXPECT_EQ(width, 1920);
  // A maximised window fills the usable part of the monitor, 1040 high, and not the full 1080.
  EXPECT_EQ(height, 1040);

  window().Restore();
  kit().ProcessMessages();
  EXPECT_EQ(notices, (std::vector<WindowNotice>{WindowNotice::Maximized, WindowNotice::Restored}));
  EXPECT_FALSE(window().IsMaximized());
  window().ClientSize(width, height);
  // Restoring brings back the size from before, twice the game size, and not the maximised one.
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 960);
}

}  // namespace
}  // namespace platform
