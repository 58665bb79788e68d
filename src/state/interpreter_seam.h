#pragma once
// What the shell's restart point and frame need of the event interpreter
// and the variable store until they are built: rebuilding the store, the
// default system values, the pre-compiler, and running the main interpreter
// and the parallel common events. The default seam does nothing; the
// program installs one wired to the interpreter once it exists.
#include <cstdint>
#include <memory>

class InterpreterSeam {
 public:
  virtual ~InterpreterSeam() = default;
  // A fresh variable store in place of the live one.
  virtual void RebuildVariables() {}
  // Points the store at g_system and sets system values 1 to 4 to their
  // defaults (written as -1).
  virtual void SetDefaultSystemValues() {}
  virtual void PrepareCommonEvents() {}
  // Forgets the ".common" files loaded this run, so the next call loads
  // them again (an applied load in a test play).
  virtual void ForgetCommonFiles() {}
  // Resets the main interpreter of g_system; with true its auto-start list
  // is rebuilt.
  virtual void ResetMainInterpreter(bool rebuildAutoStart) { (void)rebuildAutoStart; }
  virtual void UpdateMainInterpreter() {}
  // One update of every parallel common event of the current map.
  virtual void UpdateParallelCommonEvents() {}
  // The key-input fields of the main interpreter, the map events and the
  // parallel common events.
  virtual void DrawKeyInputFields() {}
};

InterpreterSeam& TheInterpreterSeam();
// Installs `seam`; nullptr goes back to the default one.
void InstallInterpreterSeam(std::unique_ptr<InterpreterSeam> seam);
