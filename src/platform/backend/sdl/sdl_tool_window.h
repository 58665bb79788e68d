#pragma once
// The tool window on SDL: a second top-level window (a utility window, kept
// off the task bar) with its own renderer and texture. The game window's pump
// hands it every event addressed to it, so none reaches the game's input.
#include <SDL.h>

#include <vector>

#include "platform/backend/sdl/sdl_handles.h"
#include "platform/backend/sdl/sdl_presenter.h"
#include "platform/window/tool_window.h"

namespace platform::sdl {

class SdlToolWindow final : public ToolWindow {
 public:
  SdlToolWindow() = default;
  ~SdlToolWindow() override { Close(); }
  SdlToolWindow(const SdlToolWindow&) = delete;
  SdlToolWindow& operator=(const SdlToolWindow&) = delete;

  bool Open(const ToolWindowConfig& config) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  void Present(const FrameView& frame) override;
  std::vector<ToolWindowEvent> TakeEvents() override;
  void Focus() override;

  // Takes `event` when it is addressed to this window; false otherwise.
  bool HandleEvent(const SDL_Event& event);

 private:
  UniqueWindow window_;
  SdlPresenter presenter_;
  std::vector<ToolWindowEvent> events_;
  FrameBuffer last_;  // shown again when the window system asks for it
};

// The window an event is addressed to; 0 for events of no window.
Uint32 EventWindowId(const SDL_Event& event);

}  // namespace platform::sdl
