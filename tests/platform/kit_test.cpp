/*
 * Runs the Kit on a fake backend, so that window events, time and close requests are set by the
 * test. A test queues batches of events, the kit's ProcessMessages pumps them from the window into
 * the kit, and the test then looks at the input snapshot, the closing flag or the listener. The
 * wait of a modal box goes through ModalWaitPass instead and can be ended by the frame limit or a
 * termination signal. Tests that need the installed kit must remove it again, since it is shared
 * by the whole process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>

#include "platform/kit.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

// A backend whose window replays queued event batches, one per pump.
class FakeWindow final : public Window {
 public:
  std::deque<std::function<void(EventSink&)>> batches;
  int pumps = 0;
  bool closeWaiting = false;  // what CloseWaiting answers

  bool Open(const WindowConfig&) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void SetCaption(const std::string&) override {}
  void SetIcon(const FrameView&) override {}
  void SetMode(WindowMode m) override { mode_ = m; }
  WindowMode Mode() const override { return mode_; }
  void SetSizeRate(double) override {}
  double SizeRate() const override { return 1.0; }
  void SetClientSize(int, int) override {}
  void SetScaleFilter(ScaleFilter) override {}
  void Maximize() override {}
  void Restore() override {}
  bool IsMaximized() const override { return false; }
  void SetCursorVisible(bool) override {}
  void ClientSize(int& w, int& h) const override { w = 640, h = 480; }
  std::vector<MonitorInfo> Monitors() override { return {}; }
  int MonitorUnderMouse() override { return -1; }
  void Present(const FrameView&) override {}
  bool CloseWaiting() override { return closeWaiting; }
  void PumpEvents(EventSink& sink) override {
    // Counted even when no batch is left, so that tests can tell how often the kit pumped.
    ++pumps;
    if (batches.empty()) return;
    auto batch = std::move(batches.front());
    // The batch is taken off the queue before it runs, so a pump or a push made from inside it
    // finds the queue in order and cannot play the same batch again.
    batches.pop_front();
    batch(sink);
  }

 private:
  bool open_ = false;
  WindowMode mode_ = WindowMode::Windowed;
};

// Answers at once, so no test waits for a person.
class NoDialogs final : public Dialogs {
 public:
  MessageBoxAnswer ShowMessageBox(const std::string&, const std::string&, MessageBoxButtons) override {
    return MessageBoxAnswer::Ok;
  }
  std::string ClipboardText() override { return {}; }
  bool SetClipboardText(const std::string&) override { return true; }
};

// Opening fails and the rate is 0: the kit has to work with no sound device.
class NoAudio final : public AudioOutput {
 public:
  bool Open(const AudioSpec&, AudioCallback) override { return false; }
  void Close() override {}
  bool IsOpen() const override { return false; }
  bool IsSilentFallback() const override { return true; }
  int SampleRate() const override { return 0; }
};

class FakeBackend final : public Backend {
 public:
  FakeWindow windowImpl;
  NoDialogs dialogsImpl;
  NoAudio audioImpl;
  VirtualClock clockImpl;
  std::string_view Name() const override { return "fake"; }
  Window& window() override { return windowImpl; }
  Dialogs& dialogs() override { return dialogsImpl; }
  AudioOutput& audio() override { return audioImpl; }
  Clock& clock() override { return clockImpl; }
};

struct KitFixture : ::testing::Test {
  // Not owned: the kit owns the backend, and this pointer is good while the kit lives.
  FakeBackend* backend = nullptr;
  std::unique_ptr<Kit> kit;
  void SetUp() override {
    auto b = std::make_unique<FakeBackend>();
    // Must come before the move, which leaves b empty.
    backend = b.get();
    kit = std::make_unique<Kit>(std::move(b));
  }
};

TEST_F(KitFixture, EventsPumpedByTheBackendReachTheSnapshot) {
  backend->windowImpl.batches.push_back([](EventSink& s) {
    s.OnKey(scan::kX, true);
    s.OnMouseMove(10, 20, 30, 40);
    s.OnMouseWheel(1);
  });
  ASSERT_TRUE(kit->ProcessMessages());
  const InputSnapshot snap = kit->PollInput();
  EXPECT_TRUE(snap.KeyDown(scan::kX));
  EXPECT_EQ(snap.mouseX, 10);
  EXPECT_EQ(snap.wheel, 1);
}

TEST_F(KitFixture, CloseRequestSetsTheClosingFlagForGood) {
  backend->windowImpl.batches.push_back([](EventSink& s) { s.OnWindowNotice(WindowNotice::CloseRequested); });
  EXPECT_FALSE(kit->ProcessMessages());
  EXPECT_TRUE(kit->WindowClosing());
  // No batch is queued for this pump, so the answer comes from the remembered close and not from a
  // new event.
  EXPECT_FALSE(kit->ProcessMessages());
}

TEST_F(KitFixture, AnInactiveWindowHoldsTheGameUntilItIsActiveAgain) {
  backend->windowImpl.batches.push_back([](EventSink& s) { s.OnWindowNotice(WindowNotice::FocusLost); });
  // An empty batch keeps the window inactive for one more pump, which makes the second wait. The
  // third batch is what lets ProcessMessages return.
  backend->windowImpl.batches.push_back([](EventSink&) {});
  backend->windowImpl.batches.push_back([](EventSink& s) { s.OnWindowNotice(WindowNotice::FocusGained); });
  ASSERT_TRUE(kit->ProcessMessages());
  EXPECT_EQ(backend->windowImpl.pumps, 3);
  // The virtual clock shows how long the kit waited: 2 waits of 16000 microseconds make 32000.
  EXPECT_EQ(backend->clockImpl.NowMicros(), 2 * 16000);  // waited twice while inactive
  EXPECT_TRUE(kit->WindowActive());
}

TEST_F(KitFixture, RunningInTheBackgroundDoesNotWaitForTheFocus) {
  kit->SetRunWhileInactive(true);
  backend->windowImpl.batches.push_back([](EventSink& s) { s.OnWindowNotice(WindowNotice::FocusLost); });
  ASSERT_TRUE(kit->ProcessMessages());
  EXPECT_FALSE(kit->WindowActive());
  EXPECT_FALSE(kit->PollInput().windowActive);
  // One pump and no second look for the focus: the call returned while the window was still
  // inactive, and the snapshot says so too.
  EXPECT_EQ(backend->windowImpl.pumps, 1);
}

TEST_F(KitFixture, NoticesReachTheListener) {
  std::vector<WindowNotice> heard;
  kit->SetNoticeListener([&](WindowNotice n) { heard.push_back(n); });
  backend->windowImpl.batches.push_back([](EventSink& s) {
    s.OnWindowNotice(WindowNotice::Maximized);
    s.OnWindowNotice(WindowNotice::Restored);
  });
  kit->ProcessMessages();
  EXPECT_EQ(heard, (std::vector<WindowNotice>{WindowNotice::Maximized, WindowNotice::Restored}));
}

// The frame limit ends a box's wait; the kit keeps which box it was, and
// only while that box is up: a wait after a box closed names none.
TEST_F(KitFixture, AWaitCutShortByTheFrameLimitNamesTheBoxThatWaited) {
  // The passes are counted over the whole kit, not per box: the first is made with no box up, the
  // second inside the box, and the third, also inside it, reaches the limit and returns false.
  kit->SetFrameLimit(3);
  {
    const WaitingBox earlier(*kit, "first", "Notice");
  }
  EXPECT_TRUE(kit->ModalWaitPass());
  {
    const WaitingBox box(*kit, "Cannot read Map.mps", "Error");
    EXPECT_TRUE(kit->ModalWaitPass());
    // Empty although a box is up: the name is recorded when a wait is cut short, not when a box
    // opens.
    EXPECT_EQ(kit->WaitCutShortBox(), "");
    EXPECT_FALSE(kit->ModalWaitPass());
  }
  EXPECT_TRUE(kit->ModalWaitCutShort());
  // Read after the box is gone, so the kit must hold its own copy of the text. The title comes
  // first, in brackets.
  EXPECT_EQ(kit->WaitCutShortBox(), "[Error] Cannot read Map.mps");
}

TEST_F(KitFixture, AWaitCutShortWithNoBoxUpNamesNone) {
  // With a limit of 1 the very first pass is the one cut short, and by then the box above has
  // closed.
  kit->SetFrameLimit(1);
  {
    const WaitingBox closed(*kit, "gone", "Notice");
  }
  EXPECT_FALSE(kit->ModalWaitPass());
  EXPECT_TRUE(kit->ModalWaitCutShort());
  EXPECT_EQ(kit->WaitCutShortBox(), "");
}

// In a child process of its own, where the handlers are installed.
TEST_F(KitFixture, ATerminationSignalClosesTheWindowEvenInABox) {
  // The signals are set to their default first, because an ignored signal would be inherited from
  // whatever started the tests. The passes before raise show that installing the handlers closes
  // nothing by itself. Afterwards both the box's wait and the pump must refuse, with the window
  // closing and the wait not put down to the frame limit. All of this is folded into the exit
  // code, and _exit leaves without running the parent's cleanup in the child.
  EXPECT_EXIT(
      {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
        InstallTerminationHandlers();
        const bool before = kit->ProcessMessages() && kit->ModalWaitPass();
        raise(SIGTERM);
        const bool pass = kit->ModalWaitPass();
        const bool pump = kit->ProcessMessages();
        _exit(before && !pass && !pump && kit->WindowClosing() && !kit->ModalWaitCutShort() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Long work (a copy, a long open) that heard the window's close stops; the
// game ends with it: the close is the window's for good, and the next pump
// ends the game's loops even when it brings no close of its own (the work
// saw the one there was).
TEST(KitInstall, ACloseHeardByLongWorkClosesTheWindowForGood) {
  auto owned = std::make_unique<FakeBackend>();
  // Taken before ownership moves to the kit; it dangles once RemoveKit has dropped the kit at the
  // end.
  FakeBackend& backend = *owned;
  // StopRequested takes no kit as an argument, so this one has to be installed for the close to be
  // found through it.
  InstallKit(std::make_unique<Kit>(std::move(owned)));
  Kit& kit = TheKit();
  ASSERT_TRUE(backend.windowImpl.Open({}));
  EXPECT_FALSE(kit.WindowClosing());
  // The work's first look at the window (later looks come a few times a
  // second) finds the close waiting.
  backend.windowImpl.closeWaiting = true;
  EXPECT_TRUE(StopRequested()) << "the work did not hear the close";
  // Takes the close away again, so the checks below pass only if the kit remembered it.
  backend.windowImpl.closeWaiting = false;
  EXPECT_TRUE(kit.WindowClosing());
  EXPECT_FALSE(kit.ProcessMessages()) << "the game goes on after the work stopped";
  EXPECT_FALSE(kit.ProcessMessages());
  EXPECT_TRUE(StopRequested()) << "the next work stops too";
  // The next test begins by expecting that no kit is installed.
  RemoveKit();
}

TEST(KitInstall, InstallingAndRemovingLeavesNoKitBehind) {
  EXPECT_FALSE(HasKit());
  InstallKit(std::make_unique<Kit>(std::make_unique<FakeBackend>()));
  EXPECT_TRUE(HasKit());
  EXPECT_EQ(TheKit().backend().Name(), "fake");
  // Removing hands the kit back to the caller, who decides when it is destroyed; HasKit is already
  // false while it still exists.
  auto removed = RemoveKit();
  EXPECT_FALSE(HasKit());
  EXPECT_NE(removed, nullptr);
}

}  // namespace
}  // namespace platform
