#pragma once
// The game's one window: created at the game's logical screen size times a
// size rate, the finished frame scaled into it.
#include <string>
#include <vector>

#include "platform/input/event_sink.h"
#include "platform/window/frame.h"
#include "platform/window/viewport.h"

namespace platform {

enum class WindowMode { Windowed, DesktopFullscreen, Borderless };
enum class ScaleFilter { Nearest, Smooth };

struct WindowConfig {
  int gameWidth = 640;
  int gameHeight = 480;
  double sizeRate = 1.0;  // window client size = game size x rate
  WindowMode mode = WindowMode::Windowed;
  ScaleFilter filter = ScaleFilter::Nearest;
  bool resizable = true;
  int display = -1;  // monitor index, -1 for the one under the mouse
  std::string caption;
};

struct MonitorInfo {
  Rect bounds;
  Rect usable;  // bounds less panels and docks
};

class Window {
 public:
  virtual ~Window() = default;

  virtual bool Open(const WindowConfig& config) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  virtual void SetCaption(const std::string& utf8) = 0;
  virtual void SetIcon(const FrameView& image) = 0;
  virtual void SetMode(WindowMode mode) = 0;
  virtual WindowMode Mode() const = 0;
  virtual void SetSizeRate(double rate) = 0;
  virtual double SizeRate() const = 0;
  // Sets the client area of the window (not maximised, not full screen) to
  // width x height pixels; sizes below 1 are refused. A later size rate
  // takes its place again.
  virtual void SetClientSize(int width, int height) = 0;
  virtual void SetScaleFilter(ScaleFilter filter) = 0;
  virtual void Maximize() = 0;
  virtual void Restore() = 0;
  virtual bool IsMaximized() const = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void ClientSize(int& width, int& height) const = 0;
  // The top-left corner of the window's frame on the desktop, and moving it
  // there (ignored in full screen and where the window system places
  // windows itself).
  virtual Point Position() const { return {}; }
  virtual void SetPosition(int x, int y) { (void)x, (void)y; }
  // Raises the window and gives it the keyboard focus.
  virtual void Focus() {}

  virtual std::vector<MonitorInfo> Monitors() = 0;
  virtual int MonitorUnderMouse() = 0;  // index into Monitors(), -1 unknown

  // Shows a finished frame of the game's logical size, scaled to the window.
  virtual void Present(const FrameView& frame) = 0;
  // Frame `frame` of the game's count (1 is the first; the kit counts them)
  // has ended: the window goes on showing what was presented last, a new
  // image or not. Windows that keep no count ignore it.
  virtual void FrameEnded(int64_t frame) { (void)frame; }

  // Takes every pending event of the window system and reports it.
  virtual void PumpEvents(EventSink& sink) = 0;
  // Whether the player has closed the window, by the events pending, which
  // stay pending (for long work that hears the close between its steps).
  // On the thread that runs the window only.
  virtual bool CloseWaiting() { return false; }
  // Text input with the input method on, its candidate window placed at
  // `area` (game-screen pixels); and off again. Windows without an input
  // method ignore both.
  virtual void StartTextInput(const Rect& /*area*/) {}
  virtual void StopTextInput() {}
};

}  // namespace platform
