// The steps and turns of a character: straight and diagonal steps with
// their fallbacks and pixel-shift rules, random steps, approach and flee, jumps,
// turns and pixel slides (with the display origin following the player).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

#include "data/basic_settings.h"
#include "map/camera_follow.h"
#include "map/characters.h"
#include "map/event_cell_index.h"
#include "map/movement_math.h"
#include "map/step_choice.h"
#include "map/vizu_map.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

using movement_math::ShortestLoopDifference;

namespace {

// From this data version flee steps and turning away may go diagonally.
constexpr int32_t DIAGONAL_FLEE_VERSION = 220;

int32_t StepDx(int32_t d, int32_t s) { return movement_math::KeypadDx(d) * s; }
int32_t StepDy(int32_t d, int32_t s) { return movement_math::KeypadDy(d) * s; }

// The facing of diagonal movement: the digit with eight-direction facing;
// otherwise the vertical part, or the horizontal one for a character facing
// away from it.
int32_t DiagonalFacing(const Vizu_Character& c, int32_t h, int32_t v, int32_t diagonal) {
  if (c.eightDirFacing) return diagonal;
  return c.direction == 10 - h ? h : v;
}

// The player or the follower numbered by a character id (-2, -3..-7); null
// for another id.
const Vizu_Character* PartyMember(int32_t n) {
  if (n == -2) return &g_player;
  if (n <= -3 && n >= -2 - PARTY_FOLLOWERS) return &g_followers[static_cast<size_t>(-3 - n)];
  return nullptr;
}

// Sets the facing, unless it is fixed; a change restarts the stop count.
void Face(Vizu_Character& c, int32_t d) {
  if (c.directionFix || c.direction == d) return;
  c.direction = static_cast<int16_t>(d);
  c.stopCount = 0;
}

void PushStep(Vizu_Character& c, int32_t d) {
  if (!c.isPlayer) return;
  if (auto* player = dynamic_cast<Vizu_Player*>(&c)) player->PushStepHistory(d);
}

// A shift toward the lower (right) neighbour is dropped when that side is
// closed after the step.
void DownRule(Vizu_Character& c) {
  if (c.shiftY >= 1 && !c.CanMove(c.x, c.y, 2)) c.shiftY = 0;
}
void RightRule(Vizu_Character& c) {
  if (c.shiftX >= 1 && !c.CanMove(c.x, c.y, 6)) c.shiftX = 0;
}

void StraightStep(Vizu_Character& c, int32_t d, bool turn) {
  if (turn) Face(c, d);
  if (!c.CanMove(c.x, c.y, d)) {
    if (d == 4) c.shiftX = 0;
    if (d == 8) c.shiftY = 0;
    return;
  }
  Face(c, d);
  c.x += StepDx(d, c.stepSize);
  c.y += StepDy(d, c.stepSize);
  NoteCharacterMoved(c);
  c.stopCount = 0;
  PushStep(c, d);
  c.lastStepDirection = d;
  if (d == 2) DownRule(c);
  if (d == 6) RightRule(c);
}

// What a diagonal leaves of the pixel shift: after the diagonal itself, or
// after its vertical or horizontal fallback.
enum class DiagonalOutcome { Diagonal, Vertical, Horizontal };
void DiagonalShiftRules(Vizu_Character& c, int32_t diagonal, DiagonalOutcome outcome) {
  switch (diagonal) {
    case 1:
      if (outcome == DiagonalOutcome::Diagonal) DownRule(c);
      if (outcome == DiagonalOutcome::Vertical) c.shiftX = 0, DownRule(c);
      if (outcome == DiagonalOutcome::Horizontal) c.shiftY = 0;
      break;
    case 3:
      if (outcome == DiagonalOutcome::Diagonal) RightRule(c), DownRule(c);
      if (outcome == DiagonalOutcome::Vertical) DownRule(c);
      if (outcome == DiagonalOutcome::Horizontal) RightRule(c);
      break;
    case 7:
      if (outcome == DiagonalOutcome::Vertical) c.shiftX = 0;
      if (outcome == DiagonalOutcome::Horizontal) c.shiftY = 0;
      break;
    case 9:
      if (outcome == DiagonalOutcome::Diagonal) RightRule(c);
      if (outcome == DiagonalOutcome::Vertical) c.shiftX = 0;
      if (outcome == DiagonalOutcome::Horizontal) c.shiftY = 0, RightRule(c);
      break;
    default: break;
  }
}

void DiagonalStep(Vizu_Character& c, int32_t diagonal, bool turn) {
  const int32_t v = diagonal <= 3 ? 2 : 8, h = (diagonal == 1 || diagonal == 7) ? 4 : 6;
  const int32_t s = c.stepSize;
  const int32_t facing = DiagonalFacing(c, h, v, diagonal);
  if (turn) Face(c, facing);
  const bool open = c.CanMove(c.x, c.y, v) && c.CanMove(c.x, c.y + StepDy(v, s), h) && c.CanMove(c.x, c.y, h) &&
                    c.CanMove(c.x + StepDx(h, s), c.y, v);
  int32_t along = 0;
  DiagonalOutcome outcome = DiagonalOutcome::Diagonal;
  if (open) {
    along = diagonal;
  } else {
    if (!c.diagonalFallback && !c.approachFallback) return;
    if (c.lastStepDirection != v && c.CanMove(c.x, c.y, v)) {
      along = v;
    } else if (c.CanMove(c.x, c.y, h)) {
      along = h;
    } else if (c.CanMove(c.x, c.y, v)) {
      along = v;
    } else {
      return;
    }
    outcome = along == v ? DiagonalOutcome::Vertical : DiagonalOutcome::Horizontal;
  }
  c.lastStepDirection = along;
  Face(c, facing);
  c.x += StepDx(along, s);
  c.y += StepDy(along, s);
  NoteCharacterMoved(c);
  c.stopCount = 0;
  PushStep(c, along);
  DiagonalShiftRules(c, diagonal, outcome);
}

// The difference own - target on each axis, shortened around loops.
int32_t LoopDx(int32_t d) { return ShortestLoopDifference(d, g_map.loopX != 0, 2 * g_map.Width()); }
int32_t LoopDy(int32_t d) { return ShortestLoopDifference(d, g_map.loopY != 0, 2 * g_map.Height()); }

}  // namespace

void Vizu_Character::StepDown(bool turn) { StraightStep(*this, 2, turn); }
void Vizu_Character::StepLeft(bool turn) { StraightStep(*this, 4, turn); }
void Vizu_Character::StepRight(bool turn) { StraightStep(*this, 6, turn); }
void Vizu_Character::StepUp(bool turn) { StraightStep(*this, 8, turn); }
void Vizu_Character::StepDownLeft(bool turn) { DiagonalStep(*this, 1, turn); }
void Vizu_Character::StepDownRight(bool turn) { DiagonalStep(*this, 3, turn); }
void Vizu_Character::StepUpLeft(bool turn) { DiagonalStep(*this, 7, turn); }
void Vizu_Character::StepUpRight(bool turn) { DiagonalStep(*this, 9, turn); }

void Vizu_Character::StepInDirection(int32_t d, bool turn) {
  switch (d) {
    case 2: case 4: case 6: case 8: StraightStep(*this, d, turn); break;
    case 1: case 3: case 7: case 9: DiagonalStep(*this, d, turn); break;
    default: break;
  }
}

void Vizu_Character::StepRandom() {
  step_choice::RandomStep([this](int32_t d, bool turn) { StepInDirection(d, turn); });
}

void Vizu_Character::StepTowardPlayer() {
  step_choice::ApproachStep(*this, LoopDx(x - g_player.x), LoopDy(y - g_player.y),
                            [this](int32_t d, bool turn) { StepInDirection(d, turn); });
}

bool Vizu_Character::StepTowardPoint(bool byCharacter, int32_t n, int32_t tileY) {
  int32_t tx = 2 * n, ty = 2 * tileY;
  if (byCharacter) {
    if (g_map.events.empty()) return false;
    const Vizu_Character* target = PartyMember(n);
    if (n >= 0) {
      for (const Vizu_Event& e : g_map.events)
        if (e.id == n) {
          target = &e;
          break;
        }
    }
    // -1 and a number that names no character: nothing to walk toward.
    if (target == nullptr) return false;
    const int32_t quarter = g_tileSize / 4;
    tx = target->x + (target->shiftX >= quarter ? 1 : 0);
    ty = target->y + (target->shiftY >= quarter ? 1 : 0);
  }
  const int32_t dx = LoopDx(x - tx), dy = LoopDy(y - ty);
  if (dx == 0 && dy == 0) return false;
  step_choice::ApproachStep(*this, dx, dy, [this](int32_t d, bool turn) { StepInDirection(d, turn); });
  return true;
}

void Vizu_Character::StepAwayFromPlayer() {
  const int32_t dx = LoopDx(x - g_player.x), dy = LoopDy(y - g_player.y);
  if (dx == 0 && dy == 0) return;
  const int32_t h = dx <= 0 ? 4 : 6, v = dy <= 0 ? 8 : 2;
  int32_t ax = std::abs(dx), ay = std::abs(dy);
  if (step_choice::DirectionMode() == 8 && g_editorVersion >= DIAGONAL_FLEE_VERSION) {
    approachFallback = 1;
    if (dx != 0 && dy != 0 && step_choice::WithinThreeTimes(ax, ay))
      StepInDirection(step_choice::Diagonal(h, v), true);
    else
      StepInDirection(ay >= ax ? v : h, true);
    return;
  }
  if (ax == ay) {
    if (NextRandom(RANDOM_NEXT) & 1)
      ++ay;
    else
      ++ax;
  }
  if (ay >= ax) {
    StepInDirection(v, true);
    if (!IsMoving() && dx != 0) StepInDirection(h, true);
  } else {
    StepInDirection(h, true);
    if (!IsMoving() && dy != 0) StepInDirection(v, true);
  }
}

void Vizu_Character::StepBackward() {
  if (direction < 1 || direction > 9 || direction == 5) return;
  const uint8_t fixed = directionFix;
  directionFix = 1;
  StepInDirection(10 - direction, false);
  directionFix = fixed;
}

void Vizu_Character::Jump(int32_t dx, int32_t dy) {
  dx *= stepSize;
  dy *= stepSize;
  const bool inPlace = dx == 0 && dy == 0;
  if (!inPlace && !directionFix) {
    stopCount = 0;
    direction = static_cast<int16_t>(std::abs(dy) >= std::abs(dx) ? (dy < 0 ? 8 : 2) : (dx < 0 ? 4 : 6));
  }
  if (!inPlace && !CanMove(x + dx, y + dy, 0)) return;
  if (walkAnime || stepAnime) pattern = basePattern;
  animCounter = 0;
  restoreDirection = 0;
  x += dx;
  y += dy;
  NoteCharacterMoved(*this);
  stopCount = 0;
  const int64_t distance = static_cast<int64_t>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
  jumpPeak = static_cast<int32_t>((distance - speed + 15) / 2);
  jumpCount = 2 * jumpPeak;
}

void Vizu_Character::TurnRight() {
  static constexpr int16_t EIGHT[10] = {0, 4, 1, 2, 7, 5, 3, 8, 9, 6};
  static constexpr int16_t FOUR[10] = {0, 1, 4, 3, 8, 5, 2, 7, 6, 9};
  if (direction < 0 || direction > 9) return;
  Face(*this, (eightDirFacing ? EIGHT : FOUR)[direction]);
}

void Vizu_Character::TurnLeft() {
  static constexpr int16_t EIGHT[10] = {0, 2, 3, 6, 1, 5, 9, 4, 7, 8};
  static constexpr int16_t FOUR[10] = {0, 1, 6, 3, 2, 5, 8, 7, 4, 9};
  if (direction < 0 || direction > 9) return;
  Face(*this, (eightDirFacing ? EIGHT : FOUR)[direction]);
}

namespace {

// target - own toward the player, the player counted one half tile further
// on an axis where its pixel shift reaches a quarter tile; around a loop the
// plain difference's candidates d -/+ 2W replace it when strictly shorter.
int32_t TowardPlayerAxis(int32_t own, int32_t player, int32_t shift, bool loops, int32_t span) {
  const int32_t plain = player - own;
  int32_t d = plain + (shift >= g_tileSize / 4 ? 1 : 0);
  if (loops && span > 0) {
    if (std::abs(plain - span) < std::abs(plain)) d = plain - span;
    if (std::abs(plain + span) < std::abs(plain)) d = plain + span;
  }
  return d;
}

// Faces toward (+1) or away from (-1) the player; diagonals when allowed.
void TurnByPlayer(Vizu_Character& c, int32_t sense, bool diagonalAllowed) {
  const int32_t dx =
      TowardPlayerAxis(c.x, g_player.x, g_player.shiftX, g_map.loopX != 0, 2 * g_map.Width()) * sense;
  const int32_t dy =
      TowardPlayerAxis(c.y, g_player.y, g_player.shiftY, g_map.loopY != 0, 2 * g_map.Height()) * sense;
  if (dx == 0 && dy == 0) return;
  const int32_t h = dx > 0 ? 6 : 4, v = dy > 0 ? 2 : 8;
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  if (diagonalAllowed && dx != 0 && dy != 0 && step_choice::WithinThreeTimes(ax, ay)) {
    const int32_t diagonal = step_choice::Diagonal(h, v);
    Face(c, DiagonalFacing(c, h, v, diagonal));
  } else if (sense > 0) {
    Face(c, ax > ay ? h : v);
  } else {
    Face(c, ay >= ax ? v : h);
  }
}

}  // namespace

void Vizu_Character::TurnTowardPlayer() { TurnByPlayer(*this, 1, true); }

void Vizu_Character::TurnAwayFromPlayer() {
  TurnByPlayer(*this, -1, step_choice::DirectionMode() == 8 && g_editorVersion >= DIAGONAL_FLEE_VERSION);
}

void Vizu_Character::SetDirectionFromAngle(int32_t dx, int32_t dy) {
  static constexpr int16_t SECTORS[9] = {8, 9, 6, 3, 2, 1, 4, 7, 8};
  if (!eightDirFacing || directionFix) return;
  const double angle = std::atan2(static_cast<double>(dx), static_cast<double>(-dy));
  const auto tenths = static_cast<int64_t>(angle / std::numbers::pi * 1800 + 3600) % 3600;
  Face(*this, SECTORS[(tenths + 225) / 450]);
}

namespace {

// One axis of a slide. `positive` is the direction toward which the slide
// goes (6 or 2), `negative` the other (4 or 8); `cross` the direction the
// cross-check tests from the neighbouring cell (2 for horizontal slides, 6
// for vertical ones) while the other axis's shift is at least 1.
struct SlideAxis {
  int32_t& cell;
  int32_t& shift;
  int32_t& real;
  int32_t otherShift;
  int32_t positive, negative, cross;
  bool horizontal;
};

void SlideAlong(Vizu_Character& c, SlideAxis a, int32_t d) {
  const int32_t half = g_tileSize / 2;
  auto neighbourOpen = [&](int32_t offset, int32_t dir) {
    const int32_t nx = a.horizontal ? c.x + offset : c.x, ny = a.horizontal ? c.y : c.y + offset;
    return c.CanMove(c.x, c.y, dir) && (a.otherShift < 1 || c.CanMove(nx, ny, a.cross));
  };
  if (half <= 0) return;
  if (d > 0) {
    for (;;) {
      if (!neighbourOpen(1, a.positive)) {
        a.real -= 4 * a.shift;
        a.shift = 0;
        return;
      }
      if (a.shift + d < half) {
        a.shift += d;
        a.real += 4 * d;
        return;
      }
      a.cell += 1;
      c.slideCrossed = 1;
      a.real += 4 * half;
      d -= half;
      if (d == 0) return;
    }
  }
  while (d != 0) {
    if (!neighbourOpen(-1, a.negative)) {
      const int32_t k = std::max(d, -a.shift);
      a.real += 4 * k;
      a.shift += k;
      return;
    }
    if (a.shift + d >= 0) {
      a.shift += d;
      a.real += 4 * d;
      return;
    }
    a.cell -= 1;
    c.slideCrossed = 1;
    a.real -= 4 * half;
    d += half;
  }
}

}  // namespace

void Vizu_Character::SlideBy(int32_t dx, int32_t dy) {
  slideTotalX += dx;
  slideTotalY += dy;
  const int32_t oldRealX = realX, oldRealY = realY, oldStep = stepSize;
  stepSize = 1;
  if (dx != 0) {
    sliding = 1;
    SlideAlong(*this, SlideAxis{x, shiftX, realX, shiftY, 6, 4, 2, true}, dx);
  }
  if (dy != 0) {
    sliding = 1;
    SlideAlong(*this, SlideAxis{y, shiftY, realY, shiftX, 2, 8, 6, false}, dy);
  }
  NoteCharacterMoved(*this);
  slidFrameX += (realX - oldRealX) / 4;
  slidFrameY += (realY - oldRealY) / 4;
  stepSize = oldStep;
  if (isPlayer && !g_system.scrollLocked) FollowPlayerWithCamera(*this, oldRealX, oldRealY);
}
