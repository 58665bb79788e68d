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
