#pragma once
// A kit on a headless backend with its window open, and one step of a game
// loop: count a frame, process messages, poll input, present, end the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"

namespace platform {

class HeadlessKitTest : public testing::Test {
 protected:
  HeadlessKitTest() {
    auto owned = std::make_unique<HeadlessBackend>(nullptr);
    backend_ = owned.get();
    kit_ = std::make_unique<Kit>(std::move(owned));
    WindowConfig config;
    config.sizeRate = 2.0;
    EXPECT_TRUE(window().Open(config));
  }

  HeadlessWindow& window() { return backend_->window(); }
  VirtualClock& clock() { return backend_->clock(); }
  Kit& kit() { return *kit_; }

  void UseScript(const char* text) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, script, error)) << error;
    window().SetInputScript(std::move(script));
  }

  // One loop step, one frame of the kit's count; the snapshot is what the
  // game saw while drawing the frame.
  InputSnapshot Step() {
    kit_->CountFrame();
    EXPECT_TRUE(kit_->ProcessMessages());
    InputSnapshot input = kit_->PollInput();
    window().Present(frame_.View());
    kit_->EndFrame();
    return input;
  }

  HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<Kit> kit_;
  FrameBuffer frame_{640, 480};
};

}  // namespace platform
