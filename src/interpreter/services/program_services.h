#pragma once
// What the system-operations command asks of the program as a whole. The
// program's top installs the real ones (the restart needs the orderly end of
// the program, which lives above the interpreter); without them both calls
// do nothing, as in tools and tests that run no program.
#include <memory>

class ProgramServices {
 public:
  virtual ~ProgramServices() = default;
  // Ends this run in order and starts the program afresh with the arguments
  // it was started with. Returns only where no program is running.
  virtual void Restart() {}
  // Closes the debug window when it is open.
  virtual void CloseDebugWindow() {}
};

ProgramServices& TheProgramServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallProgramServices(std::unique_ptr<ProgramServices> services);
