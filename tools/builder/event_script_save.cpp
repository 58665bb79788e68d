/*
 * Appends the save commands by passing short operand lists, in stored order, straight to
 * script.Command.
 */
#include "event_script_save.h"

#include "data/event_command_codes.h"

EventScript& SaveLoad(EventScript& script, SaveOperation operation, int32_t file) {
  return script.Command(CMD_SAVE_LOAD, {static_cast<int32_t>(operation), file});
}

EventScript& ReadSaveData(EventScript& script, int32_t destination, int32_t file, int32_t address,
                          bool addressIsOperand) {
  // The address kind is written even when 0, so the list has four operands for both direct and
  // indirect addresses.
  return script.Command(CMD_READ_SAVE_DATA, {destination, file, address, addressIsOperand ? 1 : 0});
}

EventScript& WriteSaveData(EventScript& script, int32_t source, int32_t file, int32_t address,
                           bool addressIsOperand) {
  return script.Command(CMD_WRITE_SAVE_DATA, {source, file, address, addressIsOperand ? 1 : 0});
}
