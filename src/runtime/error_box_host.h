#pragma once
// What the error box needs beyond the kit's window, clock and message pump:
// the screen image and the fonts it draws with, the game's effective input
// (with key configuration and replay), the system keys, the screen scale and
// the game's standard font size. It reaches them through this one host. The
// default host has no screen and no fonts, so the box is shown with the
// kit's message box; the game installs a host wired to the kit's renderer
// and fonts, tests install fakes.
#include <cstdint>
#include <memory>

#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

struct ErrorBoxInput {
  bool actionPressed = false;  // action button 1 or the left mouse button, newly pressed
  bool actionHeld = false;     // either of them held
  bool systemKeyDown = false;  // F11 or F12
};

class ErrorBoxHost {
 public:
  virtual ~ErrorBoxHost() = default;

  // The screen image the box is drawn on and the fonts it is drawn with;
  // null when there is none yet.
  virtual platform::Renderer* Screen() { return nullptr; }
  virtual platform::FontSystem* Fonts() { return nullptr; }
  // Shows the finished screen image in the window.
  virtual void Present() {}
  // One poll of the game's input (Vizu_Input::Poll), as the game sees it.
  // By default the kit's own input: Z, Enter, Space or the left mouse
  // button stand for action button 1.
  virtual ErrorBoxInput PollInput();
  // Runs the per-frame system-key handler once.
  virtual void HandleSystemKeys() {}
  virtual int32_t ScreenScale() { return 1; }
  // The game's standard font size, which the kit's default goes back to.
  virtual int32_t StandardFontSize() { return 16; }

 private:
  bool actionWasHeld_ = false;
};

ErrorBoxHost& TheErrorBoxHost();
// Installs `host`; nullptr goes back to the default host.
void InstallErrorBoxHost(std::unique_ptr<ErrorBoxHost> host);
