#include "platform/backend/sdl/sdl_device_close.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::sdl {
namespace {

// Shared by the closing thread and the one that waits for it: a close that
// ends after the wait gave up finds it still there.
struct CloseState {
  std::mutex lock;
  std::condition_variable ended;
  bool closed = false;
};

}  // namespace

bool CloseAudioDeviceWithin(SDL_AudioDeviceID device, std::chrono::milliseconds wait) {
  SDL_PauseAudioDevice(device, 1);
  auto state = std::make_shared<CloseState>();
  try {
    std::thread([device, state] {
      SDL_CloseAudioDevice(device);
      std::lock_guard lock(state->lock);
      state->closed = true;
      state->ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  std::unique_lock lock(state->lock);
  return state->ended.wait_for(lock, wait, [&state] { return state->closed; });
}

}  // namespace platform::sdl
