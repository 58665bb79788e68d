#include "interpreter/vizu_interpreter.h"

// The handlers of commands whose work comes with their own parts of the
// interpreter. Until then each does nothing and answers done, so a list
// that uses them runs on.
uint8_t Vizu_Interpreter::CommandSetVariablePlus() { return 1; }
uint8_t Vizu_Interpreter::CommandSound() { return 1; }
uint8_t Vizu_Interpreter::CommandPicture() { return 1; }
uint8_t Vizu_Interpreter::CommandScreenTone() { return 1; }
uint8_t Vizu_Interpreter::CommandRunTransition() { return 1; }
uint8_t Vizu_Interpreter::CommandSaveLoad() { return 1; }
uint8_t Vizu_Interpreter::CommandReadSaveData() { return 1; }
uint8_t Vizu_Interpreter::CommandWriteSaveData() { return 1; }
uint8_t Vizu_Interpreter::CommandDownload() { return 1; }
uint8_t Vizu_Interpreter::CommandEffect() { return 1; }
uint8_t Vizu_Interpreter::CommandSystem() { return 1; }
