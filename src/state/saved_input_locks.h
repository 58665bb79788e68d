#pragma once
// The input locks a save keeps: the save command copies g_input's enable
// bytes into the system state's savedInputLocks, an applied load copies
// them back. One order serves both ways: the (basic, player) pairs of
// button 1, 2, 3, down, left, right and up, then the 256 keys, then the
// mouse and the pad.
#include "state/system_state.h"
#include "state/vizu_input.h"

void CopyInputLocksToSave(const Vizu_Input& input, SavedInputLocks& locks);
void CopyInputLocksFromSave(const SavedInputLocks& locks, Vizu_Input& input);
