// The five followers: each frame they take the player's speed and repeat
// the step (and slide) the player made n x spacing steps before, or the
// player's last step at once in lockstep; their companion graphics follow
// the party list. The player records its steps here.
#include <algorithm>
#include <cstdint>

#include "map/characters.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

// Slide pairs kept per unit of follower spacing.
constexpr int64_t SLIDE_PAIRS_PER_SPACING = 18;
constexpr uint8_t NO_COMPANION = 255;

// Follower n's companion graphic: its entry of the party list (-1 when the
// list has none), -1 taking the player's, -2 or less none.
uint8_t CompanionGraphic(size_t n) {
  const std::vector<int32_t>& list = g_system.followerCompanionGraphics;
  const int32_t entry = n < list.size() ? list[n] : -1;
  if (entry == -1) return static_cast<uint8_t>(g_system.playerCompanionGraphic & 0xFF);
  if (entry <= -2) return NO_COMPANION;
  return static_cast<uint8_t>(entry & 0xFF);
}

int32_t At(const std::vector<int32_t>& list, int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(index)] : 0;
}

// A follower arriving beyond the edge of a looping map reappears on it.
void WrapOnArrival(int32_t& cell, int32_t& real, int32_t size) {
  const int32_t span = 2 * size;
  if (span <= 0 || (cell >= 0 && cell < span)) return;
  if (real != Vizu_Character::FinePosition(cell, 0)) return;
  cell = movement_math::WrapInto(cell, span);
  real = Vizu_Character::FinePosition(cell, 0);
}

}  // namespace

void Vizu_Player::UpdateFollowers() {
  const int32_t spacing = std::max<int32_t>(1, g_system.followerSpacing);
  const int64_t slideSpacing = std::max<int64_t>(1, int64_t{3} * g_system.followerSpacing);
  const bool follow = g_system.formationOn != 0;
  for (size_t i = 0; i < followers.size(); ++i) {
    Vizu_Character& f = followers[i];
    const auto n = static_cast<int64_t>(i) + 1;
    if (follow) f.speed = speed;
    if (f.triggerRange.empty()) f.triggerRange.resize(1);
    f.triggerRange[0] = CompanionGraphic(i);
    if (follow && playerFlag) {
      const int32_t d = lockstep ? lockstepDirection : At(stepHistory, n * spacing);
      f.StepInDirection(d, true);
    }
    if (follow && slideRecorded) {
      int32_t dx = 0, dy = 0;
      if (lockstep) {
        if (slideHistoryA.size() > 1) dx = At(slideHistoryA, 0), dy = At(slideHistoryB, 0);
      } else {
        dx = At(slideHistoryA, n * slideSpacing);
        dy = At(slideHistoryB, n * slideSpacing);
      }
      f.SlideBy(dx, dy);
      // Also for a pair of zeros, which faces up.
      f.SetDirectionFromAngle(dx, dy);
    }
    f.UpdateMovement();
    // The slide is spent; nothing else clears a follower's slide fields.
    f.sliding = f.slideCrossed = 0;
    f.slideTotalX = f.slideTotalY = f.slidFrameX = f.slidFrameY = 0;
    if (g_map.loopX) WrapOnArrival(f.x, f.realX, g_map.Width());
    if (g_map.loopY) WrapOnArrival(f.y, f.realY, g_map.Height());
  }
  if (playerFlag && !lockstep && !stepHistory.empty()) stepHistory.pop_back();
  if (slideRecorded && !lockstep &&
      static_cast<int64_t>(slideHistoryA.size()) > SLIDE_PAIRS_PER_SPACING * g_system.followerSpacing) {
    slideHistoryA.pop_back();
    if (!slideHistoryB.empty()) slideHistoryB.pop_back();
  }
  playerFlag = 0;
  slideRecorded = 0;
}

void Vizu_Player::PushStepHistory(int32_t d) {
  if (lockstep)
    lockstepDirection = d;
  else
    stepHistory.insert(stepHistory.begin(), d);
  playerFlag = 1;
}

void Vizu_Player::GatherFollowers() {
  for (Vizu_Character& f : followers) {
    f.x = x;
    f.y = y;
    f.realX = realX;
    f.realY = realY;
    f.shiftX = shiftX;
    f.shiftY = shiftY;
  }
  stepHistory.assign(STEP_HISTORY_LENGTH, 0);
  slideHistoryA.clear();
  slideHistoryB.clear();
}
