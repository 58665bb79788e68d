/*
 * Owns the single installed seam in a function-local static, created as the default on first use.
 * Installing another destroys the previous one, so a reference must not be kept across an install.
 */
#include "state/interpreter_seam.h"

namespace {
std::unique_ptr<InterpreterSeam>& InstalledSeam() {
  static std::unique_ptr<InterpreterSeam> seam = std::make_unique<InterpreterSeam>();
  return seam;
}
}  // namespace

InterpreterSeam& TheInterpreterSeam() { return *InstalledSeam(); }

void InstallInterpreterSeam(std::unique_ptr<InterpreterSeam> seam) {
  InstalledSeam() = seam ? std::move(seam) : std::make_unique<InterpreterSeam>();
}
