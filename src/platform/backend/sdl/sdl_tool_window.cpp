/*
 * Runs a second SDL window beside the game's and collects its input as ToolWindowEvent records.
 * HandleEvent claims the SDL events that carry this window's id and queues the useful ones; the
 * owner fetches them with TakeEvents. Present keeps a copy of the frame as well as drawing it, so
 * an expose event can be answered without the owner.
 */
#include "platform/backend/sdl/sdl_tool_window.h"

#include <string>

namespace platform::sdl {

Uint32 EventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return event.tfinger.windowID;
    // SDL numbers its windows from 1, so 0 can stand for no window.
    default: return 0;
  }
}

bool SdlToolWindow::Open(const ToolWindowConfig& config) {
  if (config.width <= 0 || config.height <= 0) return false;
  // A second Open only moves and resizes the window; its title, queued events and last frame stay.
  // The presenter adapts its texture when a frame of the new size arrives.
  if (window_) {
    SDL_SetWindowPosition(window_.get(), config.x, config.y);
    SDL_SetWindowSize(window_.get(), config.width, config.height);
    return true;
  }
  // Shown without taking the focus: the keyboard stays with the game.
  SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
  // The click that activates the window is a click too: the save button
  // works on the first click while the game window has the focus.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const Uint32 flags = Uint32{SDL_WINDOW_SHOWN} | Uint32{SDL_WINDOW_UTILITY} | Uint32{SDL_WINDOW_SKIP_TASKBAR};
  window_.reset(SDL_CreateWindow(config.title.c_str(), config.x, config.y, config.width, config.height, flags));
  if (!window_) return false;
  std::string error;
  if (!presenter_.Create(window_.get(), config.width, config.height, ScaleFilter::Nearest, error)) {
    // A window without a presenter is not kept, so IsOpen stays false after a failed Open.
    window_.reset();
    return false;
  }
  events_.clear();
  return true;
}

void SdlToolWindow::Close() {
  // The renderer belongs to the window and has to go before it.
  presenter_.Destroy();
  window_.reset();
  events_.clear();
  last_ = FrameBuffer();
}

void SdlToolWindow::Present(const FrameView& frame) {
  if (!window_ || frame.pixels == nullptr) return;
  last_.Assign(frame);
  presenter_.Present(frame);
}

void SdlToolWindow::Focus() {
  if (!window_) return;
  SDL_RaiseWindow(window_.get());
  SDL_SetWindowInputFocus(window_.get());
}

std::vector<ToolWindowEvent> SdlToolWindow::TakeEvents() {
  std::vector<ToolWindowEvent> events;
  // The swap hands over the whole queue and leaves an empty one, so each event is delivered once.
  events.swap(events_);
  return events;
}

bool SdlToolWindow::HandleEvent(const SDL_Event& event) {
  if (!window_) return false;
  const Uint32 id = EventWindowId(event);
  if (id == 0 || id != SDL_GetWindowID(window_.get())) return false;
  ToolWindowEvent tool;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        tool.kind = ToolWindowEvent::Kind::CloseRequested;
        events_.push_back(tool);
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED && last_.width > 0) {
        presenter_.Present(last_.View());
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        tool.kind = event.type == SDL_MOUSEBUTTONDOWN ? ToolWindowEvent::Kind::Click : ToolWindowEvent::Kind::Release;
        tool.x = event.button.x;
        tool.y = event.button.y;
        events_.push_back(tool);
      }
      break;
    case SDL_MOUSEMOTION:
      // Motion counts only while the left button is held; plain hovering queues nothing.
      if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
        tool.kind = ToolWindowEvent::Kind::Drag;
        tool.x = event.motion.x;
        tool.y = event.motion.y;
        events_.push_back(tool);
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode sym = event.key.keysym.sym;
      tool.kind = ToolWindowEvent::Kind::Key;
      // SDLK_c lies 2 above SDLK_a and gives 'c'. Other keys are queued too, with key 0.
      tool.key = sym >= SDLK_a && sym <= SDLK_z ? static_cast<char>('a' + (sym - SDLK_a)) : 0;
      tool.ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
      events_.push_back(tool);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign, so y = -1 becomes 1 step.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (steps != 0) {
        tool.kind = ToolWindowEvent::Kind::Wheel;
        tool.steps = steps;
        events_.push_back(tool);
      }
      break;
    }
    default:
      break;
  }
  // Events that queue nothing, such as a key release, are claimed as well, which keeps them from
  // the game.
  return true;
}

}  // namespace platform::sdl
