/*
 * Opens a kit on a real SDL backend for each test and feeds it through SDL's event queue. A pushed
 * event waits there until the test calls ProcessMessages, and PollInput then shows its effect.
 * SetUp drains both once, so a test starts without input left from opening the window.
 */
#pragma once
// A kit on the SDL backend with its window open at 320x240 times 2, and
// helpers that push SDL events as the window system would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_window.h"
#include "platform/kit.h"

namespace platform::sdl {

class SdlKitTest : public ::testing::Test {
 protected:
  static constexpr int kGameWidth = 320, kGameHeight = 240;

  void SetUp() override {
    std::string error;
    std::unique_ptr<Backend> backend = MakeSdlBackend(error);
    ASSERT_TRUE(backend) << error;
    // The kit takes over the backend; `backend` is empty from here on.
    kit_ = std::make_unique<Kit>(std::move(backend));
    WindowConfig config;
    config.gameWidth = kGameWidth;
    config.gameHeight = kGameHeight;
    // Gives a 640x480 window, so window positions are twice the game's.
    config.sizeRate = 2.0;
    config.caption = "test window";
    ASSERT_TRUE(kit_->window().Open(config)) << window().LastError();
    // What the window system said at start-up is not the test's input.
    kit_->ProcessMessages();
    kit_->PollInput();
  }

  Kit& kit() { return *kit_; }
  // The cast holds because SetUp builds the kit on the SDL backend.
  SdlWindow& window() { return static_cast<SdlWindow&>(kit_->window()); }
  Uint32 WindowId() { return SDL_GetWindowID(window().handle()); }

  void PushKey(SDL_Scancode key, bool down) {
    // Zeroed first: only the fields set below carry meaning, and the key is known by its scancode
    // alone. SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
    // negative number on failure.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = WindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    // Window coordinates, not game ones.
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushMouseButton(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = WindowId();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushWheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    event.wheel.y = y;
    event.wheel.direction = direction;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = id;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void PushQuit() {
    SDL_Event event{};
    // Quitting concerns the application, so it carries no window id.
    event.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

 private:
  std::unique_ptr<Kit> kit_;
};

}  // namespace platform::sdl
