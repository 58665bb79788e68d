/*
 * Lets the error reporter read and change the running game through its globals. The object keeps
 * nothing itself, so each answer reflects the moment of the call.
 */
#include "shell/game_error_host.h"

#include "interpreter/vizu_interpreter.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "save/save_manager.h"
#include "shell/tools/debug_window.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

// The command count that stops every interpreter for the rest of the frame.
constexpr int32_t STOPPING_COMMAND_COUNT = 5000000;

class GameErrorHost final : public ErrorReportHost {
 public:
  bool ResetInProgress() override { return g_runState.resetInProgress != 0; }
  int32_t SceneNumber() override { return g_runState.sceneNumber; }
  void StopRun() override {
    g_runState.commandCounter = STOPPING_COMMAND_COUNT;
    // The frame loop returns on this scene number once the current frame's work is done, before
    // the system keys and the frame clock.
    g_runState.sceneNumber = SCENE_QUIT;
  }
  void SetLastErrorText(const std::string& text) override { g_runState.errorText = text; }
  void StopMaskScreenDrawing() override {
    // Without a kit there is no renderer to switch, so the call does nothing.
    if (g_maskScreen.inUse == 1 && platform::HasKit()) platform::TheKit().renderer().SetMaskUse(false);
  }
  void FlushPendingSaves() override { ::FlushPendingSaves(); }
  int32_t ScreenWidth() override { return g_screenWidth; }
  void RefreshDebugWindow() override { ::RefreshDebugWindow(); }
  RunningLocation Location() override { return {g_runningMapEventId, g_runningCommonEventId, g_runningLine}; }
};

}  // namespace

std::unique_ptr<ErrorReportHost> MakeGameErrorHost() { return std::make_unique<GameErrorHost>(); }
