#include "platform/backend/sdl/sdl_session.h"

#include <cstdlib>

#include "platform/system/process.h"

namespace platform::sdl {
namespace {

void SetHints() {
  // Pad buttons by position: the south button is "A" on every maker's pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // The pad is read while the window is in the background too; the game
  // decides what input counts while it is inactive.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Closing the window is the game's decision, reported as a close request.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The program handles the termination signals itself (see
  // termination_signals.h), in a box too.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game paces its own frames.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
}

// The graphics driver's cache of compiled shaders on disk (of the common
// open drivers) is written by a thread of the lowest priority. On a busy
// machine that thread hardly runs, and every end of the program, orderly or
// not, waits seconds until it has ended. The few shaders of the window's
// presenter compile in moments, so the program does without the cache,
// unless the user asked for it by its variable.
void KeepNoShaderCacheOnDisk() {
  // A value already set stays; the programs the game starts get none.
  SetEnvironmentForThisProcess("MESA_SHADER_CACHE_DISABLE", "true");
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Without a display named and without a driver asked for by name, SDL falls
// back to a driver that shows nothing, and the program would run unseen.
bool DisplayAvailable() { return IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

}  // namespace

bool SdlSession::Start(std::string& error) {
  Stop();
  if (!DisplayAvailable()) {
    error = "no display";
    return false;
  }
  SetHints();
  KeepNoShaderCacheOnDisk();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return false;
  }
  started_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) started_ |= SDL_INIT_GAMECONTROLLER;
  return true;
}

void SdlSession::Stop() {
  if (started_ == 0) return;
  SDL_QuitSubSystem(started_);
  started_ = 0;
  // Once nothing else uses SDL, its remaining state goes too.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace platform::sdl
