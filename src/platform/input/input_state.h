#pragma once
// The kit's own record of keyboard, mouse and pad, kept from events (so pushed
// events in tests count like real ones) and read once per poll as a snapshot.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/event_sink.h"
#include "platform/input/pad.h"
#include "platform/input/scan_codes.h"

namespace platform {

// One finger on a touch screen, in the mouse's game-screen pixels.
struct TouchPoint {
  int id = 0;
  int x = 0, y = 0;
};
inline constexpr int kMaxTouchPoints = 10;

struct InputSnapshot {
  std::array<uint8_t, scan::kCount> keys{};  // by scan code, 1 = down
  int mouseX = 0, mouseY = 0;                // game-screen pixels
  int mouseClientX = 0, mouseClientY = 0;    // window client pixels
  std::array<uint8_t, 3> mouseButtons{};     // left, right, middle
  int wheel = 0;                             // steps since the last snapshot
  PadView pad;
  bool windowActive = true;
  std::array<TouchPoint, kMaxTouchPoints> touches{};  // the first touchCount are on the screen
  int touchCount = 0;

  bool KeyDown(int scanCode) const { return scanCode >= 0 && scanCode < scan::kCount && keys[scanCode]; }
  bool MouseDown(MouseButton b) const { return mouseButtons[static_cast<int>(b)] != 0; }
};

class InputState {
 public:
  void Reset();

  void OnKey(int scanCode, bool down);
  void OnMouseMove(int gameX, int gameY, int clientX, int clientY);
  void OnMouseButton(MouseButton button, bool down);
  void OnMouseWheel(int steps) { wheel_ += steps; }
  // Fingers beyond kMaxTouchPoints are not followed.
  void OnTouch(TouchPhase phase, int id, int x, int y);
  void OnPadConnected(PadType type, std::string_view name);
  void OnPadDisconnected();
  void OnPadButton(PadButton button, bool down);
  void OnPadAxis(PadAxis axis, int value);
  void SetWindowActive(bool active);

  void SetPadDeadZone(double fraction);
  double PadDeadZone() const { return deadZone_; }
  // The pad as it stands now, without taking a snapshot: nothing latched or
  // counted is used up.
  PadView PeekPad() const { return BuildPadView(pad_, deadZone_); }
  // The name the device of pad 1 gives; "" with no pad.
  const std::string& PadName() const { return padName_; }
  // The mouse as it stands now, in game-screen pixels (before the screen
  // scale is taken out), without taking a snapshot.
  void PeekMouse(int& x, int& y) const {
    x = mouseX_;
    y = mouseY_;
  }
  // The key pressed last while it is still held (0 once it was let go, or
  // the window lost the focus): the one a keyboard's auto-repeat repeats.
  int LastPressedKeyHeld() const { return lastPressedHeld_; }

  // A key or button pressed since the last snapshot reads as down once, even
  // when it was released again before the poll. The wheel is read and reset.
  InputSnapshot TakeSnapshot();

 private:
  std::array<uint8_t, scan::kCount> keys_{};
  std::array<uint8_t, scan::kCount> keyLatch_{};
  int lastPressedHeld_ = 0;
  std::array<uint8_t, 3> mouse_{};
  std::array<uint8_t, 3> mouseLatch_{};
  int mouseX_ = 0, mouseY_ = 0, clientX_ = 0, clientY_ = 0;
  int wheel_ = 0;
  std::array<TouchPoint, kMaxTouchPoints> touches_{};
  int touchCount_ = 0;
  PadRaw pad_;
  std::string padName_;
  std::array<bool, static_cast<int>(PadButton::Count)> padLatch_{};
  double deadZone_ = 0.35;
  bool windowActive_ = true;
};

}  // namespace platform
