/*
 * Lets a test feed function keys or a scripted input to the tools and then look at the headless
 * window and backend. SetUp hands the backend to the kit but keeps a pointer to it, which the
 * helpers go through. They therefore work only between SetUp and the kit's removal in TearDown.
 */
#pragma once
// The test-play tools on the headless kit without a running game: a 640 x
// 480 window in the game scene, the tools' state reset around each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../state/shell_state_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/headless/input_script.h"
#include "platform/kit.h"
#include "shell/system_keys.h"
#include "shell/tools/debug_info.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/screenshot.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"

namespace tools_testing {

class SystemKeysTest : public shell_testing::ShellStateTest {
 protected:
  void SetUp() override {
    ShellStateTest::SetUp();
    ResetSystemKeys();
    ResetDebugWindow();
    ResetDebugInfo();
    auto backend = std::make_unique<platform::HeadlessBackend>(nullptr);
    // Taken before the move below, which leaves `backend` empty; the kit owns the object from then
    // on.
    backend_ = backend.get();
    platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
    platform::WindowConfig config;
    config.gameWidth = 640;
    config.gameHeight = 480;
    ASSERT_TRUE(window().Open(config));
    g_runState.sceneNumber = SCENE_GAME;
    g_windowModeFlag = 1;
  }
  void TearDown() override {
    SetScreenshotClock({});
    ResetDebugWindow();
    platform::RemoveKit();
    ShellStateTest::TearDown();
  }
  platform::HeadlessWindow& window() { return backend_->window(); }
  platform::HeadlessBackend& backend() { return *backend_; }
  void Press(FunctionKeyIndex key) {
    // Clearing before and after makes this the only key seen, and seen by one HandleSystemKeys
    // call only.
    g_input.fkeyPressed = {};
    g_input.fkeyPressed[key] = 1;
    HandleSystemKeys();
    g_input.fkeyPressed = {};
    window().PumpEvents(platform::TheKit());  // the maximise notices
  }

  void Script(const std::string& text) {
    platform::InputScript script;
    std::string error;
    // A text that does not parse fails the test and returns here, before the window gets a script.
    ASSERT_TRUE(platform::ParseInputScript(text, script, error)) << error;
    window().SetInputScript(std::move(script));
  }

 private:
  platform::HeadlessBackend* backend_ = nullptr;
};

}  // namespace tools_testing
