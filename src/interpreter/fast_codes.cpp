// The fast codes that the common-event pre-compiler gives to calculations:
// they run on bound operands in the wrapping arithmetic of the prepared
// forms (the database ones are in database_prepared.cpp). A fast command whose slots or cells
// are missing does nothing.
#include "catalogue/catalog_format.h"
#include "data/database.h"
#include "data/event_command_codes.h"
#include "interpreter/bound_cells.h"
#include "interpreter/database_fast_layout.h"
#include "interpreter/fast_code_kernels.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"

void Vizu_Interpreter::RunFastCalc(const EventCommand& command) {
  if (command.cells.size() < static_cast<size_t>(FAST_CALC_CELLS)) return;
  CalculateFastByCode(
      command.code(), command.cells.begin(), [this](const BoundCell& cell) { return ReadBound(cell, *this); },
      [this](const BoundCell& cell, int32_t value) { WriteBound(cell, value, *this); });
}

void Vizu_Interpreter::RunFastAssign(const EventCommand& command) {
  if (command.cells.size() < 2) return;
  const int32_t x = ReadBound(command.cells[0], *this);
  const int32_t v = ReadBound(command.cells[1], *this);
  if (const std::optional<int32_t> value = AssignPrepared(command.code() - FAST_ASSIGN, x, v))
    WriteBound(command.cells[0], *value, *this);
}
