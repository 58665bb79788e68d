#pragma once
// Control changes and pitch bends, held instead of sent as they come: a
// value controller's last value, and a channel's last bend, is what is
// heard, so the changes of a tick, however many, cost the synthesizer one
// change each. Held changes are sent, in the order they were first held,
// before the next event that is neither (so notes hear the values the file
// gave them) and before the next chunk renders.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class HeldControlChanges {
 public:
  // The controller number a pitch bend is held under (controllers are 0..127).
  static constexpr uint8_t kPitchBend = 128;

  struct Change {
    uint8_t channel = 0;
    uint8_t controller = 0;  // or kPitchBend
    uint16_t value = 0;      // 0..127, a bend's 0..16383
  };

  HeldControlChanges() { slots_.fill(kNoSlot); }

  // Holds a change. A change of a value controller, or a bend, replaces the
  // held value of the same controller of its channel. One of the controllers
  // whose order counts (parameter selection, data entry and steps, channel
  // modes, pedals) replaces only the change held just before it when that is
  // the same controller and acts alike (a step never; a pedal only on the
  // same side, pressed or released), and otherwise first hands everything
  // held to `send`.
  template <class Send>
  void Hold(Change change, Send&& send) {
    if (IsOrdered(change.controller)) {
      if (!held_.empty() && ActsAlike(held_.back(), change)) {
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

  // Controllers whose changes act in sequence rather than set a value: the
  // pedals (sustain, sostenuto, soft, hold 2), which act on the notes
  // sounding at each press and release, parameter selection, data entry and
  // steps, and the channel modes.
  static bool IsOrdered(uint8_t controller) {
    return IsPedal(controller) || controller == 6 || controller == 38 || (controller >= 96 && controller <= 101) ||
           (controller >= 120 && controller < kPitchBend);
  }

 private:
  static constexpr uint16_t kNoSlot = 0xFFFF;
  static constexpr size_t kKeysPerChannel = kPitchBend + 1;
  static size_t Key(Change change) { return (change.channel & 15u) * kKeysPerChannel + change.controller; }

  static bool IsPedal(uint8_t controller) {
    return controller == 64 || controller == 66 || controller == 67 || controller == 69;
  }
  static bool Pressed(uint16_t value) { return value >= 64; }
  // Whether `next`, held straight after `held`, does only what `held` does:
  // the same setting (data entry) or the same side of the same pedal.
  static bool ActsAlike(const Change& held, const Change& next) {
    if (held.channel != next.channel || held.controller != next.controller) return false;
    if (next.controller == 96 || next.controller == 97) return false;  // each step counts
    return !IsPedal(next.controller) || Pressed(held.value) == Pressed(next.value);
  }

  // The place in held_ of each value controller's and each channel's bend's held change.
  std::array<uint16_t, 16 * kKeysPerChannel> slots_;
  // At most one change per value controller and bend, and one ordered change
  // (each ordered change that is not merged releases what was held).
  std::vector<Change> held_;
};

}  // namespace platform
