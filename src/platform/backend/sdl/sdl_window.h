#pragma once
// The game's window on SDL: opened at the game size times the size rate, in
// a window, a borderless window or full screen on the desktop, with the
// picture scaled into it. Pumping its events also feeds keyboard, mouse and
// pad 1 to the kit.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_handles.h"
#include "platform/backend/sdl/sdl_pad.h"
#include "platform/backend/sdl/sdl_presenter.h"
#include "platform/backend/sdl/sdl_tool_window.h"
#include "platform/window/window.h"

namespace platform::sdl {

class SdlWindow final : public Window {
 public:
  SdlWindow() = default;
  ~SdlWindow() override { Close(); }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool Open(const WindowConfig& config) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }

  void SetCaption(const std::string& utf8) override;
  void SetIcon(const FrameView& image) override;
  void SetMode(WindowMode mode) override;
  WindowMode Mode() const override { return config_.mode; }
  void SetSizeRate(double rate) override;
  double SizeRate() const override { return config_.sizeRate; }
  void SetClientSize(int width, int height) override;
  void SetScaleFilter(ScaleFilter filter) override;
  void Maximize() override;
  void Restore() override;
  bool IsMaximized() const override;
  void SetCursorVisible(bool visible) override;
  void ClientSize(int& width, int& height) const override;
  Point Position() const override;
  void SetPosition(int x, int y) override;
  void Focus() override;

  std::vector<MonitorInfo> Monitors() override;
  int MonitorUnderMouse() override;

  void Present(const FrameView& frame) override;
  void PumpEvents(EventSink& sink) override;
  bool CloseWaiting() override;
  void StartTextInput(const Rect& area) override;
  void StopTextInput() override;

  // The tool window whose events this window's pump hands over.
  void AttachToolWindow(SdlToolWindow* toolWindow) { toolWindow_ = toolWindow; }

  // Why the last Open failed.
  const std::string& LastError() const { return error_; }
  // SDL's own window, for message boxes and tests; nullptr while closed.
  SDL_Window* handle() const { return window_.get(); }
  SDL_Renderer* renderer() const { return presenter_.renderer(); }

 private:
  bool HandleWindowEvent(const SDL_Event& event, EventSink& sink, Viewport& mouseViewport);
  // The game screen's place in window client coordinates, where SDL puts the mouse.
  Viewport MouseViewport() const;
  void WindowSizeForRate(double rate, int& width, int& height) const;

  UniqueWindow window_;
  SdlPresenter presenter_;
  SdlPad pad_;
  WindowConfig config_;
  UniqueSurface icon_;
  int windowedWidth_ = 0, windowedHeight_ = 0;  // client size to return to from full screen
  bool cursorVisible_ = true;
  SdlToolWindow* toolWindow_ = nullptr;
  std::string error_;
};

}  // namespace platform::sdl
