#pragma once
// What a backend reports while it pumps its events. The kit implements it;
// tests can push events through it exactly as a backend does.
#include <string_view>

#include "platform/input/pad.h"

namespace platform {

enum class MouseButton { Left, Right, Middle };

// What a finger did on a touch screen.
enum class TouchPhase { Down, Move, Up };

enum class WindowNotice { CloseRequested, FocusGained, FocusLost, Maximized, Restored, Resized };

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnKey(int scanCode, bool down) = 0;
  // Cursor in game-screen pixels (through the window's scaling) and in window
  // client pixels.
  virtual void OnMouseMove(int gameX, int gameY, int clientX, int clientY) = 0;
  virtual void OnMouseButton(MouseButton button, bool down) = 0;
  virtual void OnMouseWheel(int steps) = 0;  // positive away from the user
  // Pad 1 with its type and the name the device gives ("" when it gives none).
  virtual void OnPadConnected(PadType type, std::string_view name) = 0;
  virtual void OnPadDisconnected() = 0;
  virtual void OnPadButton(PadButton button, bool down) = 0;
  virtual void OnPadAxis(PadAxis axis, int value) = 0;
  virtual void OnWindowNotice(WindowNotice notice) = 0;
  // A finger `id` at (x, y) in the same pixels as the mouse's game position.
  virtual void OnTouch(TouchPhase /*phase*/, int /*id*/, int /*x*/, int /*y*/) {}
  // Text the keyboard or the input method commits (UTF-8), and the input
  // method's text being converted with its cursor, while text input is on.
  virtual void OnTextInput(std::string_view /*utf8*/) {}
  virtual void OnTextEditing(std::string_view /*utf8*/, int /*cursor*/) {}
};

}  // namespace platform
