#pragma once
// Closing an SDL audio device waits for its thread to end, and that thread
// may be asleep in a driver that does not answer (a hung sound server, a
// device that pulls once in minutes). The close is made on a thread of its
// own and waited for a bounded time only; a device that has not closed by
// then is left to itself, and its close ends whenever its driver lets it.
#include <SDL.h>

#include <chrono>

namespace platform::sdl {

// Pauses `device`, which waits for a callback under way to return (from
// then on the callback is not called again), then closes it, waiting at
// most `wait` for the close. False when the close did not end in time (or
// no thread could be had for it): the device is then left paused, SDL's
// audio must not be quit (that would wait for the same thread), and the
// process ends without tearing SDL down.
bool CloseAudioDeviceWithin(SDL_AudioDeviceID device, std::chrono::milliseconds wait);

}  // namespace platform::sdl
