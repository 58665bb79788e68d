#pragma once
// The window icon: SDL wants straight alpha, the kit's frames are premultiplied.
#include "platform/backend/sdl/sdl_handles.h"
#include "platform/window/frame.h"

namespace platform::sdl {

// An ARGB8888 surface of `image` with its alpha undone; nullptr for an empty
// or malformed image.
UniqueSurface MakeIconSurface(const FrameView& image);

}  // namespace platform::sdl
