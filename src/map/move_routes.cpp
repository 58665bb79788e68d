// Move routes: the two runners (a map event's page route with the event's
// step operations and touch tests; any character's own or forced route with
// the plain character steps), the operand rules that turn "this event"
// references into the character's own, and the check made when a route is
// installed.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/database.h"
#include "map/characters.h"
#include "map/map_host.h"
#include "map/move_routes.h"
#include "map/step_choice.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "runtime/random_generator.h"
#include "runtime/saturate.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

// The data version from which the pattern codes also change the frame shown.
constexpr int32_t PATTERN_SHOWN_VERSION = 306;
// The system database type whose item 0 names character graphics (code 44).
constexpr int32_t GRAPHIC_DB_TYPE = 8;
constexpr int32_t SOUND_KIND_EFFECT = 2;

const char* const COMMON_SELF_TEXT = "[動作指定]ではコモンセルフ変数を利用できません。";
const char* const PARTY_SELF_TEXT = "[動作指定]主人公あるいは仲間に対してはセルフ変数を利用できません。";
const char* const FOLLOWER_SPEED_TEXT =
    "[動作指定]ﾃｽﾄ専用ｴﾗｰ(初回のみ): 隊列ON時に仲間に対して「移動速度の設定」はできません(主人公の速度が使われます)。";

// The follower-speed report is made once per run of the program.
std::atomic<bool> g_followerSpeedReportPending{true};

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }
bool IsSelfVariable(int32_t v) { return InRange(v, 1'100'000, 1'199'999); }
bool IsCommonSelfVariable(int32_t v) { return InRange(v, 1'600'000, 1'699'999); }
bool IsOwnInformation(int32_t v) { return InRange(v, 9'190'000, 9'199'999); }

// base + 10 x id + the operand's last digit, kept in the int range.
int32_t OwnForm(int32_t base, int32_t id, int32_t operand) {
  return SaturateToInt32(int64_t{base} + int64_t{10} * id + operand % 10);
}

void Report(const char* text) {
  ReportError(true, GetCatalogText(text), "", TheDataHost().BuildErrorLocation());
}

// The operands a route command reads as variables, for the event runner's
// information rule: every operand of these codes but 28 and 55, whose a0 only.
bool ReadsAsVariable(int32_t code, size_t index) {
  switch (code) {
    case ROUTE_JUMP: case ROUTE_CHANGE_GRAPHIC: case ROUTE_SET_OPACITY: case ROUTE_PLAY_SE: case ROUTE_WAIT:
    case ROUTE_STEP_TOWARD_CHARACTER: case ROUTE_STEP_TOWARD_POINT: case ROUTE_SET_HEIGHT: return true;
    case ROUTE_SET_VARIABLE: case ROUTE_ADD_VARIABLE: return index == 0;
    default: return false;
  }
}

// What a command does to the run of the frame.
enum class CommandKind { Setting, Turn, Step, StepOrDone };

CommandKind KindOf(int32_t code) {
  if (code <= ROUTE_MOVE_UP_RIGHT) return CommandKind::Step;
  if (code <= ROUTE_FACE_UP_RIGHT) return CommandKind::Turn;
  if (code <= ROUTE_STEP_BACKWARD || code == ROUTE_JUMP) return CommandKind::Step;
  if (code <= ROUTE_FACE_AWAY_FROM_PLAYER) return CommandKind::Turn;
  if (code == ROUTE_STEP_TOWARD_CHARACTER || code == ROUTE_STEP_TOWARD_POINT) return CommandKind::StepOrDone;
  return CommandKind::Setting;
}

// Turning as the route commands turn: unless the facing is fixed, the
// facing is set and the stop count restarts.
void TurnTo(Vizu_Character& c, int32_t d) {
  if (c.directionFix) return;
  c.direction = static_cast<int16_t>(d);
  c.stopCount = 0;
}

// Codes 12 to 15: the diagonal with eight-direction facing; otherwise the
// horizontal part when facing away from it, else the vertical part.
void FaceDiagonal(Vizu_Character& c, int32_t diagonal) {
  if (c.eightDirFacing) return TurnTo(c, diagonal);
  const int32_t h = (diagonal == 1 || diagonal == 7) ? 4 : 6, v = diagonal <= 3 ? 2 : 8;
  TurnTo(c, c.direction == 10 - h ? h : v);
}

int32_t Operand(const MoveRouteCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

// One runner: the character, whether it runs as a map event (the event's
// step operations, its operand rules, the moving test always made), and the
// variable reads and writes through the map's host.
class RouteRunner {
 public:
  RouteRunner(Vizu_Character& c, Vizu_Event* event) : c_(c), event_(event) {}

  void Run() {
    const bool skipMovingTest = event_ == nullptr && g_system.routeRunsAtOnce != 0;
    if (!skipMovingTest && (c_.jumpCount > 0 || c_.IsMoving())) return;
    for (;;) {
      const auto count = static_cast<int64_t>(c_.moveRoute.commands.size());
      // A negative index (a damaged save) stops as one past the end does.
      if (c_.routeIndex < 0 || c_.routeIndex > count || c_.waitCount > 0) return;
      if (c_.routeIndex == count) return EndOfList();
      MoveRouteCommand command = c_.moveRoute.commands[static_cast<size_t>(c_.routeIndex)];
      ApplyOperandRules(command);
      if (!Carry(command)) return;
    }
  }

 private:
  void EndOfList() {
    if (c_.moveRoute.settings[ROUTE_OPTIONS] & ROUTE_REPEATS) {
      c_.routeIndex = 0;
      return;
    }
    if (c_.forcedRouteActive) {
      c_.forcedRouteActive = 0;
      c_.moveRoute = std::move(c_.savedRoute);
      c_.routeIndex = c_.savedRouteIndex;
      c_.savedRoute.commands.clear();
    }
    c_.stopCount = 0;
  }

  void ApplyOperandRules(MoveRouteCommand& command) const {
    const int32_t id = c_.id;
    const bool party = c_.isPlayer || c_.isFollower;
    for (size_t k = 0; k < command.arguments.size(); ++k) {
      int32_t& a = command.arguments[k];
      if (event_ != nullptr) {
        if (IsSelfVariable(a)) {
          a = OwnForm(1'000'000, id, a);
        } else if (IsCommonSelfVariable(a)) {
          Report(COMMON_SELF_TEXT);
          a = 0;
        } else if (IsOwnInformation(a) && ReadsAsVariable(command.code, k)) {
          a = OwnForm(9'100'000, id, a);
        }
        continue;
      }
      if (IsSelfVariable(a)) a = party ? 0 : OwnForm(1'000'000, id, a);
      if (IsOwnInformation(a)) a = OwnForm(9'100'000, id, a);
      if (IsCommonSelfVariable(a)) a = 0;
    }
  }

  static int32_t Value(int32_t variableId) { return TheMapHost().GetNumber(variableId); }

  // Carries out a command; true when the run goes on with the next one in
  // this frame.
  bool Carry(const MoveRouteCommand& command) {
    const int32_t code = command.code;
    const int32_t a0 = Operand(command, 0), a1 = Operand(command, 1);
    switch (KindOf(code)) {
      case CommandKind::Setting:
        Set(code, a0, a1);
        ++c_.routeIndex;
        return true;
      case CommandKind::Turn:
        Turn(code);
        ++c_.routeIndex;
        return false;
      case CommandKind::StepOrDone: {
        const bool stepped = code == ROUTE_STEP_TOWARD_CHARACTER ? c_.StepTowardPoint(true, Value(a0), 0)
                                                                 : c_.StepTowardPoint(false, Value(a0), Value(a1));
        if (!stepped) {
          ++c_.routeIndex;
          return false;
        }
        AfterStep();
        return false;
      }
      case CommandKind::Step:
        Step(code, a0, a1);
        AfterStep();
        return false;
    }
    return false;
  }

  void AfterStep() {
    const bool skip = (c_.moveRoute.settings[ROUTE_OPTIONS] & ROUTE_SKIPS_BLOCKED_STEPS) != 0;
    if (skip || c_.IsMoving() || c_.jumpCount > 0) ++c_.routeIndex;
  }

  void StepToward(int32_t d, bool turnFirst) {
    if (event_ != nullptr)
      event_->MoveInDirection(d, turnFirst);
    else
      c_.StepInDirection(d, turnFirst);
  }

  void Step(int32_t code, int32_t a0, int32_t a1) {
    static constexpr int32_t DIRECTIONS[8] = {2, 4, 6, 8, 1, 3, 7, 9};
    if (code <= ROUTE_MOVE_UP_RIGHT) return StepToward(DIRECTIONS[code], true);
    switch (code) {
      case ROUTE_STEP_RANDOM: event_ ? event_->StepRandomly() : c_.StepRandom(); break;
      case ROUTE_STEP_TOWARD_PLAYER: event_ ? event_->StepTowardPlayer() : c_.StepTowardPlayer(); break;
      case ROUTE_STEP_AWAY_FROM_PLAYER: c_.StepAwayFromPlayer(); break;
      case ROUTE_STEP_FORWARD: event_ ? event_->StepForward() : c_.StepInDirection(c_.direction, false); break;
      case ROUTE_STEP_BACKWARD: c_.StepBackward(); break;
      case ROUTE_JUMP: c_.Jump(Value(a0), Value(a1)); break;
      default: break;
    }
  }

  void Turn(int32_t code) {
    switch (code) {
      case ROUTE_FACE_DOWN: TurnTo(c_, 2); break;
      case ROUTE_FACE_LEFT: TurnTo(c_, 4); break;
      case ROUTE_FACE_RIGHT: TurnTo(c_, 6); break;
      case ROUTE_FACE_UP: TurnTo(c_, 8); break;
      case ROUTE_FACE_DOWN_LEFT: FaceDiagonal(c_, 1); break;
      case ROUTE_FACE_DOWN_RIGHT: FaceDiagonal(c_, 3); break;
      case ROUTE_FACE_UP_LEFT: FaceDiagonal(c_, 7); break;
      case ROUTE_FACE_UP_RIGHT: FaceDiagonal(c_, 9); break;
      case ROUTE_TURN_RIGHT: c_.TurnRight(); break;
      case ROUTE_TURN_LEFT: c_.TurnLeft(); break;
      case ROUTE_TURN_RANDOM:
        if (NextRandom(RANDOM_NEXT) % 2 == 0)
          c_.TurnRight();
        else
          c_.TurnLeft();
        break;
      case ROUTE_FACE_RANDOM: FaceRandom(); break;
      case ROUTE_FACE_PLAYER: c_.TurnTowardPlayer(); break;
      case ROUTE_FACE_AWAY_FROM_PLAYER: c_.TurnAwayFromPlayer(); break;
      default: break;
    }
  }

  void FaceRandom() {
    static constexpr int32_t STRAIGHT[4] = {8, 6, 4, 2};
    static constexpr int32_t DIAGONAL[4] = {1, 3, 7, 9};
    const int32_t mode = step_choice::DirectionMode();
    if (mode != 8 && mode != 4) return;
    const int32_t r = NextRandom(RANDOM_NEXT) & (mode == 8 ? 7 : 3);
    if (r < 4)
      TurnTo(c_, STRAIGHT[r]);
    else
      FaceDiagonal(c_, DIAGONAL[r - 4]);
  }

  void SetPattern(int32_t k) {
    c_.basePattern = static_cast<int16_t>(k);
    if (g_editorVersion >= PATTERN_SHOWN_VERSION) c_.pattern = static_cast<int16_t>(k);
  }

  void Set(int32_t code, int32_t a0, int32_t a1) {
    switch (code) {
      case ROUTE_SET_VARIABLE:
        TheMapHost().SetNumber(a0, Value(a1));
        g_map.refreshRequested = 1;
        break;
      case ROUTE_ADD_VARIABLE:
        TheMapHost().SetNumber(a0, SaturateToInt32(int64_t{Value(a0)} + Value(a1)));
        g_map.refreshRequested = 1;
        break;
      // Kept as given (a save keeps it); the motion tables clamp it.
      case ROUTE_SET_SPEED: c_.speed = static_cast<int16_t>(a0); break;
      case ROUTE_SET_FREQUENCY: c_.frequency = static_cast<int16_t>(a0); break;
      case ROUTE_SET_ANIM_SPEED: c_.animSpeed = static_cast<int16_t>(a0); break;
      case ROUTE_STEP_ANIME_ON: c_.stepAnime = 1; break;
      case ROUTE_STEP_ANIME_OFF: c_.stepAnime = 0; break;
      case ROUTE_WALK_ANIME_ON: c_.walkAnime = 1; break;
      case ROUTE_WALK_ANIME_OFF: c_.walkAnime = 0; break;
      case ROUTE_DIRECTION_FIX_ON: c_.directionFix = 1; break;
      case ROUTE_DIRECTION_FIX_OFF: c_.directionFix = 0; break;
      case ROUTE_PASS_THROUGH_ON: c_.passThrough = 1; break;
      case ROUTE_PASS_THROUGH_OFF: c_.passThrough = 0; break;
      case ROUTE_DRAW_ON_TOP_ON: c_.drawOnTop = 1; break;
      case ROUTE_DRAW_ON_TOP_OFF: c_.drawOnTop = 0; break;
      case ROUTE_CHANGE_GRAPHIC: c_.SetGraphicName(g_systemDb.GetString(GRAPHIC_DB_TYPE, Value(a0), 0)); break;
      case ROUTE_SET_OPACITY: c_.opacity = static_cast<int16_t>(std::clamp(Value(a0), 0, 255)); break;
      case ROUTE_PLAY_SE: TheMapHost().PlaySound(SOUND_KIND_EFFECT, Value(a0), 1); break;
      case ROUTE_WAIT: c_.waitCount = Value(a0); break;
      case ROUTE_HALF_TILE_STEPS: c_.stepSize = 1; break;
      case ROUTE_FULL_TILE_STEPS: c_.stepSize = 2; break;
      case ROUTE_PATTERN_0: SetPattern(0); break;
      case ROUTE_PATTERN_1: SetPattern(1); break;
      case ROUTE_PATTERN_2: SetPattern(2); break;
      case ROUTE_PATTERN_3: SetPattern(3); break;
      case ROUTE_PATTERN_4: SetPattern(4); break;
      case ROUTE_SET_HEIGHT: c_.height = Value(a0); break;
      default: break;  // 42, 43 and codes from 59: nothing
    }
  }

  Vizu_Character& c_;
  Vizu_Event* event_;
};

}  // namespace

void Vizu_Character::RunMoveRoute() { RouteRunner(*this, nullptr).Run(); }

void Vizu_Event::RunMoveRoute() { RouteRunner(*this, this).Run(); }

void Vizu_Character::PrepareMoveRoute() const {
  const bool party = isPlayer || isFollower;
  for (const MoveRouteCommand& command : moveRoute.commands) {
    for (int32_t operand : command.arguments) {
      if (party && IsSelfVariable(operand)) Report(PARTY_SELF_TEXT);
      if (IsCommonSelfVariable(operand)) Report(COMMON_SELF_TEXT);
    }
    if (isFollower && command.code == ROUTE_SET_SPEED && g_testPlay != 0 && g_system.formationOn &&
        g_followerSpeedReportPending.exchange(false))
      Report(FOLLOWER_SPEED_TEXT);
  }
}

void ResetRouteReportsForTests() { g_followerSpeedReportPending = true; }
