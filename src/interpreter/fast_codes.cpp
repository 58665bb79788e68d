// The fast codes that the common-event pre-compiler gives to calculations:
// they run on bound operands through the same arithmetic as the general
// commands (the database ones are in database_prepared.cpp). A fast command whose slots or cells
// are missing does nothing.
#include "catalogue/catalog_format.h"
#include "data/database.h"
#include "data/event_command_codes.h"
#include "interpreter/bound_cells.h"
#include "interpreter/database_fast_layout.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"

namespace {

constexpr int32_t FAST_CALC_DIV_MUL = FAST_CALC + 42;
constexpr int32_t FAST_CALC_CELLS = 3;

}  // namespace

void Vizu_Interpreter::RunFastCalc(const EventCommand& command) {
  const int32_t code = command.code();
  if (code == FAST_CALC_DIV_MUL || command.cells.size() < static_cast<size_t>(FAST_CALC_CELLS)) return;
  const int32_t assign = (code - FAST_CALC) / 10, calc = (code - FAST_CALC) % 10;
  const int32_t x = ReadBound(command.cells[0], *this);
  const int32_t a = ReadBound(command.cells[1], *this);
  const int32_t b = ReadBound(command.cells[2], *this);
  if (const std::optional<int32_t> value = OperateInteger(assign, calc, x, a, b)) WriteBound(command.cells[0], *value, *this);
}

void Vizu_Interpreter::RunFastAssign(const EventCommand& command) {
  if (command.cells.size() < 2) return;
  const int32_t x = ReadBound(command.cells[0], *this);
  const int32_t v = ReadBound(command.cells[1], *this);
  if (const std::optional<int32_t> value = AssignInteger(command.code() - FAST_ASSIGN, x, v, v, 0))
    WriteBound(command.cells[0], *value, *this);
}
