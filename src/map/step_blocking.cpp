// Whether a step is possible against the map and the other characters
// (CanMove), and whether a half-tile cell is free of solid events. Inside a
// map update's event pass the events near the cell come from the event cell
// index; otherwise, and as the reference the index is checked against, the
// whole list is scanned. Both ask each event the same question, so they
// answer alike.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "map/characters.h"
#include "map/event_cell_index.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"

using movement_math::KeypadDx;
using movement_math::KeypadDy;
using movement_math::WrapInto;

namespace {

// The three columns nx - 1, nx, nx + 1 around 2W, and whether a wrapped
// column lies on one of them.
struct ColumnSpan {
  int32_t left, middle, right;
  ColumnSpan(int32_t nx, int32_t span)
      : left(WrapInto(nx - 1, span)), middle(WrapInto(nx, span)), right(WrapInto(nx + 1, span)) {}
  bool Holds(int32_t cx) const { return cx == left || cx == middle || cx == right; }
};

// What one pass of CanMove asks of each map event: does it stand where the
// mover would, and does it block that mover?
struct EventBlocksStep {
  int32_t spanX, spanY;
  int32_t ny;                           // the target row as the mover sees it
  int32_t rowHere, rowBelow, rowAbove;  // the target row and its neighbours, wrapped
  ColumnSpan columns;
  int32_t moverId;
  bool moverInParty;    // the player or a follower: events without a graphic let it pass
  bool moverWholeFull;  // whole-tile steps with full-tile collision
  bool operator()(const Vizu_Event& e) const {
    if (!columns.Holds(WrapInto(e.x, spanX)) || e.id == moverId || e.passThrough) return false;
    const int32_t ey = WrapInto(e.y, spanY);
    const bool rowOverlaps =
        ey == ny || (e.fullTileCollision && (ey == rowHere || ey == rowBelow || (moverWholeFull && ey == rowAbove)));
    if (!rowOverlaps) return false;
    return !(moverInParty && !e.ShowsGraphic());
  }
};

// Whether an event of the current map passes `test`, looking through the
// whole list.
template <class Test>
bool AnyEventInList(const Test& test) {
  return std::any_of(g_map.events.begin(), g_map.events.end(), test);
}

// Whether an event of the current map on one of the wrapped cells
// columns x rows passes `test`: through the index during an event pass,
// else through the list. `rows` may repeat a row.
template <class Test, size_t C, size_t R>
bool AnyEventOn(const int32_t (&columns)[C], const int32_t (&rows)[R], size_t rowCount, const Test& test) {
  EventCellIndex& index = g_map.eventCells;
  if (!index.Serves(g_map.events, 2 * g_map.Width(), 2 * g_map.Height())) return AnyEventInList(test);
  bool found = false;
  for (size_t c = 0; c < C && !found; ++c)
    for (size_t r = 0; r < rowCount && !found; ++r)
      found = index.AnyOn(g_map.events, columns[c], rows[r], test);
  // The index must answer as the list does; debug builds check every answer.
  assert(found == AnyEventInList(test) && "the event cell index is out of step with the events");
  return found;
}

enum class EventSearch { Indexed, Scan };

// One pass of CanMove from (x, y).
bool CanMoveOnce(const Vizu_Character& mover, int32_t x, int32_t y, int32_t d, EventSearch search) {
  const int32_t s = mover.stepSize;
  const int32_t spanX = 2 * g_map.Width(), spanY = 2 * g_map.Height();
  int32_t nx = x + KeypadDx(d) * s, ny = y + KeypadDy(d) * s;
  if (g_map.loopX) {
    nx = WrapInto(nx, spanX);
  } else if (nx < 0 || nx >= spanX - 1) {
    return false;
  }
  if (g_map.loopY) {
    ny = WrapInto(ny, spanY);
  } else if (ny < (mover.fullTileCollision ? -1 : 0) || ny >= spanY - 1) {
    return false;
  }
  if (mover.passThrough) return true;

  const bool full = mover.fullTileCollision != 0;
  if (!g_map.IsPassable(x, y, d, s, full) || !g_map.IsPassable(nx, ny, 10 - d, s, full)) return false;

  const EventBlocksStep test{spanX,
                             spanY,
                             ny,
                             WrapInto(ny, spanY),
                             WrapInto(ny + 1, spanY),
                             WrapInto(ny - 1, spanY),
                             ColumnSpan(nx, spanX),
                             mover.id,
                             mover.isPlayer || mover.isFollower,
                             s == 2 && full};
  bool blocked = false;
  if (search == EventSearch::Scan) {
    blocked = AnyEventInList(test);
  } else {
    const int32_t columns[3] = {test.columns.left, test.columns.middle, test.columns.right};
    // Row ny (as the mover sees it) is the wrapped target row unless it lies
    // above a plain map, where no event stands.
    const int32_t rows[3] = {test.rowHere, test.rowBelow, test.rowAbove};
    blocked = AnyEventOn(columns, rows, test.moverWholeFull ? 3 : 2, test);
  }
  if (blocked) return false;

  if (!mover.isPlayer && !g_player.passThrough && mover.ShowsGraphic()) {
    if (test.columns.Holds(WrapInto(g_player.x, spanX))) {
      const int32_t py = WrapInto(g_player.y, spanY);
      if (py == ny || (g_player.fullTileCollision && ny == py - 1)) return false;
    }
  }
  return true;
}

bool CanMoveFrom(const Vizu_Character& mover, int32_t x, int32_t y, int32_t d, EventSearch search) {
  if (!CanMoveOnce(mover, x, y, d, search)) return false;
  if (mover.stepSize == 1 && mover.fullTileCollision) return CanMoveOnce(mover, x, y - 1, d, search);
  return true;
}

// A solid event with a graphic (other than one with the player's id) on
// cell (cellX, cellY), or on the row above it with full-tile collision.
struct EventOccupiesCell {
  int32_t spanX, spanY, cellX, cellY, left;
  bool operator()(const Vizu_Event& e) const {
    if (e.id == g_player.id || e.passThrough || !e.ShowsGraphic()) return false;
    const int32_t ex = WrapInto(e.x, spanX), ey = WrapInto(e.y, spanY);
    if (ex != left && ex != cellX) return false;
    return ey == cellY || (e.fullTileCollision && ey == cellY - 1);
  }
};

EventOccupiesCell OccupiesCell(int32_t cellX, int32_t cellY) {
  const int32_t spanX = 2 * g_map.Width(), spanY = 2 * g_map.Height();
  return EventOccupiesCell{spanX, spanY, cellX, cellY, WrapInto(cellX - 1, spanX)};
}

}  // namespace

bool Vizu_Character::CanMove(int32_t cellX, int32_t cellY, int32_t d) const {
  return CanMoveFrom(*this, cellX, cellY, d, EventSearch::Indexed);
}

bool Vizu_Character::CanMoveByScan(int32_t cellX, int32_t cellY, int32_t d) const {
  return CanMoveFrom(*this, cellX, cellY, d, EventSearch::Scan);
}

bool IsCellFreeOfEvents(int32_t cellX, int32_t cellY) {
  const EventOccupiesCell test = OccupiesCell(cellX, cellY);
  const int32_t columns[2] = {test.left, cellX};
  const int32_t rows[2] = {cellY, cellY - 1};
  return !AnyEventOn(columns, rows, 2, test);
}

bool IsCellFreeOfEventsByScan(int32_t cellX, int32_t cellY) { return !AnyEventInList(OccupiesCell(cellX, cellY)); }
