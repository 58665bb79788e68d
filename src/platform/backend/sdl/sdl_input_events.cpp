/*
 * Turns one SDL event into at most one call on the sink, with mouse and finger positions mapped
 * through the viewport to game pixels. The result tells whether the event's type belongs here, not
 * whether anything was reported: a repeat or an unmapped key still returns true. Only other types
 * return false, and the sink hears nothing of them.
 */
#include "platform/backend/sdl/sdl_input_events.h"

#include <optional>

#include "platform/backend/sdl/sdl_scancodes.h"

namespace platform::sdl {
namespace {

std::optional<MouseButton> MouseButtonOfSdl(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    // Further buttons, such as the side ones, have no counterpart and are dropped by the caller.
    default: return std::nullopt;
  }
}

}  // namespace

bool ReportKeyOrMouseEvent(const SDL_Event& event, const Viewport& mouseViewport, EventSink& sink) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat changes nothing in the key record.
      if (event.key.repeat) return true;
      const int code = ScanCodeOfSdlKey(event.key.keysym.scancode);
      // Code 0 stands for a key without a scan code, which the sink never sees.
      if (code != 0) sink.OnKey(code, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_TEXTINPUT:
      sink.OnTextInput(event.text.text);
      return true;
    case SDL_TEXTEDITING:
      sink.OnTextEditing(event.edit.text, event.edit.start);
      return true;
    case SDL_MOUSEMOTION: {
      int gameX = 0, gameY = 0;
      mouseViewport.ClientToGame(event.motion.x, event.motion.y, gameX, gameY);
      // The sink gets both positions, the mapped one first and then the raw window one.
      sink.OnMouseMove(gameX, gameY, event.motion.x, event.motion.y);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const auto button = MouseButtonOfSdl(event.button.button);
      if (button) sink.OnMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      // Positive is away from the user, whatever the system's "natural" setting.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (steps != 0) sink.OnMouseWheel(steps);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The finger's place is a fraction of the window: into window pixels,
      // then into the mouse's game-screen pixels.
      SDL_Window* window = SDL_GetWindowFromID(event.tfinger.windowID);
      int width = 0, height = 0;
      // If the window is no longer found, the size stays 0 by 0 and the finger lands on client
      // position 0, 0.
      if (window) SDL_GetWindowSize(window, &width, &height);
      int gameX = 0, gameY = 0;
      // At x = 0.5 in a window 1280 wide, the client position is 640; fractions of a pixel are cut
      // off.
      mouseViewport.ClientToGame(static_cast<int>(event.tfinger.x * static_cast<float>(width)),
                                 static_cast<int>(event.tfinger.y * static_cast<float>(height)), gameX, gameY);
      const TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Down
                               : event.type == SDL_FINGERUP ? TouchPhase::Up
                                                            : TouchPhase::Move;
      sink.OnTouch(phase, static_cast<int>(event.tfinger.fingerId), gameX, gameY);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::sdl
