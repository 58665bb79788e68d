/*
 * Owns the game's main window and joins it to a presenter, a pad and an optional tool window. Open
 * builds window and presenter together from a WindowConfig; the setters then change the live
 * window and keep config_ in step. PumpEvents drains SDL's queue and offers each event to the tool
 * window, the window handling, the pad and at last the keyboard and mouse, stopping at the first
 * that takes it. The windowed size is stored apart, because fullscreen hides it and the return to
 * a window needs it.
 */
#include "platform/backend/sdl/sdl_window.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/sdl_icon.h"
#include "platform/backend/sdl/sdl_input_events.h"

namespace platform::sdl {
namespace {

constexpr int kMaxWindowSide = 16384;

Uint32 ModeFlags(WindowMode mode) {
  switch (mode) {
    case WindowMode::DesktopFullscreen: return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case WindowMode::Borderless: return SDL_WINDOW_BORDERLESS;
    case WindowMode::Windowed: break;
  }
  return 0;
}

// NaN and infinity fail isfinite. The upper bound keeps the product in WindowSizeForRate small
// enough for lround: at most 16384 * 16384 = 268435456, which fits a 32-bit long.
bool IsUsableRate(double rate) { return std::isfinite(rate) && rate > 0.0 && rate <= kMaxWindowSide; }

Rect RectOf(const SDL_Rect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

bool SdlWindow::Open(const WindowConfig& config) {
  Close();
  config_ = config;
  // Clamped before WindowSizeForRate reads it, so a zero or negative game size becomes 1.
  config_.gameWidth = std::clamp(config.gameWidth, 1, kMaxWindowSide);
  config_.gameHeight = std::clamp(config.gameHeight, 1, kMaxWindowSide);
  if (!IsUsableRate(config_.sizeRate)) config_.sizeRate = 1.0;

  int width = 0, height = 0;
  WindowSizeForRate(config_.sizeRate, width, height);
  // Stored even when the window opens in fullscreen, so that leaving fullscreen has a size to go
  // to.
  windowedWidth_ = width;
  windowedHeight_ = height;
  // A display number out of range falls back to the monitor the mouse is on; if there is none, the
  // -1 leads to plain centring below.
  const int display = config.display >= 0 && config.display < SDL_GetNumVideoDisplays() ? config.display
                                                                                         : MonitorUnderMouse();
  const int position = display >= 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display))
                                    : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  // Made hidden and shown once its presenter is made: a renderer of the
  // graphics card makes the window anew (SDL destroys it and makes another
  // for the graphics library), and a window shown before that would appear
  // twice, a close the player (or a window manager) sent to the first one
  // lost with it.
  const Uint32 flags =
      Uint32{SDL_WINDOW_HIDDEN} | (config_.resizable ? Uint32{SDL_WINDOW_RESIZABLE} : 0u) | ModeFlags(config_.mode);
  window_.reset(SDL_CreateWindow(config_.caption.c_str(), position, position, width, height, flags));
  if (!window_) {
    error_ = SDL_GetError();
    return false;
  }
  if (!presenter_.Create(window_.get(), config_.gameWidth, config_.gameHeight, config_.filter, error_)) {
    window_.reset();
    return false;
  }
  // An icon set before Open, or kept from an earlier window, is applied here.
  if (icon_) SDL_SetWindowIcon(window_.get(), icon_.get());
  SDL_ShowWindow(window_.get());
  SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
  // The game reads keys, not composed text; an input method would swallow them.
  SDL_StopTextInput();
  error_.clear();
  return true;
}

void SdlWindow::Close() {
  // The presenter's renderer is tied to the window and must be destroyed first.
  presenter_.Destroy();
  window_.reset();
}

void SdlWindow::SetCaption(const std::string& utf8) {
  config_.caption = utf8;
  if (window_) SDL_SetWindowTitle(window_.get(), utf8.c_str());
}

void SdlWindow::SetIcon(const FrameView& image) {
  UniqueSurface icon = MakeIconSurface(image);
  // An image that gives no surface leaves the current icon in place.
  if (!icon) return;
  icon_ = std::move(icon);
  if (window_) SDL_SetWindowIcon(window_.get(), icon_.get());
}

void SdlWindow::SetMode(WindowMode mode) {
  if (!window_) {
    config_.mode = mode;
    return;
  }
  if (mode == config_.mode) return;
  SDL_Window* w = window_.get();
  if (mode == WindowMode::DesktopFullscreen) {
    // Must be read before the switch; afterwards SDL would report the fullscreen size.
    ClientSize(windowedWidth_, windowedHeight_);
    if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
  } else {
    if (config_.mode == WindowMode::DesktopFullscreen) {
      // On failure config_.mode keeps its old value, so it still describes the real window.
      if (SDL_SetWindowFullscreen(w, 0) != 0) return;
      // Not every window system gives the old size back by itself.
      SDL_SetWindowSize(w, windowedWidth_, windowedHeight_);
    }
    // Also reached from fullscreen, so a window that was borderless before gets its frame back
    // when the new mode is Windowed.
    SDL_SetWindowBordered(w, mode == WindowMode::Windowed ? SDL_TRUE : SDL_FALSE);
  }
  config_.mode = mode;
}

void SdlWindow::SetSizeRate(double rate) {
  if (!IsUsableRate(rate) || rate == config_.sizeRate) return;
  config_.sizeRate = rate;
  if (!window_) return;
  int width = 0, height = 0;
  WindowSizeForRate(rate, width, height);
  // In fullscreen only the stored size changes; SetMode applies it on leaving.
  if (config_.mode == WindowMode::DesktopFullscreen) {
    // Kept for the return to a window.
    windowedWidth_ = width;
    windowedHeight_ = height;
  } else {
    SDL_SetWindowSize(window_.get(), width, height);
  }
}

void SdlWindow::SetClientSize(int width, int height) {
  if (width < 1 || height < 1) return;
  if (config_.mode == WindowMode::DesktopFullscreen || !window_) {
    // Kept for the return to a window.
    windowedWidth_ = width;
    windowedHeight_ = height;
  } else {
    SDL_SetWindowSize(window_.get(), width, height);
  }
}

void SdlWindow::SetScaleFilter(ScaleFilter filter) {
  config_.filter = filter;
  presenter_.SetFilter(filter);
}

void SdlWindow::Maximize() {
  if (window_) SDL_MaximizeWindow(window_.get());
}

void SdlWindow::Restore() {
  if (window_) SDL_RestoreWindow(window_.get());
}

bool SdlWindow::IsMaximized() const {
  return window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MAXIMIZED) != 0;
}

void SdlWindow::SetCursorVisible(bool visible) {
  // Remembered because Open sets the cursor again from this value.
  cursorVisible_ = visible;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindow::ClientSize(int& width, int& height) const {
  // Without a window both sizes come out as 0.
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_.get(), &width, &height);
}

Point SdlWindow::Position() const {
  Point position;
  if (window_) SDL_GetWindowPosition(window_.get(), &position.x, &position.y);
  return position;
}

void SdlWindow::SetPosition(int x, int y) {
  if (window_ && config_.mode != WindowMode::DesktopFullscreen) SDL_SetWindowPosition(window_.get(), x, y);
}

void SdlWindow::Focus() {
  if (!window_) return;
  SDL_RaiseWindow(window_.get());
  SDL_SetWindowInputFocus(window_.get());
}

std::vector<MonitorInfo> SdlWindow::Monitors() {
  std::vector<MonitorInfo> monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{}, usable{};
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    // If the usable area cannot be had, the full bounds stand in for it. A display whose bounds
    // are unknown is left out altogether.
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) usable = bounds;
    monitors.push_back({RectOf(bounds), RectOf(usable)});
  }
  return monitors;
}

int SdlWindow::MonitorUnderMouse() {
  SDL_Point mouse{};
  SDL_GetGlobalMouseState(&mouse.x, &mouse.y);
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    // The right and bottom edges do not belong to a rectangle, so neighbours never both match: a
    // monitor 1920 wide at x 0 holds 0 to 1919, and the mouse at 1920 is on the next one.
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&mouse, &bounds)) return i;
  }
  return -1;
}

void SdlWindow::Present(const FrameView& frame) { presenter_.Present(frame); }

void SdlWindow::PumpEvents(EventSink& sink) {
  // Comes before the loop, so the sink hears of a pad connected at start before any of its
  // buttons.
  pad_.ReportPending(sink);
  // Computed once for the whole batch; HandleWindowEvent replaces it when a size change turns up,
  // so later mouse events in the same batch use the new placement.
  Viewport mouseViewport = MouseViewport();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    // The tool window goes first, because HandleWindowEvent takes window events of any window and
    // would swallow its close and expose events.
    if (toolWindow_ != nullptr && toolWindow_->HandleEvent(event)) continue;
    if (HandleWindowEvent(event, sink, mouseViewport)) continue;
    if (pad_.HandleEvent(event, sink)) continue;
    ReportKeyOrMouseEvent(event, mouseViewport, sink);
  }
}

bool SdlWindow::CloseWaiting() {
  // Peeking does not gather new events by itself, so they are pumped into the queue first.
  SDL_PumpEvents();
  SDL_Event events[64];
  if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
  // The events are looked at but not removed, so PumpEvents still reports the close to the sink
  // later.
  const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  const Uint32 id = window_ ? SDL_GetWindowID(window_.get()) : 0;
  for (int i = 0; i < count; ++i) {
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE && events[i].window.windowID == id) return true;
  }
  return false;
}

void SdlWindow::StartTextInput(const Rect& area) {
  // The input method draws its own candidate list; it is placed below the field.
  const Rect client = MouseViewport().GameToClient(area);
  // A field scaled down to nothing still gives a rectangle of at least 1 by 1.
  SDL_Rect rect{client.x, client.y, std::max(client.w, 1), std::max(client.h, 1)};
  SDL_SetTextInputRect(&rect);
  // The rectangle above is updated on every call, while text input itself is started only if it is
  // not yet active.
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

void SdlWindow::StopTextInput() {
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

bool SdlWindow::HandleWindowEvent(const SDL_Event& event, EventSink& sink, Viewport& mouseViewport) {
  switch (event.type) {
    case SDL_QUIT:
      sink.OnWindowNotice(WindowNotice::CloseRequested);
      return true;
    case SDL_RENDER_DEVICE_RESET:
      // The textures are lost with the device; the picture returns with the next Present.
      presenter_.Recreate();
      return true;
    case SDL_WINDOWEVENT:
      break;
    default:
      return false;
  }
  // A window event for another window is taken without a notice, for nothing further down the
  // chain handles this kind.
  if (!window_ || event.window.windowID != SDL_GetWindowID(window_.get())) return true;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      sink.OnWindowNotice(WindowNotice::CloseRequested);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      sink.OnWindowNotice(WindowNotice::Maximized);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      sink.OnWindowNotice(WindowNotice::Restored);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      mouseViewport = MouseViewport();
      sink.OnWindowNotice(WindowNotice::Resized);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      sink.OnWindowNotice(WindowNotice::FocusGained);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      sink.OnWindowNotice(WindowNotice::FocusLost);
      break;
    default:
      break;
  }
  return true;
}

// Uses the client size, the units mouse events come in, whereas the presenter's own viewport
// counts output pixels.
Viewport SdlWindow::MouseViewport() const {
  int width = 0, height = 0;
  ClientSize(width, height);
  // The texture follows the size of the frames shown, which may differ from the configured one, so
  // its size wins once there is one.
  const bool hasTexture = presenter_.GameWidth() > 0;
  return Viewport::Fit(hasTexture ? presenter_.GameWidth() : config_.gameWidth,
                       hasTexture ? presenter_.GameHeight() : config_.gameHeight, width, height);
}

void SdlWindow::WindowSizeForRate(double rate, int& width, int& height) const {
  // A game 640 wide at rate 1.5 gives 960. A tiny rate that rounds to 0 is raised to 1, and
  // anything above 16384 is cut to it, each side for itself.
  width = static_cast<int>(std::clamp(std::lround(config_.gameWidth * rate), 1L, static_cast<long>(kMaxWindowSide)));
  height = static_cast<int>(std::clamp(std::lround(config_.gameHeight * rate), 1L, static_cast<long>(kMaxWindowSide)));
}

}  // namespace platform::sdl
