#include "interpreter/vizu_interpreter.h"

// The handlers of commands whose work comes with their own parts of the
// interpreter. Until then each does nothing and answers done, so a list
// that uses them runs on.
uint8_t Vizu_Interpreter::CommandSetString() { return 1; }
uint8_t Vizu_Interpreter::CommandDatabase() { return 1; }
uint8_t Vizu_Interpreter::CommandDatabaseCsv() { return 1; }
uint8_t Vizu_Interpreter::CommandDatabaseInsert() { return 1; }
