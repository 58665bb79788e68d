#pragma once
// Command layouts of the save commands, appended to an EventScript: save
// or load (220), read a variable out of a save (221), change one inside a
// save (222). `file` is a slot number (or a variable holding one) or a
// string variable holding the file's name; `address` is the variable's
// address inside the save, or, with `addressIsOperand`, a variable holding
// that address.
#include <cstdint>

#include "event_script.h"

enum class SaveOperation : int32_t { Save = 0, Load = 1, Replay = 2 };

EventScript& SaveLoad(EventScript& script, SaveOperation operation, int32_t file);
EventScript& ReadSaveData(EventScript& script, int32_t destination, int32_t file, int32_t address,
                          bool addressIsOperand = false);
EventScript& WriteSaveData(EventScript& script, int32_t source, int32_t file, int32_t address,
                           bool addressIsOperand = false);
