/*
 * Keeps the exit hook and the failed-run mark in function-local statics, made on first use, so
 * code that runs during static initialization can already set them.
 */
#include "data/program_exit.h"

#include <cstdlib>
#include <utility>

namespace {
std::function<void(int)>& ExitHook() {
  static std::function<void(int)> hook;
  return hook;
}

bool& RunFailedFlag() {
  static bool failed = false;
  return failed;
}
}  // namespace

void EndProgram(int exitCode) {
  if (ExitHook()) ExitHook()(exitCode);
  std::exit(exitCode);
}

void SetProgramExitHook(std::function<void(int)> hook) { ExitHook() = std::move(hook); }

void NoteRunFailed() { RunFailedFlag() = true; }

bool RunFailed() { return RunFailedFlag(); }

void ForgetRunFailed() { RunFailedFlag() = false; }
