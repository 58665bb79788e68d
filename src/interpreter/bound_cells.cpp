/*
 * Binds operands to literals, store cells or database cells, and resolves those bindings again
 * later. A binding keeps its address beside a cached pointer and the generation that pointer was
 * found under. Lookups compare generations and refresh the cache on a mismatch, while the slow
 * read and write hand the address to the interpreter.
 */
#include "interpreter/bound_cells.h"

#include "data/database.h"
#include "interpreter/database_cell_ids.h"
#include "interpreter/variable_ids.h"
#include "interpreter/vizu_interpreter.h"

namespace {

constexpr int32_t LITERAL_LIMIT = 1'000'000;
constexpr int32_t DATABASE_ADDRESS_FIRST = VAR_ID_USER_DB_BASE;

// Common self variables of "this common event" made absolute, so that the
// binding names the same cell whoever reads it.
int32_t AbsoluteAddress(int32_t id, int32_t commonEventNumber) {
  // The remainder is the slot number only while the base is a multiple of COMMON_SELF_SLOTS. A
  // negative event number leaves the address relative.
  if (id >= VAR_ID_THIS_COMMON_SELF_BASE && id < VAR_ID_THIS_COMMON_SELF_BASE + COMMON_SELF_SLOTS &&
      commonEventNumber >= 0)
    return VAR_ID_COMMON_SELF_BASE + commonEventNumber * COMMON_SELF_SLOTS + id % COMMON_SELF_SLOTS;
  return id;
}

// Looks the type up by index on each call, since a pointer kept in the binding could dangle once
// the type list is resized.
DbTypeData* TypeOf(const BoundCell& bound) {
  Vizu_Database& database = DatabaseOfKind(static_cast<DbKind>(bound.database));
  if (bound.type < 0 || bound.type >= static_cast<int32_t>(database.types.size())) return nullptr;
  return &database.types[static_cast<size_t>(bound.type)];
}

}  // namespace

BoundCell BindLiteral(int32_t value) {
  BoundCell bound;
  bound.area = BoundCell::LITERAL;
  bound.value = value;
  return bound;
}

std::optional<BoundCell> BindNumberCell(int32_t id, int32_t commonEventNumber) {
  if (!g_variables.FindNumberCell(id, commonEventNumber)) return std::nullopt;
  BoundCell bound;
  bound.value = AbsoluteAddress(id, commonEventNumber);
  if (id >= DATABASE_ADDRESS_FIRST) {
    const DatabaseCellId decoded = DecodeDatabaseCellId(id);
    bound.area = BoundCell::DATABASE_CELL;
    bound.database = static_cast<int8_t>(decoded.database);
    bound.type = decoded.type;
  } else {
    bound.area = BoundCell::STORE;
  }
  // This first lookup also fills the cached cell and generation, so a returned binding starts out
  // resolved.
  if (!FindBoundCellAgain(bound)) return std::nullopt;
  return bound;
}

std::optional<BoundCell> BindOperand(int32_t operand, int32_t commonEventNumber) {
  if (operand < LITERAL_LIMIT) return BindLiteral(operand);
  return BindNumberCell(operand, commonEventNumber);
}

int32_t* FindBoundCellAgain(const BoundCell& bound) {
  switch (bound.area) {
    case BoundCell::STORE:
      // A null result is cached too: a missing cell is not searched for again until the generation
      // changes.
      if (bound.generation != g_variables.Generation()) {
        // The address is absolute; any common event number lets it resolve.
        bound.cell = g_variables.FindNumberCell(bound.value, 0);
        bound.generation = g_variables.Generation();
      }
      return bound.cell;
    case BoundCell::DATABASE_CELL: {
      DbTypeData* type = TypeOf(bound);
      if (!type) return nullptr;
      // Generations are counted per type here, so a change to one type leaves bindings to the
      // others cached.
      if (bound.generation != type->generation.value()) {
        const DatabaseCellId decoded = DecodeDatabaseCellId(bound.value);
        bound.cell = DatabaseOfKind(static_cast<DbKind>(bound.database)).FindIntCell(decoded.type, decoded.data, decoded.item);
        bound.generation = type->generation.value();
      }
      return bound.cell;
    }
    default: return nullptr;
  }
}

int32_t ReadBoundSlow(const BoundCell& bound, Vizu_Interpreter& interpreter) {
  switch (bound.area) {
    case BoundCell::LITERAL: return bound.value;
    // ReadBound arrives here for each item default, because FindBoundCellAgain returns null for
    // that area. A missing type definition reads as 0.
    case BoundCell::ITEM_DEFAULT: {
      const DbTypeDef* def = DatabaseOfKind(static_cast<DbKind>(bound.database)).FindTypeDef(bound.type);
      return def ? def->DefaultOf(bound.item) : 0;
    }
    case BoundCell::STORE:
    case BoundCell::DATABASE_CELL: return interpreter.GetValue(bound.value);
    default: return 0;
  }
}

// Writes to literals and item defaults are dropped, as they have no cell behind them.
void WriteBoundSlow(const BoundCell& bound, int32_t value, Vizu_Interpreter& interpreter) {
  if (bound.area == BoundCell::STORE || bound.area == BoundCell::DATABASE_CELL) interpreter.SetVariable(bound.value, value);
}

Vizu_Database& BoundDatabase(const BoundCell& bound) { return DatabaseOfKind(static_cast<DbKind>(bound.database)); }
