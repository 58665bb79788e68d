/*
 * Feeds input events to an InputState and checks the snapshots taken from it. Events change the
 * held state, and TakeSnapshot copies that state out for the game. Taking a snapshot is not a
 * plain read: it uses up the wheel movement and the presses already released, so the number and
 * order of the snapshots in a test matter.
 */
#include <gtest/gtest.h>

#include "platform/input/input_state.h"

namespace platform {
namespace {

TEST(InputState, KeysFollowTheirEventsByScanCode) {
  InputState input;
  input.OnKey(scan::kZ, true);
  input.OnKey(scan::kUp, true);
  InputSnapshot s = input.TakeSnapshot();
  EXPECT_TRUE(s.KeyDown(scan::kZ));
  EXPECT_TRUE(s.KeyDown(scan::kUp));
  EXPECT_FALSE(s.KeyDown(scan::kX));

  input.OnKey(scan::kZ, false);
  s = input.TakeSnapshot();
  EXPECT_FALSE(s.KeyDown(scan::kZ));
  EXPECT_TRUE(s.KeyDown(scan::kUp));
}

// The first snapshot reports a press although the key is already up, so that a quick tap between
// two polls is not lost. That snapshot uses the press up, and the second one shows the real state.
TEST(InputState, APressReleasedBeforeThePollStillCountsOnce) {
  InputState input;
  input.OnKey(scan::kReturn, true);
  input.OnKey(scan::kReturn, false);
  input.OnMouseButton(MouseButton::Right, true);
  input.OnMouseButton(MouseButton::Right, false);
  InputSnapshot s = input.TakeSnapshot();
  EXPECT_TRUE(s.KeyDown(scan::kReturn));
  EXPECT_TRUE(s.MouseDown(MouseButton::Right));
  s = input.TakeSnapshot();
  EXPECT_FALSE(s.KeyDown(scan::kReturn));
  EXPECT_FALSE(s.MouseDown(MouseButton::Right));
}

TEST(InputState, OutOfRangeScanCodesAreIgnored) {
  InputState input;
  input.OnKey(-1, true);
  input.OnKey(0, true);
  input.OnKey(256, true);
  input.OnKey(100000, true);
  const InputSnapshot s = input.TakeSnapshot();
  // Looks for a bad code that landed in a valid slot: 100000 cut to its low 8 bits, for example,
  // would set key 160.
  for (int i = 0; i < scan::kCount; ++i) EXPECT_FALSE(s.keys[i]) << i;
  EXPECT_FALSE(s.KeyDown(300));
}

TEST(InputState, WheelIsReadAndResetAndMouseKeepsBothPositions) {
  InputState input;
  input.OnMouseWheel(2);
  input.OnMouseWheel(-3);
  input.OnMouseMove(320, 240, 641, 481);
  InputSnapshot s = input.TakeSnapshot();
  // Movements add up between snapshots, 2 - 3 = -1, and start from 0 after one. The mouse position
  // is a state and stays.
  EXPECT_EQ(s.wheel, -1);
  EXPECT_EQ(s.mouseX, 320);
  EXPECT_EQ(s.mouseY, 240);
  EXPECT_EQ(s.mouseClientX, 641);
  EXPECT_EQ(s.mouseClientY, 481);
  s = input.TakeSnapshot();
  EXPECT_EQ(s.wheel, 0);
  EXPECT_EQ(s.mouseX, 320);
}

TEST(InputState, LosingTheFocusReleasesHeldKeysAndButtons) {
  InputState input;
  input.OnKey(scan::kLeft, true);
  input.OnMouseButton(MouseButton::Left, true);
  // Uses up the fresh presses, so what the focus loss has to clear below is the held state.
  input.TakeSnapshot();
  input.SetWindowActive(false);
  InputSnapshot s = input.TakeSnapshot();
  EXPECT_FALSE(s.windowActive);
  EXPECT_FALSE(s.KeyDown(scan::kLeft));
  EXPECT_FALSE(s.MouseDown(MouseButton::Left));
  input.SetWindowActive(true);
  EXPECT_TRUE(input.TakeSnapshot().windowActive);
}

TEST(InputState, PadEventsReachTheSnapshotOnlyWithAPadConnected) {
  InputState input;
  input.OnPadButton(PadButton::South, true);
  // A button event without a pad is dropped and not kept for when one connects.
  EXPECT_EQ(input.TakeSnapshot().pad.flags, 0);

  input.OnPadConnected(PadType::XboxOne, "Pad One");
  EXPECT_EQ(input.PadName(), "Pad One");
  input.OnPadButton(PadButton::South, true);
  input.OnPadButton(PadButton::East, true);
  input.OnPadButton(PadButton::East, false);  // pressed and released before the poll
  InputSnapshot s = input.TakeSnapshot();
  EXPECT_EQ(s.pad.type, PadType::XboxOne);
  // South is 0x10 and still held; East is 0x20 and counts once because it was pressed since the
  // last poll. The next snapshot has South alone.
  EXPECT_EQ(s.pad.flags, 0x10 | 0x20);
  EXPECT_EQ(input.TakeSnapshot().pad.flags, 0x10);

  input.OnPadDisconnected();
  s = input.TakeSnapshot();
  EXPECT_EQ(s.pad.type, PadType::None);
  EXPECT_EQ(s.pad.flags, 0);
  EXPECT_EQ(input.PadName(), "");
}

TEST(InputState, FingersAreFollowedByTheirIds) {
  InputState input;
  input.OnTouch(TouchPhase::Move, 1, 5, 5);  // a finger never put down
  input.OnTouch(TouchPhase::Down, 4, 10, 20);
  input.OnTouch(TouchPhase::Down, -9, 30, 40);
  input.OnTouch(TouchPhase::Move, 4, 11, 21);
  InputSnapshot s = input.TakeSnapshot();
  ASSERT_EQ(s.touchCount, 2);
  EXPECT_EQ(s.touches[0].id, 4);
  EXPECT_EQ(s.touches[0].x, 11);
  EXPECT_EQ(s.touches[0].y, 21);
  // Ids are arbitrary numbers, negative ones included. Fingers are listed in the order they went
  // down, and when one lifts the later ones move up.
  EXPECT_EQ(s.touches[1].id, -9);
  input.OnTouch(TouchPhase::Up, 4, 0, 0);
  s = input.TakeSnapshot();
  ASSERT_EQ(s.touchCount, 1);
  EXPECT_EQ(s.touches[0].id, -9);
  // Finger -9 is still down and holds one place, so the places run out before the new fingers do.
  for (int id = 0; id < 2 * kMaxTouchPoints; ++id) input.OnTouch(TouchPhase::Down, 100 + id, id, id);
  EXPECT_EQ(input.TakeSnapshot().touchCount, kMaxTouchPoints) << "fingers past the limit are not followed";
}

TEST(InputState, ResetKeepsTheDeadZoneAndClearsTheRest) {
  InputState input;
  input.SetPadDeadZone(0.15);
  input.OnKey(scan::kA, true);
  input.OnMouseWheel(4);
  input.Reset();
  const InputSnapshot s = input.TakeSnapshot();
  EXPECT_FALSE(s.KeyDown(scan::kA));
  EXPECT_EQ(s.wheel, 0);
  // The dead zone is a setting, not input, so a reset must not put it back to its default.
  EXPECT_DOUBLE_EQ(input.PadDeadZone(), 0.15);
}

}  // namespace
}  // namespace platform
