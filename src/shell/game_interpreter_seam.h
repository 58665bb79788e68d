#pragma once
// The shell's interpreter seam wired to the variable store (and, as it
// grows, to the event interpreter). The data layer's host, which reads the
// store too, is one of the game's hosts (game_hosts.h).
#include <memory>

#include "state/interpreter_seam.h"

std::unique_ptr<InterpreterSeam> MakeGameInterpreterSeam();
// Installs it; RemoveGameInterpreter puts the default back.
void InstallGameInterpreter();
void RemoveGameInterpreter();

// One update of every parallel common event of the current map: an entry
// whose interpreter has no list yet starts its common event from line 0.
void UpdateParallelCommonEvents();
