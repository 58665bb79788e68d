// The place command (puts a character on another cell, or requests a
// transfer of the player, with an optional transition) and the move-route
// command (gives a character a forced route).
#include "data/basic_settings.h"
#include "data/database.h"
#include "interpreter/command_operands.h"
#include "interpreter/map_command_fields.h"
#include "interpreter/services/map_services.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "platform/kit.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

constexpr int32_t REGISTERED_POSITION = -10001;
constexpr int32_t PLAYER_LITERAL = -1;
constexpr int32_t THIS_EVENT_LITERAL = -2;
// The same -2 means this event when stored in the command, but the player when GetValue delivers
// it, so the stored number is tested first.
constexpr int32_t PLAYER_VALUE = -2;
constexpr int32_t NO_TARGET_AT_OR_BELOW = -1000;
constexpr int32_t REGISTERED_POSITION_TYPE = 7;  // system database: map, X, Y in tiles
constexpr int32_t TRANSITION = 1, TRANSITION_WITH_CAPTURE = 2;
constexpr uint8_t ROUTE_WAITS_BIT = 0x04;  // route setting 5: the run waits for the route
constexpr int32_t ROUTE_RESOLVE_VERSION = 230;
constexpr int32_t ROUTE_REFERENCE_VERSION = 325;
constexpr int32_t ROUTE_RUNS_AT_ONCE_VALUE = 50;

// The product is formed in 64 bits before it is narrowed, since 1,500,000,000 times 2 would
// overflow an int32. A factor of 1 keeps the coordinate as it is.
int32_t Doubled(int64_t value, int64_t factor) { return SaturateToInt32(value * factor); }

// The screen transition a place command starts with its transfer or move.
void StartPlaceTransition(int32_t kind) {
  Vizu_RunState& rs = g_runState;
  // Set ahead of the guards below, so kind 2 requests the capture even when an open window or a
  // busy transfer keeps the transition from starting.
  if (kind == TRANSITION_WITH_CAPTURE) rs.captureRequest = 1;
  if (kind != TRANSITION && kind != TRANSITION_WITH_CAPTURE) return;
  if (rs.windowOpen || rs.transferBusy) return;
  if (platform::HasKit())
    platform::TheKit().renderer().CaptureToImage(0, 0, g_screenWidth, g_screenHeight, rs.workGraphs[0]);
  rs.screenFrozen = 0;
  rs.transferBusy = 1;
  rs.transitionFramesLeft = rs.transitionFramesSetting;
  // The old rule graph is released only if it differs from the kept one, which is adopted below;
  // otherwise the handle about to be used would be freed.
  if (rs.transitionRuleGraph != rs.ruleGraphKept && rs.transitionRuleGraph > 0 && platform::HasKit())
    platform::TheKit().ReleaseHandle(rs.transitionRuleGraph);
  rs.transitionMode = rs.transitionEnabled;
  rs.transitionRuleGraph = rs.ruleGraphKept;
  rs.transitionFramesDrawn = rs.transitionFrames = rs.transitionFramesSetting;
}

}  // namespace

// Sorts the stored target into a character, handed to MoveTo, or the player, for whom a transfer
// request is written to the run state. It returns 0 only while an earlier transfer is pending or
// busy, before any of that request is written.
uint8_t Vizu_Interpreter::CommandMovePlace() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  enum class Target { Character, Player, PlayerByVariable, RegisteredPosition };
  const int32_t stored = ArgumentOr0(*command, 1);
  Target target = Target::Character;
  Vizu_Character* character = nullptr;
  if (stored == REGISTERED_POSITION) {
    target = Target::RegisteredPosition;
  } else if (stored == PLAYER_LITERAL) {
    target = Target::Player;
  } else if (stored == THIS_EVENT_LITERAL) {
    character = GetCharacter(-1);
  } else {
    const int32_t value = GetValue(stored);
    if (value <= NO_TARGET_AT_OR_BELOW) return 1;
    if (value == PLAYER_VALUE)
      target = Target::PlayerByVariable;
    else
      character = GetCharacter(value);
  }
  const bool hasOptions = command->arguments.size() > 5;
  const int32_t options = ArgumentOr0(*command, 5);

  if (target == Target::Character) {
    if (!character) return 1;
    const int32_t y = GetValue(ArgumentOr0(*command, 3));
    const int32_t x = GetValue(ArgumentOr0(*command, 2));
    TheMapServices().MoveTo(*character, x, y, hasOptions ? (options & 1) : 0);
  } else {
    Vizu_RunState& rs = g_runState;
    if (rs.transferPending || rs.transferBusy) return 0;  // the earlier transfer first
    rs.transferPending = 1;
    if (target == Target::RegisteredPosition) {
      const int32_t position = GetValue(ArgumentOr0(*command, 2));
      rs.transferMap = GetValue(g_systemDb.GetInt(REGISTERED_POSITION_TYPE, position, 0));
      rs.transferX = Doubled(GetValue(g_systemDb.GetInt(REGISTERED_POSITION_TYPE, position, 1)), 2);
      rs.transferY = Doubled(GetValue(g_systemDb.GetInt(REGISTERED_POSITION_TYPE, position, 2)), 2);
    } else {
      const int32_t mapOperand = ArgumentOr0(*command, 4);
      rs.transferMap = mapOperand == -1 || target == Target::PlayerByVariable ? CurrentMapNumber() : GetValue(mapOperand);
      // Transfer coordinates are in half tiles. Without option bit 0, tile 5 becomes 10; with it
      // the factor is 1 and a 5 is taken as half tiles already.
      const int64_t factor = hasOptions ? 2 - (options & 1) : 2;
      rs.transferX = Doubled(GetValue(ArgumentOr0(*command, 2)), factor);
      rs.transferY = Doubled(GetValue(ArgumentOr0(*command, 3)), factor);
    }
    waitFrames = 1;
  }
  // Bits 4 to 7 hold the transition kind: options 33 gives kind 2 with bit 0 set. This has to
  // follow the transfer guard above, because it can set transferBusy itself.
  if (hasOptions) StartPlaceTransition((options >> 4) & 15);
  return 1;
}

// Fills in a copy of the route, so the stored command keeps its references for the next run. The
// target's id stands in for eventId while operands are read and must be put back before returning,
// as the interpreter goes on using it.
MoveRoute Vizu_Interpreter::ResolveRouteOperands() {
  const EventCommand* command = currentCommand();
  MoveRoute route;
  if (!command || command->route.empty()) return route;
  route = command->route.front();
  Vizu_Character* character = GetCharacter(ArgumentOr0(*command, 1));
  const int32_t keptEventId = eventId;
  if (character) eventId = character->id;
  for (MoveRouteCommand& step : route.commands) {
    for (size_t k = 0; k < step.arguments.size(); ++k) {
      if (k == 0 && (step.code == 28 || step.code == 55)) continue;
      int32_t& argument = step.arguments[k];
      // Before version 325 the operands become plain numbers here. From then on references in the
      // ranges below survive: 1,100,003 for target event 12 becomes 1,100,003 - 100,000 + 120 =
      // 1,000,123.
      if (g_editorVersion < ROUTE_REFERENCE_VERSION) {
        argument = GetValue(argument);
      } else if (argument >= 1'100'000 && argument <= 1'199'999) {
        // This event's self variable becomes the target's, read when the route runs.
        argument = SaturateToInt32(static_cast<int64_t>(argument) - 100'000 + 10 * static_cast<int64_t>(eventId));
      } else if (!((argument >= 1'000'000 && argument <= 1'099'999) || (argument >= 2'000'000 && argument <= 2'999'999))) {
        argument = GetValue(argument);
      }
    }
  }
  eventId = keptEventId;
  return route;
}

uint8_t Vizu_Interpreter::CommandMoveRoute() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const int32_t stored = ArgumentOr0(*command, 1);
  Vizu_Character* character = GetCharacter(stored);
  if (!character) return 1;
  MapServices& map = TheMapServices();
  if (character->id >= 0) map.Refresh(*character, 1);
  if (!command->route.empty() && (command->route.front().settings[ROUTE_OPTIONS] & ROUTE_WAITS_BIT))
    waitCharacter = stored;
  // An empty route also goes to ResolveRouteOperands, which returns an empty MoveRoute; calling
  // front() on it would be undefined.
  MoveRoute route = g_editorVersion >= ROUTE_RESOLVE_VERSION || command->route.empty()
                        ? ResolveRouteOperands()
                        : command->route.front();
  // Saves the character's route only when no saved one exists, so a second forced route does not
  // replace the saved copy with the first forced one.
  if (character->savedRoute.commands.empty()) {
    character->savedRoute = character->moveRoute;
    character->savedRouteIndex = character->routeIndex;
  }
  character->moveRoute = std::move(route);
  character->forcedRouteActive = 1;
  character->routeIndex = 0;
  character->waitCount = 0;
  map.PrepareMoveRoute(*character);
  map.RunMoveRoute(*character);
  if (g_variables.GetSystemValue(ROUTE_RUNS_AT_ONCE_VALUE) != 0) map.RunMoveRoute(*character);
  return 1;
}
