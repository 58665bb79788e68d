// Entry point of the vizu program: reads the command line, starts the
// backend (a real window, or the headless one for tests and benchmarks),
// installs the kit and runs the program's loop.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit.h"
#include "platform/system/process.h"
#include "shell/launch_options.h"
#include "shell/test_pattern.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadOptions = 2;

// The headless backend with the harness's script and screenshots; nullptr
// and a message when the script cannot be used.
std::unique_ptr<platform::HeadlessBackend> MakeHeadlessBackend(const shell::LaunchOptions& options,
                                                               std::string& error) {
  auto backend = std::make_unique<platform::HeadlessBackend>();
  if (!options.inputScript.empty()) {
    platform::InputScript script;
    if (!platform::LoadInputScript(options.inputScript, script, error)) return nullptr;
    backend->window().SetInputScript(std::move(script));
  }
  for (const shell::ScreenshotRequest& shot : options.screenshots)
    backend->window().RequestScreenshot(shot.frame, shot.file);
  return backend;
}

// A harness run fails when a screenshot it asked for is missing.
bool ScreenshotsTaken(const platform::HeadlessWindow& window) {
  for (const auto& [frame, file] : window.PendingScreenshots()) {
    std::cerr << "vizu: no screenshot " << file.string() << ": the run ended after "
              << window.PresentedFrames() << " frames, before frame " << frame << '\n';
  }
  return window.PendingScreenshots().empty() && window.ScreenshotErrors().empty();
}

}  // namespace

int main(int argc, char** argv) {
  platform::RememberProgramArguments(argc, argv);
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  shell::LaunchOptions options;
  std::string error;
  if (!shell::ParseLaunchOptions(arguments, shell::LaunchEnvironment::OfThisProcess(argv[0]), options,
                                 error)) {
    std::cerr << "vizu: " << error << "\n\n" << shell::kLaunchUsage;
    return kExitBadOptions;
  }
  if (options.showHelp) {
    std::cout << "vizu " VIZU_VERSION "\n" << shell::kLaunchUsage;
    return kExitOk;
  }

  std::unique_ptr<platform::Backend> backend;
  const platform::HeadlessWindow* headlessWindow = nullptr;
  if (options.headless) {
    auto headless = MakeHeadlessBackend(options, error);
    if (!headless) {
      std::cerr << "vizu: " << error << '\n';
      return kExitBadOptions;
    }
    headlessWindow = &headless->window();
    backend = std::move(headless);
  } else {
    backend = platform::MakeSdlBackend(error);
    if (!backend) {
      std::cerr << "vizu: cannot start the window system: " << error << '\n';
      return kExitFailed;
    }
  }

  platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
  platform::Kit& kit = platform::TheKit();
  kit.SetGameFolder(options.gameFolder);
  int exitCode = kExitOk;
  if (!shell::RunTestPattern(kit, options.frameLimit, error)) {
    std::cerr << "vizu: " << error << '\n';
    exitCode = kExitFailed;
  } else if (headlessWindow != nullptr && !ScreenshotsTaken(*headlessWindow)) {
    exitCode = kExitFailed;
  }
  platform::RemoveKit();
  return exitCode;
}
