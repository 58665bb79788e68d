#pragma once
// The variable store as the save subsystem holds it inside a snapshot, and
// the live store g_variables seen the same way for an applied load.
#include "save/save_sections.h"

// Fills the variable-store calls of `calls`: snapshots get stores of their
// own, and the applied load reads into g_variables.
void AddVariableStoreSaveCalls(SaveSectionCalls& calls);
