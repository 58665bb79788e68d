// A map event's set-up: construction from its record, the choice of its
// page with the appearance and movement the page gives, and the tests that
// ask the main interpreter to run its commands.
#include <utility>

#include "data/basic_settings.h"
#include "data/event_command.h"
#include "map/characters.h"
#include "map/map_host.h"
#include "map/vizu_map.h"
#include "state/startup_globals.h"

namespace {

// From this data version a running erase keeps the page, and a page's
// facing and pattern are compared with the current ones.
constexpr int32_t ERASE_KEEPS_PAGE_VERSION = 323;
constexpr int32_t PAGE_FACING_VERSION = 317;

bool Has(uint8_t options, PageOption option) { return (options & option) != 0; }

int32_t PlayerFullTile() { return g_player.fullTileCollision ? 1 : 0; }

}  // namespace

Vizu_Event::Vizu_Event(int32_t number, MapEvent record) : mapNumber(number), eventData(std::move(record)) {
  id = eventData.id;
  erased = 0;
  startRequested = 0;
  passThrough = 1;
  MoveTo(eventData.x, eventData.y, 0);
  // A record without pages is placed on its tile as it stands.
  if (!eventData.pages.empty()) {
    // The half-tile offset comes from the first page even when Refresh chooses another, and later
    // page changes leave the position alone.
    const uint8_t options = eventData.pages.front().route.settings[ROUTE_CHARACTER_OPTIONS];
    // Half a tile up or left of the tile MoveTo put it on (2Y - 1 and 2X - 1
    // for a record on the map).
    if (Has(options, PAGE_OPTION_HALF_UP)) {
      y -= 1;
      // The real position follows the cell, so the event starts at rest on it.
      realY = FinePosition(y, 0);
    }
    if (Has(options, PAGE_OPTION_HALF_LEFT)) {
      x -= 1;
      realX = FinePosition(x, 0);
    }
  }
  Refresh(0);
}

// Chooses a page and applies it in two stages: pageIndex is the page whose trigger and commands
// are loaded, appliedPage the one whose look and movement are. With appearanceOnly set only the
// second changes, and a later Refresh(0) then loads the commands without applying the look again.
void Vizu_Event::Refresh(int32_t appearanceOnly) {
  int32_t chosen = -1;
  if (!erased) {
    // The last page whose conditions hold wins: if 0 and 2 both pass, 2 is chosen. An erased event
    // keeps -1.
    for (int32_t i = static_cast<int32_t>(eventData.pages.size()) - 1; i >= 0; --i) {
      if (eventData.pages[static_cast<size_t>(i)].TestConditions(id)) {
        chosen = i;
        break;
      }
    }
  }
  if (g_editorVersion >= ERASE_KEEPS_PAGE_VERSION && eraseLeft >= 0) {
    chosen = pageIndex;
    if (chosen == appliedPage) return;
  } else if (chosen == pageIndex && chosen == appliedPage) {
    return;
  }

  bool changed = false;
  if (appearanceOnly == 0 && chosen != pageIndex) {
    // With no commands and the action key as trigger, neither the touch nor the auto test can
    // request a start.
    if (chosen < 0) {
      pageIndex = -1;
      startRequested = 0;
      appliedPage = -1;
      overlayNames.clear();
      ApplyNoPage();
      trigger = TRIGGER_ACTION_KEY;
      commands.clear();
      interpreters.reset();
      return;
    }
    page = eventData.pages[static_cast<size_t>(chosen)];
    startRequested = 0;
    pageIndex = chosen;
    changed = true;
  }
  if (chosen != appliedPage) {
    appliedPage = chosen;
    if (chosen < 0)
      ApplyNoPage();
    else if (static_cast<size_t>(chosen) < eventData.pages.size())
      ApplyPage(eventData.pages[static_cast<size_t>(chosen)]);
  }
  // Must follow ApplyPage: the start tests read the ranges, the collision flags and eraseTotal
  // that it sets.
  if (changed) StartPage();
}

void Vizu_Event::ApplyNoPage() {
  tileGraphic = -1;
  SetGraphicName("");
  SetOverlayGraphicName("", 1);
  // With this set, AllowsPassage depends on the map's tiles alone.
  passThrough = 1;
  moveType = 0;
}

void Vizu_Event::ApplyPage(const MapEventPage& source) {
  const std::array<uint8_t, 6>& route = source.route.settings;
  const uint8_t options = route[ROUTE_CHARACTER_OPTIONS];
  tileGraphic = source.graphicNumber;
  // When the appearance is kept, the page still gives its tile graphic, facing, pattern, route,
  // collision flags and ranges.
  if (!g_keepEventAppearance) {
    SetGraphicName(source.graphicFileName);
    walkAnime = Has(options, PAGE_OPTION_WALK_ANIME) ? 1 : 0;
    stepAnime = Has(options, PAGE_OPTION_STEP_ANIME) ? 1 : 0;
    opacity = source.opacity;
    blendMode = source.blend;
    moveType = route[ROUTE_MOVE_TYPE];
    speed = route[ROUTE_MOVE_SPEED];
    frequency = route[ROUTE_MOVE_FREQUENCY];
    animSpeed = route[ROUTE_ANIMATION_SPEED];
  }
  // The newer rule compares with the current facing, the older one with the facing the last page
  // gave. If both pages say 2 and the event has since turned to 4, the newer rule turns it back to
  // 2 and the older one leaves it at 4. The pattern works the same way.
  if (g_editorVersion >= PAGE_FACING_VERSION) {
    if (direction != source.direction) {
      direction = source.direction;
      restoreDirection = 0;
    }
    pageDirection = direction;
    if (pattern != source.pattern) pattern = source.pattern;
    basePattern = pattern;
  } else {
    if (pageDirection != source.direction) {
      direction = pageDirection = source.direction;
      restoreDirection = 0;
    }
    if (basePattern != source.pattern) pattern = basePattern = source.pattern;
  }
  // A forced route keeps running; the page's route waits in savedRoute, to begin at its first
  // step.
  if (forcedRouteActive) {
    savedRoute = source.route;
    savedRouteIndex = 0;
  } else {
    moveRoute = source.route;
    routeIndex = 0;
    forcedRouteActive = 0;
    TheMapHost().RunAsMapEvent(id, [this] { PrepareMoveRoute(); });
  }
  // Ends a running erase; the start tests require eraseTotal to be -1.
  eraseLeft = -1;
  eraseTotal = -1;
  fullTileCollision = Has(options, PAGE_OPTION_FULL_TILE) ? 1 : 0;
  directionFix = Has(options, PAGE_OPTION_DIRECTION_FIX) ? 1 : 0;
  passThrough = Has(options, PAGE_OPTION_PASS_THROUGH) ? 1 : 0;
  drawOnTop = Has(options, PAGE_OPTION_DRAW_ON_TOP) ? 1 : 0;
  triggerRange = source.keptBytes;
  // Positions count half tiles, so a whole-tile step is 2.
  stepSize = g_vizuSettings.wholeTileMovement() == 1 ? 2 : 1;
}

void Vizu_Event::StartPage() {
  trigger = page.trigger;
  commands = page.commands;
  // Drops the previous page's run before a parallel page gets a new one.
  interpreters.reset();
  if (trigger == TRIGGER_PARALLEL) interpreters = TheMapHost().CreateEventRun();
  if (trigger == TRIGGER_TOUCH_EITHER && MainInterpreterIdle() && PlayerInsideArea()) startRequested = 1;
  if (trigger == TRIGGER_AUTO && HasCommandsToRun() && eraseTotal == -1) startRequested = 1;
}

bool Vizu_Event::HasCommandsToRun() const {
  // A list holding just the end command counts as empty. The touch tests check only for an empty
  // list.
  return !commands.empty() && !(commands.size() == 1 && commands.front().code() == CMD_END);
}

// Bytes 1 and 2 of the page's kept bytes are the ranges; a shorter list or no page gives 0.
int32_t Vizu_Event::RangeX() const { return pageIndex >= 0 && triggerRange.size() >= 3 ? triggerRange[1] : 0; }

int32_t Vizu_Event::RangeY() const { return pageIndex >= 0 && triggerRange.size() >= 3 ? triggerRange[2] : 0; }

bool Vizu_Event::AllowsPassage() const {
  const bool showsNothing = tileGraphic == -1 && graphicName.empty();
  // An event that shows something and is not pass-through blocks whatever the tile below allows.
  if (!showsNothing && !passThrough) return false;
  return g_map.IsPassable(x, y, 0, g_vizuSettings.wholeTileMovement() + 1, fullTileCollision != 0);
}

bool Vizu_Event::PlayerInsideArea() const {
  const int32_t rX = RangeX(), rY = RangeY(), pFull = PlayerFullTile();
  const int32_t px = g_player.x, py = g_player.y;
  // Columns reach one half tile beyond the range on each side, rows do not. For an event at y 10
  // with range 0, a half-tile player must stand on row 10, while a full-tile player fits rows 9 to
  // 11, or 9 to 10 if the event collides as a full tile too.
  return py >= y - rY - pFull && py - (fullTileCollision ? 0 : pFull) <= y + rY && px >= x - rX - 1 &&
         px <= x + rX + 1 && jumpCount <= 0 && AllowsPassage() && !commands.empty() && eraseTotal == -1;
}

// Counterpart of PlayerInsideArea for a cell the caller names: it requires that AllowsPassage
// fails, so it serves events that block.
void Vizu_Event::CheckTouchAt(int32_t cellX, int32_t cellY) {
  if (!MainInterpreterIdle()) return;
  const int32_t index = g_map.mapData.FindEventIndex(id);
  if (index < 0) return;
  // The ranges of the event the map holds at the record's place (this one
  // unless the list and the file disagree).
  const Vizu_Event& found =
      static_cast<size_t>(index) < g_map.events.size() ? g_map.events[static_cast<size_t>(index)] : *this;
  const int32_t rX = found.RangeX(), rY = found.RangeY(), pFull = PlayerFullTile();
  const int32_t px = g_player.x, py = g_player.y;
  // For cellY 10, range 1 and a full-tile player, rows 8 to 12 fit.
  const bool fitsVertically = py >= cellY - rY - pFull && py - pFull <= cellY + rY;
  if (trigger == TRIGGER_TOUCH_EITHER && fitsVertically && px >= cellX - rX - 1 && px <= cellX + rX + 1 &&
      jumpCount <= 0 && !AllowsPassage() && !commands.empty() && eraseTotal == -1)
    startRequested = 1;
}

// Only raises the request; a page change in Refresh lowers it. An auto page asks even while the
// main interpreter is busy, a touch page waits until it is idle.
void Vizu_Event::UpdateStartRequest() {
  if (trigger == TRIGGER_TOUCH_EITHER && MainInterpreterIdle() && PlayerInsideArea()) startRequested = 1;
  if (trigger == TRIGGER_AUTO && HasCommandsToRun() && eraseTotal == -1) startRequested = 1;
}
