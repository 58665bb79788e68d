#pragma once
// The SDL2 backend: a real window, renderer for presentation, events, game
// controllers, the audio device, clipboard and message boxes.
#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace platform {

// Starts SDL's video, events, game controller and audio parts; nullptr and a
// reason in `error` when SDL cannot start.
std::unique_ptr<Backend> MakeSdlBackend(std::string& error);

}  // namespace platform
