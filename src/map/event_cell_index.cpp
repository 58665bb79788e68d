/*
 * Hashes each event's wrapped cell into a bucket table whose chains run through arrays indexed by
 * slot, the event's place in the list. OpenPass and Serves build the filing when the list or the
 * spans differ from the filed ones, Refile moves a single slot to another chain, and AnyOn walks
 * the chain of one cell. Unlink finds a chain by the recorded cell, so a slot must leave its old
 * chain before Link records the new one.
 */
#include "map/event_cell_index.h"

#include <algorithm>
#include <functional>

#include "map/movement_math.h"
#include "map/vizu_map.h"

using movement_math::WrapInto;

namespace {

// At least two buckets per event keeps the chains about one slot long.
constexpr size_t MIN_BUCKETS = 16;

}  // namespace

bool EventCellIndex::Serves(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY) {
  if (passDepth_ == 0) return false;
  if (!Filed(events, spanX, spanY)) Build(events, spanX, spanY);
  return true;
}

bool EventCellIndex::Filed(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY) const {
  // Compares storage address and length, not contents: a reallocated or resized list is filed
  // anew, while events changed in place rely on Refile.
  return built_ && list_ == events.data() && count_ == events.size() && spanX_ == spanX && spanY_ == spanY;
}

void EventCellIndex::Build(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY) {
  // Doubling from 16 keeps the count a power of two, which the mask in Bucket needs: 20 events ask
  // for 40 and get 64.
  size_t buckets = MIN_BUCKETS;
  while (buckets < 2 * events.size()) buckets *= 2;
  heads_.assign(buckets, -1);
  next_.assign(events.size(), -1);
  prev_.assign(events.size(), -1);
  cellX_.assign(events.size(), 0);
  cellY_.assign(events.size(), 0);
  list_ = events.data();
  count_ = events.size();
  spanX_ = spanX;
  spanY_ = spanY;
  built_ = true;
  for (size_t slot = 0; slot < events.size(); ++slot)
    Link(slot, WrapInto(events[slot].x, spanX), WrapInto(events[slot].y, spanY));
}

void EventCellIndex::Link(size_t slot, int32_t cellX, int32_t cellY) {
  cellX_[slot] = cellX;
  cellY_[slot] = cellY;
  const size_t bucket = Bucket(cellX, cellY);
  const int32_t head = heads_[bucket];
  next_[slot] = head;
  prev_[slot] = -1;
  if (head >= 0) prev_[static_cast<size_t>(head)] = static_cast<int32_t>(slot);
  heads_[bucket] = static_cast<int32_t>(slot);
}

void EventCellIndex::Unlink(size_t slot) {
  // Without a predecessor the slot heads its chain, so the bucket's head must move on to the next
  // slot.
  const int32_t before = prev_[slot], after = next_[slot];
  if (before >= 0)
    next_[static_cast<size_t>(before)] = after;
  else
    heads_[Bucket(cellX_[slot], cellY_[slot])] = after;
  if (after >= 0) prev_[static_cast<size_t>(after)] = before;
}

void EventCellIndex::Refile(const std::vector<Vizu_Event>& events, const Vizu_Character& c) {
  if (!built_ || list_ != events.data() || count_ != events.size() || events.empty()) return;
  // Only an element of the filed list has a slot; the player, a follower or
  // a copy of an event lies outside it.
  const auto* address = static_cast<const Vizu_Character*>(&c);
  const Vizu_Character* first = &events.front();
  const Vizu_Character* last = &events.back();
  // std::less orders even pointers into unrelated objects, where a plain < gives no dependable
  // answer. The subtraction below is valid only inside the list.
  if (std::less<const Vizu_Character*>()(address, first) || std::less<const Vizu_Character*>()(last, address))
    return;
  const auto slot = static_cast<size_t>(static_cast<const Vizu_Event*>(&c) - events.data());
  const int32_t cellX = WrapInto(c.x, spanX_), cellY = WrapInto(c.y, spanY_);
  if (cellX == cellX_[slot] && cellY == cellY_[slot]) return;
  Unlink(slot);
  Link(slot, cellX, cellY);
}

void EventCellIndex::Forget() {
  // The pass depth stays, so inside an open pass the next Serves builds the filing again.
  built_ = false;
  list_ = nullptr;
  count_ = 0;
}

void EventCellIndex::OpenPass(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY) {
  ++passDepth_;
  if (!Filed(events, spanX, spanY)) {
    Build(events, spanX, spanY);
    return;
  }
  // Between passes anything may have placed an event (a command, a tool, a
  // test): every filed cell is checked against the event's position.
  for (size_t slot = 0; slot < events.size(); ++slot) Refile(events, events[slot]);
}

EventCellPass::EventCellPass(Vizu_Map& map) : map_(map) {
  // Cells are half tiles, hence the doubling: 20 tiles across give a span of 40.
  map_.eventCells.OpenPass(map_.events, 2 * map_.Width(), 2 * map_.Height());
}

EventCellPass::~EventCellPass() { map_.eventCells.ClosePass(); }

void NoteCharacterMoved(const Vizu_Character& c) { g_map.eventCells.Refile(g_map.events, c); }
