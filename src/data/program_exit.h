#pragma once
// Ending the program from inside the data layer (a damaged data file). The
// exit goes through one hook, so tests can catch it (their hook throws) and
// the shell can settle its affairs first.
#include <functional>

// Calls the installed hook with the exit code; when there is none, or the
// hook returns, the process ends with std::exit(exitCode).
[[noreturn]] void EndProgram(int exitCode);

// Installs `hook` (an empty function goes back to plain std::exit).
void SetProgramExitHook(std::function<void(int)> hook);

// The exit code of a run that ends on an error: a data file missing or
// damaged, a start that failed.
inline constexpr int EXIT_CODE_FAILED_RUN = 1;
// The exit code of a run ended for want of memory where no work could be
// refused (its start, a scene's set-up).
inline constexpr int EXIT_CODE_NO_MEMORY = 3;

// Marks the run as failed: whatever ends it afterwards (the scene loop, which
// still writes the pending saves, or the player closing the window), the
// program exits with EXIT_CODE_FAILED_RUN.
void NoteRunFailed();
bool RunFailed();
// A new run (start-up) has not failed yet.
void ForgetRunFailed();
