// The per-frame motion of a character: the jump arc, the walk of the fine
// position toward its resting place, the walk animation and the effect
// counters (flash, colour cycle, oscillation, opacity fade).
#include "map/character_motion.h"

#include <algorithm>
#include <cstdlib>

#include "data/basic_settings.h"
#include "map/characters.h"
#include "map/movement_math.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t BYTE_PATTERN_COUNT = 7;  // 3 or 5
constexpr int32_t BYTE_CYCLIC_SHEETS = 34;
constexpr std::array<int32_t, MOTION_TABLE_SIZE> THREE_PATTERN_WAITS = {0, 6, 10, 16, 24, 60, 84};
// A shake count from here on never runs out.
constexpr int32_t ENDLESS_OSCILLATION = 100'000;

// Holds the three-pattern waits until SettleAnimWaitTable rewrites entries in place.
std::array<int32_t, MOTION_TABLE_SIZE> g_animWait = THREE_PATTERN_WAITS;
bool g_animWaitSettled = false;

int32_t TableIndex(int32_t value) { return std::clamp(value, 0, MOTION_TABLE_SIZE - 1); }

// Quarter pixels of one frame scaled by a percentage, at least 1.
int32_t PercentOf(int32_t v, int32_t percent) {
  // The product is taken in 64 bits. The floor of 1 keeps a slow diagonal walk from stalling: 8 at
  // 5 percent would truncate to 0.
  return static_cast<int32_t>(std::max<int64_t>(1, static_cast<int64_t>(v) * percent / 100));
}

}  // namespace

int32_t SpeedTableEntry(bool playerTable, int32_t speed) {
  const int32_t s = TableIndex(speed);
  return g_vizuSettings.Short(2 * s + (playerTable ? 1 : 2));
}

int32_t AnimWaitEntry(int32_t animSpeed) { return g_animWait[static_cast<size_t>(TableIndex(animSpeed))]; }

const std::array<int32_t, MOTION_TABLE_SIZE>& AnimWaitTable() { return g_animWait; }

// The flag is set before the pattern count is read, so a later call can neither change the choice
// nor shrink the waits twice. Five patterns give 0, 3, 5, 8, 12, 40, 63.
void SettleAnimWaitTable() {
  if (g_animWaitSettled) return;
  g_animWaitSettled = true;
  if (g_vizuSettings.Byte(BYTE_PATTERN_COUNT) != 5) return;
  for (size_t i = 1; i <= 4; ++i) g_animWait[i] /= 2;
  g_animWait[5] = g_animWait[5] * 2 / 3;
  g_animWait[6] = g_animWait[6] * 3 / 4;
}

void ResetAnimWaitTableForTests() {
  g_animWait = THREE_PATTERN_WAITS;
  g_animWaitSettled = false;
}

// x and y count half tiles, realX and realY quarter pixels, the shifts pixels: with 32-pixel tiles
// and no shift, x = 3 rests at 192. The answer is also stored in `moving`, which UpdateMovement
// copies into its history.
bool Vizu_Character::IsMoving() {
  const int32_t ts = g_tileSize;
  moving = (realX - 4 * shiftX != x * ts * 2 || realY - 4 * shiftY != y * ts * 2) ? 1 : 0;
  return moving != 0;
}

void Vizu_Character::MoveTowardTarget() {
  const int32_t m = g_frameMultiplier, ts = g_tileSize;
  const int32_t tx = x * ts * 2 + 4 * shiftX, ty = y * ts * 2 + 4 * shiftY;
  const int32_t v = SpeedTableEntry(isPlayer || isFollower, speed) * m;
  const int32_t px = PercentOf(v, g_system.systemValue129), py = PercentOf(v, g_system.systemValue130);
  // Each axis takes the full step once the other is at rest, else its percentage, and stops at the
  // target. The order matters: a downward step that arrives here lets the sideways step below run
  // at full speed in the same frame.
  if (ty > realY) realY = std::min(realY + (realX == tx ? v : py), ty);
  if (tx < realX) realX = std::max(realX - (realY == ty ? v : px), tx);
  if (tx > realX) realX = std::min(realX + (realY == ty ? v : px), tx);
  if (ty < realY) realY = std::max(realY - (realX == tx ? v : py), ty);
  if (realX - 4 * shiftX > x * ts * 2 && realY - 4 * shiftY == y * ts * 2) approachFallback = 0;
  if (realX == tx && realY == ty) stopCount += m;
  if (walkAnime)
    animCounter += m;
  else if (stepAnime)
    animCounter += 0.75 * m;
}

void Vizu_Character::UpdateMovement() {
  const int32_t m = g_frameMultiplier, ts = g_tileSize;
  SettleAnimWaitTable();

  if (jumpCount > 0) {
    jumpCount = std::max(0, jumpCount - m);
    const int64_t j = jumpCount;
    const int64_t restX = (static_cast<int64_t>(x) * ts + 2 * shiftX) * 2;
    const int64_t restY = (static_cast<int64_t>(y) * ts + 2 * shiftY) * 2;
    // Each frame covers 1/(j + 1) of the distance left, so the character lands exactly when j is
    // 0. With 4 frames left and 100 to go, it stands at 25, 50, 75, 100.
    realX = static_cast<int32_t>((realX * j + restX) / (j + 1));
    realY = static_cast<int32_t>((realY * j + restY) / (j + 1));
  } else if (IsMoving() || sliding) {
    MoveTowardTarget();
  } else {
    if (standAnime == 1 && walkAnime)
      animCounter += m;
    else if (stepAnime)
      animCounter += 0.75 * m;
    else if (pattern != basePattern)
      animCounter += m;
    stopCount += m;
  }

  // The effect counters advance by one a call, unlike the jump, animation and wait counters, which
  // advance by the frame multiplier.
  if (flashLeft > 0) --flashLeft;
  if (cyclePeriod > 0) {
    const int32_t span = cycleMode == 0 ? 2 * cyclePeriod : cyclePeriod;
    cyclePos = movement_math::WrapInto(cyclePos + 1, span);
  }

  if (shakeCount > 0) {
    const int64_t p = std::max(shakePeriod, 1), t = shakePhase;
    const int32_t sign = movement_math::IsOdd(shakeCount) ? 1 : -1;
    int64_t a = 0, b = 0;
    // shakePhase runs down from twice the period, so the offset climbs to the amplitude at t = p
    // and falls back. Period 10 and amplitude 8 give 0 at 20, 4 at 15, 8 at 10, 4 at 5.
    if (t >= p) {
      a = shakeAmpY - (t - p) * shakeAmpY / p;
      b = shakeAmpX - (t - p) * shakeAmpX / p;
    } else {
      a = t * shakeAmpY / p;
      b = t * shakeAmpX / p;
    }
    offsetX = sign * static_cast<int32_t>(b);
    offsetY = sign * static_cast<int32_t>(a);
    if (--shakePhase <= 0) {
      // An endless count alternates between neighbours, such as 100000 and 100001, so its parity
      // still flips the direction of each swing.
      if (shakeCount >= ENDLESS_OSCILLATION && !movement_math::IsOdd(shakeCount)) shakeCount += 2;
      --shakeCount;
      shakePhase = 2 * shakePeriod;
    }
  }
  if (shakeCount <= 0) offsetX = offsetY = 0;

  if (fadeLeft > 0) --fadeLeft;

  if (animCounter > AnimWaitEntry(animSpeed)) {
    const int32_t patterns = g_vizuSettings.Byte(BYTE_PATTERN_COUNT);
    if (!stepAnime && stopCount > m && standAnime == 0) {
      pattern = basePattern;
      animStep = 0;
    } else if (g_vizuSettings.Byte(BYTE_CYCLIC_SHEETS) != 0 && patterns > 0) {
      animStep = static_cast<int16_t>((animStep + 1) % patterns);
      pattern = static_cast<int16_t>((animBase + animStep) % patterns);
    } else if (patterns == 3) {
      // From base 1 the patterns run 2, 1, 0, 1.
      animStep = static_cast<int16_t>((animStep + 1) % 4);
      pattern = static_cast<int16_t>(animStep < 2 ? animBase + animStep : animBase - animStep + 2);
    } else if (patterns == 5) {
      // From base 2 the patterns run 3, 4, 3, 2, 1, 0, 1, 2.
      animStep = static_cast<int16_t>((animStep + 1) % 8);
      pattern = static_cast<int16_t>(animStep < 5 ? animBase - std::abs(2 - animStep) + 2
                                                  : animBase + std::abs(6 - animStep) - 2);
    }
    animCounter = 0;
  }

  if (waitCount > 0)
    waitCount -= m;
  else if (!isPlayer && forcedRouteActive)
    RunMoveRoute();

  // Older entries are filled first; the reverse order would overwrite them with this frame's
  // values.
  movingTwoFramesAgo = movingLastFrame;
  movingLastFrame = moving;
  slidPrev2X = slidPrevX;
  slidPrev2Y = slidPrevY;
  slidPrevX = slidFrameX;
  slidPrevY = slidFrameY;
}
