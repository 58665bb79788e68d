/*
 * Event handlers write the current state of keys, mouse, touches and pad, and TakeSnapshot hands a
 * copy to the poll. Keys, mouse buttons and pad buttons each have a held state and a latch: a
 * press sets both, a release clears only the held state, and the snapshot ORs the two and empties
 * the latch. Taking a snapshot therefore changes this object.
 */
#include "platform/input/input_state.h"

#include <algorithm>

namespace platform {

void InputState::Reset() {
  // Assigning a fresh object would put the dead zone back to its 0.35 default, so the configured
  // value is carried across.
  const double deadZone = deadZone_;
  *this = InputState();
  deadZone_ = deadZone;
}

void InputState::OnKey(int scanCode, bool down) {
  // Code 0 is refused because lastPressedHeld_ uses 0 for no key.
  if (scanCode <= 0 || scanCode >= scan::kCount) return;
  keys_[scanCode] = down ? 1 : 0;
  if (down) {
    keyLatch_[scanCode] = 1;
    lastPressedHeld_ = scanCode;
  } else if (scanCode == lastPressedHeld_) {
    lastPressedHeld_ = 0;
  }
}

void InputState::OnMouseMove(int gameX, int gameY, int clientX, int clientY) {
  mouseX_ = gameX;
  mouseY_ = gameY;
  clientX_ = clientX;
  clientY_ = clientY;
}

void InputState::OnMouseButton(MouseButton button, bool down) {
  const int i = static_cast<int>(button);
  mouse_[i] = down ? 1 : 0;
  if (down) mouseLatch_[i] = 1;
}

void InputState::OnPadConnected(PadType type, std::string_view name) {
  pad_ = PadRaw();
  pad_.type = type;
  padName_ = type == PadType::None ? std::string() : std::string(name);
  padLatch_ = {};
}

void InputState::OnPadDisconnected() {
  pad_ = PadRaw();
  padName_.clear();
  padLatch_ = {};
}

void InputState::OnPadButton(PadButton button, bool down) {
  if (pad_.type == PadType::None) return;
  const int i = static_cast<int>(button);
  pad_.buttons[i] = down;
  if (down) padLatch_[i] = true;
}

void InputState::OnPadAxis(PadAxis axis, int value) {
  if (pad_.type == PadType::None) return;
  pad_.axes[static_cast<int>(axis)] = std::clamp(value, -32768, 32767);
}

void InputState::SetWindowActive(bool active) {
  windowActive_ = active;
  if (!active) {
    // Releases that happen while another window has the focus never reach us.
    keys_ = {};
    // The latches stay, so a press made just before the focus was lost still reaches the next
    // snapshot.
    mouse_ = {};
    lastPressedHeld_ = 0;
  }
}

void InputState::SetPadDeadZone(double fraction) { deadZone_ = std::clamp(fraction, 0.0, 1.0); }

void InputState::OnTouch(TouchPhase phase, int id, int x, int y) {
  int at = 0;
  while (at < touchCount_ && touches_[static_cast<size_t>(at)].id != id) ++at;
  if (phase == TouchPhase::Up) {
    if (at == touchCount_) return;
    // Later fingers move down one place, which keeps the live entries contiguous and in order of
    // arrival.
    for (int i = at; i + 1 < touchCount_; ++i) touches_[static_cast<size_t>(i)] = touches_[static_cast<size_t>(i) + 1];
    --touchCount_;
    return;
  }
  if (at == touchCount_) {
    if (phase == TouchPhase::Move || touchCount_ == kMaxTouchPoints) return;
    ++touchCount_;
  }
  touches_[static_cast<size_t>(at)] = TouchPoint{id, x, y};
}

InputSnapshot InputState::TakeSnapshot() {
  InputSnapshot s;
  for (int i = 0; i < scan::kCount; ++i) s.keys[i] = keys_[i] | keyLatch_[i];
  keyLatch_ = {};
  for (int i = 0; i < 3; ++i) s.mouseButtons[i] = mouse_[i] | mouseLatch_[i];
  mouseLatch_ = {};
  s.mouseX = mouseX_;
  s.mouseY = mouseY_;
  s.mouseClientX = clientX_;
  s.mouseClientY = clientY_;
  s.wheel = wheel_;
  wheel_ = 0;
  s.touches = touches_;
  s.touchCount = touchCount_;

  // The latches are merged into a copy, so pad_ keeps the real held state.
  PadRaw pad = pad_;
  for (size_t i = 0; i < pad.buttons.size(); ++i) pad.buttons[i] = pad.buttons[i] || padLatch_[i];
  padLatch_ = {};
  s.pad = BuildPadView(pad, deadZone_);
  s.windowActive = windowActive_;
  return s;
}

}  // namespace platform
