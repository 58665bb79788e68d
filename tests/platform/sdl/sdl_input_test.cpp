// SDL events pushed into the queue reach the kit's input record through the
// window's pump, as real keyboard and mouse events do.
#include <vector>

#include "platform/input/scan_codes.h"
#include "sdl_kit_fixture.h"

namespace platform::sdl {
namespace {

using SdlInputTest = SdlKitTest;

// Pushes SDL events, lets ProcessMessages carry them from SDL's queue through the window into the
// kit, and checks the snapshot that PollInput returns. The order of push, process, poll matters: a
// snapshot reflects events only once they have been processed. Held keys and buttons last from one
// poll to the next, while a short click or a wheel step shows in one poll and is gone in the
// following one. Closing and window events are checked through the kit's own state, its return
// value and its notice listener.
TEST_F(SdlInputTest, HeldKeyReadsDownUntilReleased) {
  PushKey(SDL_SCANCODE_UP, true);
  ASSERT_TRUE(kit().ProcessMessages());
  EXPECT_TRUE(kit().PollInput().KeyDown(scan::kUp));
  ASSERT_TRUE(kit().ProcessMessages());
  EXPECT_TRUE(kit().PollInput().KeyDown(scan::kUp));

  PushKey(SDL_SCANCODE_UP, false);
  ASSERT_TRUE(kit().ProcessMessages());
  EXPECT_FALSE(kit().PollInput().KeyDown(scan::kUp));
}

TEST_F(SdlInputTest, KeyPressedAndReleasedBeforeThePollReadsDownOnce) {
  PushKey(SDL_SCANCODE_Z, true);
  PushKey(SDL_SCANCODE_Z, false);
  // Both events go through in one pump, so the key is already up when polled; the press must be
  // remembered or a quick tap would be lost. It counts for one poll, and the second poll below
  // reads the key as up.
  ASSERT_TRUE(kit().ProcessMessages());
  const InputSnapshot first = kit().PollInput();
  EXPECT_TRUE(first.KeyDown(scan::kZ));
  EXPECT_FALSE(first.KeyDown(scan::kX));
  ASSERT_TRUE(kit().ProcessMessages());
  EXPECT_FALSE(kit().PollInput().KeyDown(scan::kZ));
}

TEST_F(SdlInputTest, KeysArriveUnderTheirScanCodes) {
  PushKey(SDL_SCANCODE_RETURN, true);
  PushKey(SDL_SCANCODE_KP_ENTER, true);
  PushKey(SDL_SCANCODE_RCTRL, true);
  ASSERT_TRUE(kit().ProcessMessages());
  const InputSnapshot snapshot = kit().PollInput();
  std::vector<int> down;
  // Collects the codes in rising order, so the expected list has to be in rising order too.
  // Comparing the full list also proves that the two Enter keys stay apart and that no other code
  // went down.
  for (int code = 0; code < scan::kCount; ++code) {
    if (snapshot.KeyDown(code)) down.push_back(code);
  }
  EXPECT_EQ(down, (std::vector<int>{scan::kReturn, scan::kNumpadEnter, scan::kRightControl}));
}

TEST_F(SdlInputTest, KeyWithoutScanCodeChangesNothing) {
  PushKey(SDL_SCANCODE_AC_BACK, true);
  ASSERT_TRUE(kit().ProcessMessages());
  const InputSnapshot snapshot = kit().PollInput();
  // Checks the full range of codes, since a key without a match could otherwise turn up under some
  // unrelated one.
  for (int code = 0; code < scan::kCount; ++code) EXPECT_FALSE(snapshot.KeyDown(code)) << code;
}

TEST_F(SdlInputTest, MouseMotionMapsThroughTheDoubledWindow) {
  PushMouseMotion(101, 51);
  ASSERT_TRUE(kit().ProcessMessages());
  const InputSnapshot snapshot = kit().PollInput();
  // The window is twice the game's size and halves are cut off: 101 / 2 = 50.5 gives 50, and 51 /
  // 2 = 25.5 gives 25. The client position keeps the window's own pixels.
  EXPECT_EQ(snapshot.mouseX, 50);
  EXPECT_EQ(snapshot.mouseY, 25);
  EXPECT_EQ(snapshot.mouseClientX, 101);
  EXPECT_EQ(snapshot.mouseClientY, 51);
}

TEST_F(SdlInputTest, MouseMotionMapsThroughAResizedWindow) {
  // 800x400 shows the 4:3 picture 533x400 wide, from x 133, with bars left and right.
  SDL_SetWindowSize(window().handle(), 800, 400);
  PushMouseMotion(133 + 266, 200);
  ASSERT_TRUE(kit().ProcessMessages());
  InputSnapshot snapshot = kit().PollInput();
  // 266 of the picture's 533 pixels across is 266 * 320 / 533, about 159.7, cut to 159. Down the
  // window, 200 of 400 is row 120 of 240.
  EXPECT_EQ(snapshot.mouseX, 159);
  EXPECT_EQ(snapshot.mouseY, 120);

  // On the left bar the cursor lies off the game screen.
  PushMouseMotion(20, 0);
  ASSERT_TRUE(kit().ProcessMessages());
  snapshot = kit().PollInput();
  // The position is not clamped to the picture: 20 lies 113 pixels left of its edge, so the game
  // column is negative.
  EXPECT_LT(snapshot.mouseX, 0);
  EXPECT_EQ(snapshot.mouseY, 0);
  EXPECT_EQ(snapshot.mouseClientX, 20);
}

TEST_F(SdlInputTest, MouseButtonsAndClickBetweenPolls) {
  PushMouseButton(SDL_BUTTON_RIGHT, true);
  PushMouseButton(SDL_BUTTON_RIGHT, false);
  PushMouseButton(SDL_BUTTON_LEFT, true);
  // An extra button that matches none of the three checked below; it must not show up as one of
  // them.
  PushMouseButton(SDL_BUTTON_X1, true);
  ASSERT_TRUE(kit().ProcessMessages());
  InputSnapshot snapshot = kit().PollInput();
  EXPECT_TRUE(snapshot.MouseDown(MouseButton::Left));
  EXPECT_TRUE(snapshot.MouseDown(MouseButton::Right));
  EXPECT_FALSE(snapshot.MouseDown(MouseButton::Middle));

  ASSERT_TRUE(kit().ProcessMessages());
  snapshot = kit().PollInput();
  // The left button was not released, so it still reads down, while the finished right click has
  // been used up by the first poll.
  EXPECT_TRUE(snapshot.MouseDown(MouseButton::Left));
  EXPECT_FALSE(snapshot.MouseDown(MouseButton::Right));
}

TEST_F(SdlInputTest, WheelStepsAddUpAndFlippedWheelsCountAwayAsPositive) {
  PushWheel(2);
  PushWheel(1);
  PushWheel(1, SDL_MOUSEWHEEL_FLIPPED);
  ASSERT_TRUE(kit().ProcessMessages());
  // 2 + 1 makes 3, and the flipped step counts with its sign reversed: 3 - 1 = 2. The poll takes
  // the sum, so the next one starts from 0.
  EXPECT_EQ(kit().PollInput().wheel, 2);
  ASSERT_TRUE(kit().ProcessMessages());
  EXPECT_EQ(kit().PollInput().wheel, 0);
}

TEST_F(SdlInputTest, QuitClosesTheWindow) {
  EXPECT_FALSE(kit().WindowClosing());
  PushQuit();
  // A false result tells the game loop to end; the close button in the next test reaches the same
  // state through a window event instead.
  EXPECT_FALSE(kit().ProcessMessages());
  EXPECT_TRUE(kit().WindowClosing());
}

TEST_F(SdlInputTest, WindowCloseButtonAsksToClose) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_FALSE(kit().ProcessMessages());
  EXPECT_TRUE(kit().WindowClosing());
}

TEST_F(SdlInputTest, WindowEventsBecomeNotices) {
  std::vector<WindowNotice> notices;
  kit().SetNoticeListener([&](WindowNotice notice) { notices.push_back(notice); });
  // Set before the focus is lost, as the pump below has to return with the window inactive.
  kit().SetRunWhileInactive(true);
  PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
  PushWindowEvent(SDL_WINDOWEVENT_MOVED);
  ASSERT_TRUE(kit().ProcessMessages());
  // Notices come in the order of the events. Five events give four notices, because a moved window
  // yields none.
  EXPECT_EQ(notices, (std::vector<WindowNotice>{WindowNotice::Maximized, WindowNotice::Restored,
                                                WindowNotice::FocusLost, WindowNotice::Resized}));
  // The lost focus shows both in the kit and in the snapshot, and lasts until the focus-gained
  // event is processed.
  EXPECT_FALSE(kit().WindowActive());
  EXPECT_FALSE(kit().PollInput().windowActive);

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(kit().ProcessMessages());
  EXPECT_TRUE(kit().WindowActive());
}

}  // namespace
}  // namespace platform::sdl
