// The directions of a poll: which of the held directions count (the newest
// press wins), the keypad digits made of them, and key repeat.
#include <algorithm>

#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

// A pair of opposite directions: a new press wins; when the winner is let
// go while the other is held, the other wins.
void UpdatePair(std::array<uint8_t, 2>& winner, bool firstHeld, bool secondHeld, bool firstNew, bool secondNew) {
  // When both directions are new in the same poll the second line overrides the first, so down
  // beats up and right beats left.
  if (firstNew) winner = {1, 0};
  if (secondNew) winner = {0, 1};
  if (winner[0] && !firstHeld) winner = {0, static_cast<uint8_t>(secondHeld)};
  if (winner[1] && !secondHeld) winner = {static_cast<uint8_t>(firstHeld), 0};
  if (!winner[0] && !winner[1]) {
    if (firstHeld) {
      winner = {1, 0};
    } else if (secondHeld) {
      winner = {0, 1};
    }
  }
}

// Who takes over in 4-way mode when the winner (the row) is let go.
constexpr int32_t kTakeOverOrder[4][3] = {
    {DIR_DOWN, DIR_LEFT, DIR_RIGHT},  // after up
    {DIR_UP, DIR_LEFT, DIR_RIGHT},    // after down
    {DIR_RIGHT, DIR_UP, DIR_DOWN},    // after left
    {DIR_LEFT, DIR_UP, DIR_DOWN},     // after right
};
constexpr int32_t kDigits[4] = {8, 2, 4, 6};

}  // namespace

// True at n = delay and then every interval after it, both scaled down by the frame multiplier.
// With multiplier 2, delay 20 and interval 6 it holds at n = 10, 13, 16. The lower bound of 1
// keeps the modulus from being 0 and makes n = 0 never a repeat.
bool IsRepeatFrame(int32_t n, int32_t delay, int32_t interval) {
  const int32_t multiplier = std::max(1, g_frameMultiplier);
  const int32_t d = std::max(1, delay / multiplier);
  const int32_t i = std::max(1, interval / multiplier);
  return n == d || (n > d && (n - d) % i == 0);
}

// Needs the final dirDown of this poll, and has to run before UpdateDigits, which reads the
// winners and dirPressed.
void Vizu_Input::UpdateWinners() {
  for (int32_t d = 0; d < 4; ++d) dirPressed[d] = dirDown[d] && !lastDir_[d];
  lastDir_ = dirDown;
  UpdatePair(vertWinner, dirDown[DIR_UP], dirDown[DIR_DOWN], dirPressed[DIR_UP], dirPressed[DIR_DOWN]);
  UpdatePair(horzWinner, dirDown[DIR_LEFT], dirDown[DIR_RIGHT], dirPressed[DIR_LEFT], dirPressed[DIR_RIGHT]);

  // Each new press wipes the other winners, so of several in one poll the last in the order up,
  // down, left, right stays.
  for (int32_t d = 0; d < 4; ++d) {
    if (dirPressed[d]) dir4Winner = {0, 0, 0, 0}, dir4Winner[d] = 1;
  }
  // A winner that was let go hands over to the first held direction in its row. Up released with
  // left and right held gives left.
  for (int32_t d = 0; d < 4; ++d) {
    if (!dir4Winner[d] || dirDown[d]) continue;
    dir4Winner[d] = 0;
    for (int32_t other : kTakeOverOrder[d]) {
      if (dirDown[other]) {
        dir4Winner[other] = 1;
        break;
      }
    }
  }
  if (std::none_of(dir4Winner.begin(), dir4Winner.end(), [](uint8_t w) { return w != 0; })) {
    for (int32_t d = 0; d < 4; ++d) {
      if (dirDown[d]) {
        dir4Winner[d] = 1;
        break;
      }
    }
  }
}

// Turns the winners into keypad digits, 0 for none: up with left gives 7, down alone gives 2.
// Opposites cannot meet here, as each pair has at most one winner.
void Vizu_Input::UpdateDigits() {
  const bool up = vertWinner[0], down = vertWinner[1], left = horzWinner[0], right = horzWinner[1];
  if (up) {
    dir8 = left ? 7 : right ? 9 : 8;
  } else if (down) {
    dir8 = left ? 1 : right ? 3 : 2;
  } else if (left) {
    dir8 = 4;
  } else if (right) {
    dir8 = 6;
  } else {
    dir8 = 0;
  }
  dirVert = up ? 8 : down ? 2 : 0;
  dirHorz = left ? 4 : right ? 6 : 0;
  dir4 = 0;
  for (int32_t d = 0; d < 4; ++d) {
    if (dir4Winner[d]) dir4 = kDigits[d];
  }
  dirPressedDigit = 0;
  for (int32_t d = 0; d < 4; ++d) {
    if (dirPressed[d]) dirPressedDigit = kDigits[d];
  }
  // lastDir8_ still holds the previous poll's digit, because UpdateRepeat replaces it afterwards.
  // Letting everything go gives 0, not a change.
  dir8Changed = dir8 != lastDir8_ ? dir8 : 0;
  dirVertPressed = (up && dirPressed[DIR_UP]) || (down && dirPressed[DIR_DOWN]) ? dirVert : 0;
  dirHorzPressed = (left && dirPressed[DIR_LEFT]) || (right && dirPressed[DIR_RIGHT]) ? dirHorz : 0;
}

void Vizu_Input::UpdateRepeat() {
  const bool anyHeld = std::any_of(dirDown.begin(), dirDown.end(), [](uint8_t d) { return d != 0; });
  // Counts the polls for which dir8 stayed the same. It is 0 in the poll of a change, so that poll
  // takes the branch below that passes on the fresh presses.
  holdCounter_ = (!anyHeld || dir8 != lastDir8_) ? 0 : holdCounter_ + 1;
  lastDir8_ = dir8;
  const int32_t delay = g_system.keyRepeatDelay, interval = g_system.keyRepeatInterval;
  if (IsRepeatFrame(holdCounter_, delay, interval)) {
    dir4Repeat = dir4;
    dir8Repeat = dir8;
    dirVertRepeat = dirVert;
    dirHorzRepeat = dirHorz;
  } else {
    dir4Repeat = dirPressedDigit;
    dir8Repeat = dir8Changed;
    dirVertRepeat = dirVertPressed;
    dirHorzRepeat = dirHorzPressed;
  }
  // The button counters already stand at 1 in the first poll held, one ahead of holdCounter_.
  button1Repeat = IsRepeatFrame(button1Frames, delay, interval) ? 1 : 0;
  button2Repeat = IsRepeatFrame(button2Frames, delay, interval) ? 1 : 0;
}
