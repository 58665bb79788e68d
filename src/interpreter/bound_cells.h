#pragma once
// Binding operands for the prepared forms of common events, and reading and
// writing them at run time. A bound cell is used straight while the storage
// it was found in keeps its generation; once that changed (the store was
// replaced or resized, a database type grew or was reloaded) it is looked up
// again, and when it names no cell any more the read or write goes through
// the interpreter as the general path would make it, with its reports.
#include <cstdint>
#include <optional>

#include "data/event_command.h"
#include "interpreter/variable_store.h"

class Vizu_Database;
class Vizu_Interpreter;

// A literal below 1,000,000 (or one the command marks as constant) bound as
// its value.
BoundCell BindLiteral(int32_t value);
// The number cell of variable address `id` for common event
// `commonEventNumber`; nothing when the address names no bindable cell.
std::optional<BoundCell> BindNumberCell(int32_t id, int32_t commonEventNumber);
// An operand as the pre-compiler binds it: its value below 1,000,000, else
// the cell of the address.
std::optional<BoundCell> BindOperand(int32_t operand, int32_t commonEventNumber);

// The cell now behind a store or database binding, or null.
int32_t* FindBoundCellAgain(const BoundCell& bound);

inline int32_t* CurrentCell(const BoundCell& bound) {
  if (bound.area == BoundCell::STORE && bound.generation == g_variables.Generation()) return bound.cell;
  return FindBoundCellAgain(bound);
}

// The value of an operand (ReadBound); a cell that no longer exists is read
// through the interpreter (with the store's report).
int32_t ReadBoundSlow(const BoundCell& bound, Vizu_Interpreter& interpreter);
// Writes a target; a cell that no longer exists is written through the
// interpreter.
void WriteBoundSlow(const BoundCell& bound, int32_t value, Vizu_Interpreter& interpreter);

inline int32_t ReadBound(const BoundCell& bound, Vizu_Interpreter& interpreter) {
  if (bound.area == BoundCell::LITERAL) return bound.value;
  if (int32_t* cell = CurrentCell(bound)) return *cell;
  return ReadBoundSlow(bound, interpreter);
}

inline void WriteBound(const BoundCell& bound, int32_t value, Vizu_Interpreter& interpreter) {
  if (int32_t* cell = bound.area == BoundCell::LITERAL ? nullptr : CurrentCell(bound)) {
    *cell = value;
    return;
  }
  WriteBoundSlow(bound, value, interpreter);
}

// A store cell found under the store's present generation: read and written
// straight, with nothing to report.
inline bool IsCurrentStoreCell(const BoundCell& bound) {
  return bound.area == BoundCell::STORE && bound.generation == g_variables.Generation() && bound.cell != nullptr;
}
inline bool IsCurrentOperand(const BoundCell& bound) {
  return bound.area == BoundCell::LITERAL || IsCurrentStoreCell(bound);
}
// The value of an operand that IsCurrentOperand accepted.
inline int32_t ReadCurrentOperand(const BoundCell& bound) {
  return bound.area == BoundCell::LITERAL ? bound.value : *bound.cell;
}

// The database a DATABASE binding names (its kind, never a pointer that a
// save load would leave dangling).
Vizu_Database& BoundDatabase(const BoundCell& bound);
