// Entry point of the vizu program: reads the command line, starts the
// backend (a real window, or the headless one for tests and benchmarks),
// installs the kit and plays the game.
#include <signal.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/kit.h"
#include "platform/system/file_size_signal.h"
#include "platform/system/memory_reserve.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/process.h"
#include "platform/system/termination_backstop.h"
#include "platform/system/termination_signals.h"
#include "runtime/memory_refusal_report.h"
#include "runtime/program_message.h"
#include "shell/launch_options.h"
#include "data/program_exit.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "shell/run_vizu.h"
#include "shell/shutdown.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadOptions = 2;

// Thrown by the program's exit hook, so the program ends through main: the
// kit is removed and the harness checks its screenshots.
struct ProgramEnded {
  int code;
};

// Start-up, the scene loop and Shutdown, which ends the program with its
// exit code: 0, or 1 when the start was refused or failed, or the run ended
// on a missing or damaged data file. Every end, wherever it comes from, runs
// the shutdown steps once and unwinds to here.
int PlayGame(const shell::LaunchOptions& options) {
  RunOptions run;
  run.gameFolder = options.gameFolder;
  run.tokens = options.gameTokens;
  run.programVersion = VIZU_VERSION;
  run.cycleLimit = options.frameLimit;
  run.traceFile = options.traceFile;
  InstallDatabaseSeam(MakeGameDatabaseSeam());
  InstallGameInterpreter();
  EndProgramThroughShutdown([](int code) { throw ProgramEnded{code}; });
  int exitCode = kExitOk;
  try {
    // A refused start (its message was shown) still shuts down in order,
    // and the run fails. Memory that could not be had where no work can be
    // refused (the start, a scene's set-up) ends the run in order too.
    RunToTheEnd([&run] { return RunVizu(run); });
  } catch (const ProgramEnded& ended) {
    exitCode = ended.code;
  }
  EndGameInterpreters();
  SetProgramExitHook({});
  return exitCode;
}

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
  for (const shell::ScreenshotRequest& shot : options.toolScreenshots)
    backend->window().RequestToolScreenshot(shot.frame, shot.file);
  if (!options.audioCapture.empty() && !backend->audio().CaptureTo(options.audioCapture)) {
    error = "cannot write the audio capture " + options.audioCapture.string() + ": " +
            backend->audio().CaptureFailure();
    return nullptr;
  }
  return backend;
}

// A harness run fails when a screenshot it asked for is missing.
bool ScreenshotsTaken(const platform::HeadlessWindow& window) {
  for (const auto& [frame, file] : window.PendingScreenshots()) {
    PrintProgramMessage("no screenshot " + file.string() + ": the run ended after " +
                        std::to_string(window.EndedFrames()) + " frames, before frame " + std::to_string(frame));
  }
  return window.PendingScreenshots().empty() && window.ScreenshotErrors().empty();
}

// A harness run fails too when its audio capture could not be written
// whole: the file holds the sound up to the failure only.
bool AudioCapturedWhole(const platform::HeadlessAudio& audio, const std::filesystem::path& file) {
  if (file.empty() || audio.CaptureFailure().empty()) return true;
  PrintProgramMessage("cannot write the audio capture " + file.string() + " whole: " + audio.CaptureFailure() +
                      " (it holds the sound up to then)");
  return false;
}

// A run ended by the limit on CPU time says so: unlike the other ending
// signals, no one sent it.
void SayWhatEndedTheRun() {
  if (platform::TerminationSignal() == SIGXCPU)
    PrintProgramMessage("the limit on CPU time was reached (SIGXCPU): the game closed in order");
}

// Opens the backend (a window, or none), installs the kit and plays the
// game; the exit status.
int PlayWithBackend(const shell::LaunchOptions& options) {
  std::string error;
  std::unique_ptr<platform::Backend> backend;
  const platform::HeadlessWindow* headlessWindow = nullptr;
  const platform::HeadlessAudio* headlessAudio = nullptr;
  if (options.headless) {
    auto headless = MakeHeadlessBackend(options, error);
    if (!headless) {
      PrintProgramMessage(error);
      return kExitBadOptions;
    }
    headlessWindow = &headless->window();
    headlessAudio = &headless->audio();
    backend = std::move(headless);
  } else {
    backend = platform::MakeSdlBackend(error);
    if (!backend) {
      PrintProgramMessage("cannot open a window: " + error + " (use --headless to run without one)");
      return kExitFailed;
    }
  }

  platform::InstallKit(std::make_unique<platform::Kit>(std::move(backend)));
  int exitCode = PlayGame(options);
  if (platform::TheKit().ModalWaitCutShort()) {
    const std::string& box = platform::TheKit().WaitCutShortBox();
    PrintProgramMessage("the run reached its frame limit while a box still waited for the player" +
                        (box.empty() ? std::string() : ": " + box));
    exitCode = kExitFailed;
  }
  if (exitCode == kExitOk && headlessWindow != nullptr && !ScreenshotsTaken(*headlessWindow)) exitCode = kExitFailed;
  if (headlessAudio != nullptr && !AudioCapturedWhole(*headlessAudio, options.audioCapture) && exitCode == kExitOk)
    exitCode = kExitFailed;
  if (!options.headless) {
    // The game has closed in order: its settings are written and its
    // window is gone. What would be left is the teardown of the libraries
    // behind the window, which changes nothing the player sees or keeps
    // and can take seconds on a busy machine (the display driver ends its
    // threads one by one, before and at the exit): the process ends now,
    // the sound stopped first.
    platform::TheKit().audio().Close();
    SayWhatEndedTheRun();
    platform::EndProcessNow(exitCode);
  }
  platform::RemoveKit();
  SayWhatEndedTheRun();
  // A run ended by a signal ends by that signal, as the one who sent it
  // expects.
  platform::EndByTerminationSignal();
  return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past a limit on the size of files fails as on a full disk,
  // rather than ending the program.
  platform::IgnoreFileSizeSignal();
  platform::RememberProgramArguments(argc, argv);
  const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
  shell::LaunchOptions options;
  std::string error;
  const shell::LaunchEnvironment environment = shell::LaunchEnvironment::OfThisProcess(argv[0]);
  if (!shell::ParseLaunchOptions(arguments, environment, options, error)) {
    PrintProgramMessage(error + "\nTry 'vizu --help' for more information.");
    return kExitBadOptions;
  }
  for (const std::string& warning : options.warnings) PrintProgramMessage(warning);
  if (options.showHelp) {
    std::cout << shell::kLaunchUsage;
    return kExitOk;
  }
  if (options.showVersion) {
    std::cout << "vizu " VIZU_VERSION "\n";
    return kExitOk;
  }
  if (options.gameFolder.empty()) {
    PrintProgramMessage(shell::NoGameMessage(environment));
    return kExitFailed;
  }

  // From here Ctrl+C, kill and a closing terminal end the run as a closed
  // window does: in order, with the settings written.
  platform::InstallTerminationHandlers();
  // Should the game's thread be held where it asks no step (a file on a
  // mount that stopped answering), the program ends all the same, shortly
  // after the signal.
  platform::StartTerminationBackstop();
  // Room for the report of work refused for want of memory.
  platform::HoldMemoryReserve();
  // Memory that cannot be had even for the window or the kit ends the
  // program with its message; from the start of the game on, the run ends
  // in order (see RunToTheEnd).
  int exitCode = EXIT_CODE_NO_MEMORY;
  if (!platform::RanWithinMemory([&] { exitCode = PlayWithBackend(options); })) {
    PrintMemoryEnd();
    // The settings file is kept at this end too, in the game folder given.
    (void)platform::RanWithinMemory([&options] { WriteSettingsAtMemoryEnd(options.gameFolder.generic_string()); });
    return EXIT_CODE_NO_MEMORY;
  }
  return exitCode;
}
