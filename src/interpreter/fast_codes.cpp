// The fast codes that the common-event pre-compiler gives to calculations:
// they run on bound operands in the wrapping arithmetic of the prepared
// forms (the database ones are in database_prepared.cpp). A fast command whose slots or cells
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

constexpr int32_t FAST_CALC_CELLS = 3;

// One fast calculation whose kinds the code fixes at compile time: the same
// OperatePrepared as the prepared form, its switches folded away.
template <int32_t CODE, typename Read, typename Write>
void CalculateFast(const BoundCell* cells, Read read, Write write) {
  constexpr int32_t assign = (CODE - FAST_CALC) / 10, calc = (CODE - FAST_CALC) % 10;
  const int32_t x = read(cells[0]);
  const int32_t a = read(cells[1]);
  const int32_t b = read(cells[2]);
  if (const std::optional<int32_t> value = OperatePrepared(assign, calc, x, a, b)) write(cells[0], *value);
}

template <typename Read, typename Write>
void CalculateFastByCode(int32_t code, const BoundCell* cells, Read read, Write write) {
  switch (code) {
    case FAST_CALC + 0: return CalculateFast<FAST_CALC + 0>(cells, read, write);
    case FAST_CALC + 1: return CalculateFast<FAST_CALC + 1>(cells, read, write);
    case FAST_CALC + 2: return CalculateFast<FAST_CALC + 2>(cells, read, write);
    case FAST_CALC + 10: return CalculateFast<FAST_CALC + 10>(cells, read, write);
    case FAST_CALC + 11: return CalculateFast<FAST_CALC + 11>(cells, read, write);
    case FAST_CALC + 12: return CalculateFast<FAST_CALC + 12>(cells, read, write);
    case FAST_CALC + 20: return CalculateFast<FAST_CALC + 20>(cells, read, write);
    case FAST_CALC + 21: return CalculateFast<FAST_CALC + 21>(cells, read, write);
    case FAST_CALC + 22: return CalculateFast<FAST_CALC + 22>(cells, read, write);
    case FAST_CALC + 30: return CalculateFast<FAST_CALC + 30>(cells, read, write);
    case FAST_CALC + 31: return CalculateFast<FAST_CALC + 31>(cells, read, write);
    case FAST_CALC + 32: return CalculateFast<FAST_CALC + 32>(cells, read, write);
    case FAST_CALC + 40: return CalculateFast<FAST_CALC + 40>(cells, read, write);
    case FAST_CALC + 41: return CalculateFast<FAST_CALC + 41>(cells, read, write);
    default: return;  // 210042 (the division by a product) and codes no preparation makes
  }
}

}  // namespace

void Vizu_Interpreter::RunFastCalc(const EventCommand& command) {
  if (command.cells.size() < static_cast<size_t>(FAST_CALC_CELLS)) return;
  CalculateFastByCode(
      command.code(), command.cells.begin(), [this](const BoundCell& cell) { return ReadBound(cell, *this); },
      [this](const BoundCell& cell, int32_t value) { WriteBound(cell, value, *this); });
}

bool Vizu_Interpreter::RunFastCalcOnCurrentCells(const EventCommand& command) {
  if (command.cells.size() < static_cast<size_t>(FAST_CALC_CELLS)) return false;
  const BoundCell* cells = command.cells.begin();
  if (!IsCurrentStoreCell(cells[0]) || !IsCurrentOperand(cells[1]) || !IsCurrentOperand(cells[2])) return false;
  CalculateFastByCode(command.code(), cells, ReadCurrentOperand,
                      [](const BoundCell& cell, int32_t value) { *cell.cell = value; });
  return true;
}

void Vizu_Interpreter::RunFastAssign(const EventCommand& command) {
  if (command.cells.size() < 2) return;
  const int32_t x = ReadBound(command.cells[0], *this);
  const int32_t v = ReadBound(command.cells[1], *this);
  if (const std::optional<int32_t> value = AssignPrepared(command.code() - FAST_ASSIGN, x, v))
    WriteBound(command.cells[0], *value, *this);
}
