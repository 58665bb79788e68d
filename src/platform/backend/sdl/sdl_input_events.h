#pragma once
// Keyboard and mouse events of SDL, reported to the kit's event sink.
#include <SDL.h>

#include "platform/input/event_sink.h"
#include "platform/window/viewport.h"

namespace platform::sdl {

// Reports a key, mouse motion, mouse button or wheel event; false for an event
// of another kind. `mouseViewport` places the game screen in window client
// coordinates, the ones SDL gives the mouse in.
bool ReportKeyOrMouseEvent(const SDL_Event& event, const Viewport& mouseViewport, EventSink& sink);

}  // namespace platform::sdl
