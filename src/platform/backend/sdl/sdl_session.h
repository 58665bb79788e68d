#pragma once
// SDL's video, events and game-controller parts, started for one backend and
// stopped with it. Audio is started by the audio output itself, so a machine
// without sound still gets a window.
#include <SDL.h>

#include <string>

namespace platform::sdl {

class SdlSession {
 public:
  SdlSession() = default;
  ~SdlSession() { Stop(); }
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // False with SDL's reason in `error` when there is no video at all; pads
  // that cannot start are merely absent.
  bool Start(std::string& error);
  void Stop();

 private:
  Uint32 started_ = 0;
};

}  // namespace platform::sdl
