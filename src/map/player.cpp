// The player: each frame it turns the held direction into a step, starts
// the events it touches, stands on or faces with the action key, moves with
// its step or slide while the camera follows, wraps around a looping map and
// runs its own and forced routes; the followers trail behind it.
#include <array>
#include <cstdint>

#include "map/camera_follow.h"
#include "map/characters.h"
#include "map/movement_math.h"
#include "map/step_choice.h"
#include "map/vizu_map.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

// From this data version the touch test before a step runs only when the
// step is blocked.
constexpr int32_t TOUCH_WHEN_BLOCKED_VERSION = 326;
constexpr int16_t OWN_ROUTE = 1;

using TriggerMask = std::array<uint8_t, 5>;

using movement_math::KeypadDx;
using movement_math::KeypadDy;

int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
// The keypad digit of a direction of signs (sx, sy); 5 for none.
int32_t KeypadDigit(int32_t sx, int32_t sy) { return (sy > 0 ? 1 : sy == 0 ? 4 : 7) + sx + 1; }

// Starting an event: a request when it has commands and is not being
// erased. Fitting counts as a hit either way.
void Start(Vizu_Event& e) {
  if (!e.commands.empty() && e.eraseTotal == -1) e.startRequested = 1;
}

// An event's cell against a reference cell: rows lowY..highY and columns
// lowX..highX around it, each widened by the event's trigger ranges.
struct Fit {
  int32_t cx, cy;
  int32_t belowY, aboveY;  // added below cy - rY and above cy + rY (+ f)
  int32_t belowX, aboveX;  // likewise around cx
  bool Holds(const Vizu_Event& e) const {
    const int32_t rX = e.RangeX(), rY = e.RangeY(), f = e.fullTileCollision ? 1 : 0;
    return e.y >= cy - rY - belowY && e.y <= cy + rY + f + aboveY && e.x >= cx - rX - belowX &&
           e.x <= cx + rX + aboveX;
  }
};

bool Allows(const TriggerMask& mask, int32_t trigger) {
  return trigger >= 0 && trigger < static_cast<int32_t>(mask.size()) && mask[static_cast<size_t>(trigger)] != 0;
}

// The player takes no input while it moves, the main interpreter runs, a
// forced route runs, a window is open or a transition holds it.
bool InputAllowed(Vizu_Player& p) {
  const bool transitionHolds =
      g_runState.transferBusy != 0 && (g_runState.transitionWaits != 0 || g_runState.captureRequest != 0);
  return !p.IsMoving() && MainInterpreterIdle() && !p.forcedRouteActive && !g_runState.windowOpen &&
         !transitionHolds;
}

bool Enabled(InputEnableIndex key) { return g_input.playerEnabled[static_cast<size_t>(key)] != 0; }

// The direction the enabled keys leave of input d: a diagonal needs both
// keys and falls back to the one enabled; 0 when nothing is left.
int32_t EnabledDirection(int32_t d) {
  const int32_t v = KeypadDy(d) > 0 ? 2 : KeypadDy(d) < 0 ? 8 : 0;
  const int32_t h = KeypadDx(d) > 0 ? 6 : KeypadDx(d) < 0 ? 4 : 0;
  const bool vOk = v != 0 && Enabled(v == 2 ? ENABLE_DOWN : ENABLE_UP);
  const bool hOk = h != 0 && Enabled(h == 6 ? ENABLE_RIGHT : ENABLE_LEFT);
  if (v != 0 && h != 0) return vOk && hOk ? d : vOk ? v : hOk ? h : 0;
  return (vOk || hOk) ? d : 0;
}

// Wraps one axis of the player arriving beyond a looping map's edge: with
// the camera unless the scroll is locked.
void WrapAxis(int32_t& cell, int32_t& real, int32_t& origin, int32_t size) {
  const int32_t span = 2 * size;
  if (span <= 0 || (cell >= 0 && cell < span) || real != Vizu_Character::FinePosition(cell, 0)) return;
  if (g_system.scrollLocked) {
    cell = movement_math::WrapInto(cell, span);
    real = Vizu_Character::FinePosition(cell, 0);
    return;
  }
  const int32_t fine = size * g_tileSize * 4;
  while (cell >= span) cell -= span, real -= fine, origin -= fine;
  while (cell < 0) cell += span, real += fine, origin += fine;
}

}  // namespace

Vizu_Player::Vizu_Player() {
  id = -2;
  isPlayer = 1;
  diagonalFallback = 1;
  for (size_t i = 0; i < followers.size(); ++i) {
    followers[i].id = -3 - static_cast<int32_t>(i);
    followers[i].isFollower = 1;
    followers[i].passThrough = 1;
  }
}

bool Vizu_Player::CanEnter(int32_t cellX, int32_t cellY, int32_t d) const {
  const int32_t spanX = 2 * g_map.Width(), spanY = 2 * g_map.Height();
  const int32_t tx = movement_math::SignedRem(cellX + KeypadDx(d) * stepSize, spanX);
  const int32_t ty = movement_math::SignedRem(cellY + KeypadDy(d) * stepSize, spanY);
  if (!g_map.loopX && (tx < 0 || tx >= spanX - 1)) return false;
  if (!g_map.loopY && (ty < 0 || ty >= spanY - 1)) return false;
  return CanMove(cellX, cellY, d);
}

bool Vizu_Player::CheckEventsHere(const TriggerMask& mask) {
  if (!MainInterpreterIdle()) return false;
  const int32_t pFull = fullTileCollision ? 1 : 0;
  bool hit = false;
  for (Vizu_Event& e : g_map.events) {
    if (!Allows(mask, e.trigger) || e.jumpCount > 0) continue;
    const int32_t wide = e.trigger == TRIGGER_TOUCH_EITHER ? 1 : 0;
    if (!Fit{x, y, pFull, 0, wide, wide}.Holds(e)) continue;
    Start(e);
    hit = true;
  }
  return hit;
}

bool Vizu_Player::CheckEventsInFront(const TriggerMask& mask) {
  if (!MainInterpreterIdle()) return false;
  const int32_t d = direction, s = stepSize, pFull = fullTileCollision ? 1 : 0;
  int32_t fx = x + KeypadDx(d) * s;
  int32_t fy = y + (KeypadDy(d) < 0 && pFull ? -2 : KeypadDy(d) * s);
  if ((d == 1 || d == 4 || d == 7) && shiftX >= 1) fx += 1;
  if (d >= 7 && shiftY >= 1) fy += 1;
  const int32_t spanX = 2 * g_map.Width(), spanY = 2 * g_map.Height();
  if (g_map.loopX) {
    if (fx >= spanX - 1) fx = fx + 1 - spanX;
    else if (fx <= -1) fx += spanX;
  }
  if (g_map.loopY) {
    if (fy >= spanY - 1) fy = fy + 1 - spanY;
    else if (fy <= -1) fy += spanY;
  }
  const int32_t q = (d >= 4 && d <= 6) ? pFull : 0;
  const int32_t v = (d == 4 || d == 6) && shiftY >= 1 ? 1 : 0;
  const int32_t h = (d == 2 || d == 8) && shiftX >= 1 ? 1 : 0;
  const auto startFirst = [&](const Fit& fit) {
    for (Vizu_Event& e : g_map.events) {
      if (!Allows(mask, e.trigger) || e.jumpCount > 0 || !fit.Holds(e) || e.AllowsPassage()) continue;
      Start(e);
      return true;
    }
    return false;
  };
  if (startFirst(Fit{fx, fy, q, v, 1, 1 + h})) return true;
  if (!g_map.IsCounterCell(fx, fy)) return false;
  return startFirst(Fit{fx + 2 * KeypadDx(d), fy + 2 * KeypadDy(d), 0, 0, 1, 1});
}

bool Vizu_Player::CheckTouchEvents(int32_t cellX, int32_t cellY, int32_t d) {
  if (!MainInterpreterIdle()) return false;
  const int32_t pFull = fullTileCollision ? 1 : 0;
  const int32_t v = (d == 4 || d == 6) && shiftY >= 1 ? 1 : 0;
  const int32_t h = (d == 2 || d == 8) && shiftX >= 1 ? 1 : 0;
  const Fit fit{cellX, cellY, pFull, v, 1, 1 + h};
  bool hit = false;
  for (Vizu_Event& e : g_map.events) {
    if ((e.trigger != TRIGGER_PLAYER_TOUCH && e.trigger != TRIGGER_TOUCH_EITHER) || e.jumpCount > 0) continue;
    if (!fit.Holds(e) || e.AllowsPassage()) continue;
    Start(e);
    hit = true;
  }
  return hit;
}

void Vizu_Player::Update(int32_t inputPhase, int32_t motionPhase) {
  const bool wasMoving = IsMoving();
  const int32_t oldX = x, oldY = y;
  if (inputPhase && InputAllowed(*this)) TakeInput();
  if (motionPhase) RunMotion(wasMoving, oldX, oldY);
  if (inputPhase && InputAllowed(*this) && Enabled(ENABLE_BUTTON1) && g_input.buttonEffPressed[0] != 0)
    TakeActionKey();
}

void Vizu_Player::TakeInput() {
  const int32_t mode = step_choice::DirectionMode();
  const int32_t held = mode == 8 ? g_input.dir8 : mode == 4 ? g_input.dir4 : 0;
  if (held < 1 || held > 9 || held == 5) return;
  const int32_t d = EnabledDirection(held);
  if (d == 0) return;
  if (g_editorVersion < TOUCH_WHEN_BLOCKED_VERSION || !CanEnter(x, y, d))
    CheckTouchEvents(x + KeypadDx(d) * stepSize, y + KeypadDy(d) * stepSize, 0);
  StepInDirection(d, directionFix == 0);
}

void Vizu_Player::TakeActionKey() {
  TriggerMask mask{};
  mask[TRIGGER_ACTION_KEY] = 1;
  CheckEventsHere(mask);
  CheckEventsInFront(mask);
}

void Vizu_Player::RunMotion(bool wasMoving, int32_t oldX, int32_t oldY) {
  if (g_system.playerCompanionGraphic != lastShadowNumber) {
    if (triggerRange.empty()) triggerRange.resize(1);
    triggerRange[0] = static_cast<uint8_t>(g_system.playerCompanionGraphic & 0xFF);
  }
  if (x != oldX || y != oldY) cellChanged = 1;

  const int32_t oldRealX = realX, oldRealY = realY;
  UpdateMovement();
  slideRecorded = 0;
  if (slidFrameX != 0 || slidFrameY != 0) {
    slideHistoryA.insert(slideHistoryA.begin(), slidFrameX);
    slideHistoryB.insert(slideHistoryB.begin(), slidFrameY);
    slideRecorded = 1;
  }
  UpdateFollowers();
  if (!g_system.scrollLocked) FollowPlayerWithCamera(*this, oldRealX, oldRealY);
  WrapOnLoopingMap();

  const int64_t patience = int64_t{frequency} * frequency * 20;
  if ((g_system.moveDuringEvents || MainInterpreterIdle()) && stopCount > patience && moveType == OWN_ROUTE)
    RunMoveRoute();
  if (forcedRouteActive) RunMoveRoute();

  TouchSlideCell();

  if (!IsMoving() || slideCrossed) {
    TriggerMask mask{};
    mask[TRIGGER_TOUCH_EITHER] = 1;
    if (wasMoving || cellChanged || slideCrossed) {
      cellChanged = 0;
      mask[TRIGGER_PLAYER_TOUCH] = 1;
    }
    CheckEventsHere(mask);
  }
  sliding = slideCrossed = 0;
  slideTotalX = slideTotalY = 0;
  slidFrameX = slidFrameY = 0;
}

void Vizu_Player::WrapOnLoopingMap() {
  if (g_map.loopX) WrapAxis(x, realX, g_map.displayX, g_map.Width());
  if (g_map.loopY) WrapAxis(y, realY, g_map.displayY, g_map.Height());
}

void Vizu_Player::TouchSlideCell() {
  if (slideTotalX == 0 && slideTotalY == 0) return;
  const int32_t sx = Sign(slideTotalX), sy = Sign(slideTotalY);
  const int32_t cellX = sx > 0 ? x + 1 : sx < 0 ? x - 1 + (shiftX >= 1 ? 1 : 0) : x;
  const int32_t cellY = sy > 0 ? y + 1 : sy < 0 ? y - 1 + (shiftY >= 1 ? 1 : 0) : y;
  CheckTouchEvents(cellX, cellY, KeypadDigit(sx, sy));
  SetDirectionFromAngle(slideTotalX, slideTotalY);
}
