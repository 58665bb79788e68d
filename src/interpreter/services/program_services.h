#pragma once
// What the system-operations command and the screen-mode system value ask of
// the program as a whole. The program's top installs the real ones (the
// restart needs the orderly end of the program, which lives above the
// interpreter); without them every call does nothing, as in tools and tests
// that run no program.
#include <memory>

class ProgramServices {
 public:
  virtual ~ProgramServices() = default;
  // Ends this run in order and starts the program afresh with the arguments
  // it was started with. Returns only where no program is running.
  virtual void Restart() {}
  // Closes the debug window when it is open.
  virtual void CloseDebugWindow() {}
  // Loads the system graphics anew after a change of the screen mode.
  virtual void ReloadSystemResources() {}
  // Moves a framed window whose top lies above the screen down to its top
  // edge.
  virtual void KeepWindowTopOnScreen() {}
};

ProgramServices& TheProgramServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallProgramServices(std::unique_ptr<ProgramServices> services);
