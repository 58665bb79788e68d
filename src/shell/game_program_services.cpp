#include "shell/game_program_services.h"

#include <cstdio>
#include <memory>
#include <string>

#include "data/program_exit.h"
#include "interpreter/services/program_services.h"
#include "platform/system/process.h"
#include "platform/system/termination_signals.h"
#include "shell/shutdown.h"
#include "shell/tools/debug_window.h"
#include "shell/tools/window_steps.h"
#include "platform/kit.h"

namespace {

class GameProgramServices final : public ProgramServices {
 public:
  // The program's orderly end, then the program file itself run again with
  // the arguments it was given: no shell, no command text. When it cannot be
  // started the program simply ends, as Shutdown ends it.
  void Restart() override {
    ShutdownSteps();
    // A program asked to end by a signal is not started again.
    if (platform::TerminationRequested()) EndProgram(0);
    std::fflush(nullptr);
    std::string whyNot;
    if (!platform::RestartProgram(&whyNot)) {
      std::fprintf(stderr, "vizu: the restart failed: %s\n", whyNot.c_str());
      EndProgram(0);
    }
  }
  void CloseDebugWindow() override { ::CloseDebugWindow(); }
  // The system value has no scene at hand: the window images are kept (the
  // software renderer loses no image with a change of mode).
  void ReloadSystemResources() override { ::ReloadSystemResources(nullptr); }
  void KeepWindowTopOnScreen() override {
    if (platform::HasKit()) KeepTopOnScreen(platform::TheKit().window());
  }
};

}  // namespace

void InstallGameProgramServices() { InstallProgramServices(std::make_unique<GameProgramServices>()); }

void RemoveGameProgramServices() { InstallProgramServices(nullptr); }
