// The SDL tests run on SDL's dummy video and audio drivers whatever the
// environment says (a developer's shell may name a real display or sound
// server): set before any test starts, so no window opens and no sound plays.
// Tests that need another driver set it for themselves.
#include <cstdlib>

namespace {

const bool kDummyDriversSet = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  return true;
}();

}  // namespace
