#pragma once
// The shell's interpreter seam and the data layer's host wired to the
// variable store (and, as it grows, to the event interpreter).
#include <memory>

#include "data/data_host.h"
#include "state/interpreter_seam.h"

std::unique_ptr<InterpreterSeam> MakeGameInterpreterSeam();
std::unique_ptr<DataHost> MakeGameDataHost();
// Installs both; RemoveGameInterpreter puts the defaults back.
void InstallGameInterpreter();
void RemoveGameInterpreter();
