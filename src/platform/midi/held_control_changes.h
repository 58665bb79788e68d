#pragma once
// Control changes past a render chunk's share, held instead of sent: a
// controller's last value is what is heard, so a storm of changes to the
// same controller costs the synthesizer one change. Held changes are sent,
// in the order they were first held, before the next event that is not a
// control change (so notes hear the values the file gave them) and before
// the next chunk renders.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class HeldControlChanges {
 public:
  struct Change {
    uint8_t channel = 0;
    uint8_t controller = 0;
    uint8_t value = 0;
  };

  HeldControlChanges() { slots_.fill(kNoSlot); }

  // Holds a change. A change of a value controller replaces the held value
  // of the same controller; one of the controllers whose order counts
  // (parameter selection, data entry and steps, channel modes) replaces only
  // the change held just before it when that is the same controller (a step
  // never), and otherwise first hands everything held to `send`.
  template <class Send>
  void Hold(Change change, Send&& send) {
    if (IsOrdered(change.controller)) {
      const bool absolute = change.controller != 96 && change.controller != 97;
      if (absolute && !held_.empty() && held_.back().channel == change.channel &&
          held_.back().controller == change.controller) {
        held_.back().value = change.value;
        return;
      }
      Release(send);
      held_.push_back(change);
      return;
    }
    uint16_t& slot = slots_[Key(change)];
    if (slot != kNoSlot) {
      held_[slot].value = change.value;
      return;
    }
    slot = static_cast<uint16_t>(held_.size());
    held_.push_back(change);
  }

  // Hands every held change to `send` in order and holds none.
  template <class Send>
  void Release(Send&& send) {
    for (const Change& change : held_) send(change);
    Clear();
  }

  void Clear() {
    for (const Change& change : held_)
      if (!IsOrdered(change.controller)) slots_[Key(change)] = kNoSlot;
    held_.clear();
  }

  bool empty() const { return held_.empty(); }
  size_t size() const { return held_.size(); }

  // Controllers whose changes act in sequence rather than set a value.
  static bool IsOrdered(uint8_t controller) {
    return controller == 6 || controller == 38 || (controller >= 96 && controller <= 101) || controller >= 120;
  }

 private:
  static constexpr uint16_t kNoSlot = 0xFFFF;
  static size_t Key(Change change) { return (change.channel & 15u) * 128u + (change.controller & 127u); }

  // The place in held_ of each value controller's held change.
  std::array<uint16_t, 16 * 128> slots_;
  // At most one change per value controller and one ordered change (each
  // ordered change that is not merged releases what was held).
  std::vector<Change> held_;
};

}  // namespace platform
