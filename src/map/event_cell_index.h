#pragma once
// The map events filed by the half-tile cell they stand on, so that the step
// test (CanMove) and the free-cell test look only at the few events near a
// cell instead of the whole list.
//
// Each event is filed under its position wrapped onto the map, the same wrap
// the tests apply to it. The index answers only during a map update's event
// pass (EventCellPass): opening the pass checks every filed cell against the
// event's own position, and within the pass every change of an event's x or y
// goes through code that re-files it (NoteCharacterMoved). Outside a pass the
// tests scan the list, so characters placed by hand (tools, tests, the
// interpreter between updates) need no bookkeeping. Only positions are filed:
// whether an event blocks (pass-through, graphic, full-tile collision, id) is
// read from the event itself at each test.
#include <cstdint>
#include <vector>

#include "map/characters.h"

class Vizu_Map;

class EventCellIndex {
 public:
  EventCellIndex() = default;
  // A copy (a saved or restored map) starts empty and outside any pass: it
  // files the events of its own list when a pass opens.
  EventCellIndex(const EventCellIndex&) {}
  EventCellIndex& operator=(const EventCellIndex&) {
    Forget();
    passDepth_ = 0;
    return *this;
  }
  ~EventCellIndex() = default;

  // Whether the index answers for `events` on a map of spanX x spanY half
  // tiles: only inside a pass. A list or a size other than the one filed
  // (the list grew, or was replaced by a set-up or a load) is filed anew.
  bool Serves(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY);
  // Whether an event filed on wrapped cell (cellX, cellY) passes `test`.
  template <class Test>
  bool AnyOn(const std::vector<Vizu_Event>& events, int32_t cellX, int32_t cellY, const Test& test) const {
    for (int32_t slot = heads_[Bucket(cellX, cellY)]; slot >= 0; slot = next_[static_cast<size_t>(slot)]) {
      const auto s = static_cast<size_t>(slot);
      if (cellX_[s] == cellX && cellY_[s] == cellY && test(events[s])) return true;
    }
    return false;
  }
  // Files `c` again under its current position when it is one of the
  // filed events; nothing for another character (the player, a follower, a
  // copy) or before the list is filed.
  void Refile(const std::vector<Vizu_Event>& events, const Vizu_Character& c);
  // Drops what is filed; the next pass files the list again.
  void Forget();

  // The event pass of a map update: opens with every event filed where it
  // stands. Passes nest.
  void OpenPass(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY);
  void ClosePass() {
    if (passDepth_ > 0) --passDepth_;
  }

 private:
  size_t Bucket(int32_t cellX, int32_t cellY) const {
    uint32_t h = static_cast<uint32_t>(cellX) * 0x9E3779B1u + static_cast<uint32_t>(cellY) * 0x85EBCA6Bu;
    h ^= h >> 16;
    return h & (heads_.size() - 1);
  }
  void Build(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY);
  void Link(size_t slot, int32_t cellX, int32_t cellY);
  void Unlink(size_t slot);
  bool Filed(const std::vector<Vizu_Event>& events, int32_t spanX, int32_t spanY) const;

  int32_t passDepth_ = 0;
  // What the filing was made for: the list's storage and length, the spans.
  const Vizu_Event* list_ = nullptr;
  size_t count_ = 0;
  int32_t spanX_ = 0, spanY_ = 0;
  bool built_ = false;
  // Buckets of a hash of the cell (a power of two), each a doubly linked
  // chain of slots (event indexes); -1 ends a chain.
  std::vector<int32_t> heads_;
  std::vector<int32_t> next_, prev_;
  std::vector<int32_t> cellX_, cellY_;  // the wrapped cell each slot is filed under
};

// The event pass of `map`'s update, as a scope.
class EventCellPass {
 public:
  explicit EventCellPass(Vizu_Map& map);
  ~EventCellPass();
  EventCellPass(const EventCellPass&) = delete;
  EventCellPass& operator=(const EventCellPass&) = delete;

 private:
  Vizu_Map& map_;
};

// Files `c` again in the current map's index when it is one of its events:
// every change of an event's x or y calls it.
void NoteCharacterMoved(const Vizu_Character& c);
