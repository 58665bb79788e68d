#pragma once
// For a death test whose child process checks how a termination signal
// ends long work: the child starts from the system's handling of the
// signals, then takes the program's own handlers; a check that fails ends
// the child with status 1 and says what did not hold, so the test tells a
// wrong outcome from the expected death by the signal.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/system/termination_signals.h"

inline void TakeTerminationHandlersAfresh() {
  for (const int each : {SIGINT, SIGTERM, SIGHUP, SIGXCPU}) ::signal(each, SIG_DFL);
  platform::InstallTerminationHandlers();
}

inline void RequireInChild(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  _exit(1);
}
