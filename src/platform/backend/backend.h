#pragma once
// A backend supplies what the kit cannot do in plain C++: the window, dialogs,
// the audio device and the clock. Two exist: SDL (a real window) and headless.
#include <string>
#include <string_view>

#include "platform/audio/audio_output.h"
#include "platform/dialogs/dialogs.h"
#include "platform/system/process.h"
#include "platform/time/clock.h"
#include "platform/window/tool_window.h"
#include "platform/window/window.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string_view Name() const = 0;
  virtual Window& window() = 0;
  virtual Dialogs& dialogs() = 0;
  virtual AudioOutput& audio() = 0;
  virtual Clock& clock() = 0;
  // The second window of the test-play tools; a backend without one has a
  // window that never opens.
  virtual ToolWindow& toolWindow() { return noToolWindow_; }
  // Opens `path` with the desktop's program for it and does not wait; the
  // headless backend only records the request. Every failure reaches
  // `whenFailed` with its reason: at once, with false, when nothing started,
  // or later, from another thread, when the opener ends in failure.
  virtual bool OpenWithDesktop(const std::string& path, OpenerFailed whenFailed) {
    std::string whyNot;
    if (platform::OpenWithDesktop(path, &whyNot, whenFailed)) return true;
    if (whenFailed) whenFailed(whyNot);
    return false;
  }

 private:
  NoToolWindow noToolWindow_;
};

}  // namespace platform
