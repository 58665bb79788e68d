#pragma once
// A second, small top-level window beside the game's for the test-play tools.
// The game draws its whole content as one frame; the window reports the
// left button's presses, drags and releases, wheel steps, keys and a request
// to close, which never reach the game's input.
// Closing it does not end the game. It never takes the keyboard focus from
// the game window when it opens.
#include <string>
#include <vector>

#include "platform/window/frame.h"

namespace platform {

struct ToolWindowConfig {
  std::string title;  // UTF-8
  int x = 0, y = 0;   // wanted position of the client area, desktop pixels
  int width = 200, height = 480;
};

struct ToolWindowEvent {
  // Click: the left button went down; Drag: the mouse moved while it is
  // held; Release: it went up; Key: a key went down while the window has
  // the keyboard.
  enum class Kind { Click, Wheel, CloseRequested, Drag, Release, Key };
  Kind kind = Kind::Click;
  int x = 0, y = 0;   // client pixels of a click, drag or release
  int steps = 0;      // wheel: positive away from the user
  char key = 0;       // key: the letter 'a'..'z', 0 for any other key
  bool ctrl = false;  // key: Ctrl was held
  bool operator==(const ToolWindowEvent&) const = default;
};

class ToolWindow {
 public:
  virtual ~ToolWindow() = default;

  // Opens (or moves and resizes an open one). The position is a request: a
  // window system that places windows itself may put it elsewhere.
  virtual bool Open(const ToolWindowConfig& config) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Shows `frame` as the window's whole content.
  virtual void Present(const FrameView& frame) = 0;
  // The events reported since the last call, oldest first. The game
  // window's pump collects them.
  virtual std::vector<ToolWindowEvent> TakeEvents() = 0;
  // Raises the window and gives it the keyboard focus.
  virtual void Focus() = 0;
};

// The tool window of a backend that has none: it never opens.
class NoToolWindow final : public ToolWindow {
 public:
  bool Open(const ToolWindowConfig&) override { return false; }
  void Close() override {}
  bool IsOpen() const override { return false; }
  void Present(const FrameView&) override {}
  std::vector<ToolWindowEvent> TakeEvents() override { return {}; }
  void Focus() override {}
};

}  // namespace platform
