// A program that restarts itself once, for the tests of RestartProgram.
//
//   restart_helper STATE [arguments...]
//
// First run (no STATE file yet): opens a descriptor without close-on-exec,
// writes its process id and that descriptor to STATE, and restarts.
// Second run (STATE present): writes what it finds to STATE.result as
// NUL-separated "key=value" fields: whether the process id stayed the same
// (a real exec, not a new process), whether the descriptor was passed on,
// the program folder and every kept argument in order. Exit code 0 when the
// result was written, 2 when the restart failed, 3 on bad use.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/system/process.h"

namespace {

int FirstRun(const std::string& statePath) {
  // Deliberately without close-on-exec, and numbered high so that nothing
  // the second run opens could take the same number.
  const int descriptor = dup2(open("/dev/null", O_RDONLY), 100);
  {
    std::ofstream state(statePath);
    state << getpid() << ' ' << descriptor << '\n';
    if (!state) return 3;
  }
  std::string whyNot;
  if (!platform::RestartProgram(&whyNot)) {
    std::fprintf(stderr, "%s\n", whyNot.c_str());
    return 2;
  }
  return 3;  // RestartProgram returned true, which it never should
}

int SecondRun(const std::string& statePath) {
  long previousPid = 0;
  int descriptor = -1;
  {
    std::ifstream state(statePath);
    if (!(state >> previousPid >> descriptor)) return 3;
  }
  std::ofstream result(statePath + ".result", std::ios::binary);
  const auto field = [&result](const std::string& key, const std::string& value) {
    result << key << '=' << value << '\0';
  };
  field("same-process", previousPid == getpid() ? "yes" : "no");
  field("descriptor-passed-on", fcntl(descriptor, F_GETFD) >= 0 ? "yes" : "no");
  field("folder", platform::ProgramFolder());
  for (const std::string& argument : platform::ProgramArguments()) field("argument", argument);
  return result ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  platform::RememberProgramArguments(argc, argv);
  if (argc < 2) return 3;
  const std::string statePath = argv[1];
  return access(statePath.c_str(), F_OK) == 0 ? SecondRun(statePath) : FirstRun(statePath);
}
