// The variable operation command: right side 1, a calculation and right
// side 2, combined with the target by an assignment kind, for one variable
// or a range of them; on a string target it copies and joins texts. Common
// events reach it prepared (operands bound by the pre-compiler).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/database.h"
#include "interpreter/bound_cells.h"
#include "interpreter/database_cell_ids.h"
#include "interpreter/string_command_parts.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_operation_layout.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "runtime/leading_number.h"
#include "runtime/saturate.h"
#include "state/command_step_stop.h"
#include "text/escape_expansion.h"
#include "text/text_cut.h"

namespace {

constexpr const char* ERROR_TEXT = "<<ERROR>>";

int32_t Argument(const EventCommand& command, size_t index) {
  return index < command.arguments.size() ? command.arguments[index] : 0;
}

// The first address from `address` on whose step in a range can change a
// variable. A step writes nothing at an address that names no number
// variable: the literals, the string ranges, the gaps between the ranges
// above the normal variables, database types that do not exist and items
// past a type's last. A range jumps over them instead of stepping through up
// to two billion addresses. (From the self variables to the string
// variables every address is stepped: some alias self variables.)
int64_t NextAddressOfRange(int64_t address) {
  if (address < VAR_ID_MAP_SELF_BASE) return VAR_ID_MAP_SELF_BASE;
  while (address >= VAR_ID_STRING_BASE && address <= VAR_ID_LAST_CELL) {
    const int32_t id = static_cast<int32_t>(address);
    const VariableIdKind kind = KindOfVariableId(id);
    if (kind == VAR_ID_STRING || kind == VAR_ID_SYSTEM_STRING || kind == VAR_ID_NONE) {
      address = NextVariableIdRange(id);
      continue;
    }
    if (kind != VAR_ID_USER_DB && kind != VAR_ID_VARIABLE_DB && kind != VAR_ID_SYSTEM_DB) return address;
    const DatabaseCellId cell = DecodeDatabaseCellId(id);
    const std::vector<DbTypeData>& types = DatabaseOfCell(cell, nullptr).types;
    if (static_cast<size_t>(cell.type) >= types.size()) {
      address += DATABASE_TYPE_SPAN - address % DATABASE_TYPE_SPAN;
    } else if (static_cast<size_t>(cell.item) >= types[static_cast<size_t>(cell.type)].itemIds.size()) {
      address += DATABASE_DATA_SPAN - address % DATABASE_DATA_SPAN;
    } else {
      return address;
    }
  }
  return address;
}

}  // namespace

int32_t Vizu_Interpreter::NumberOfOperand(int32_t operand) {
  if (Vizu_Variables::IsNumberId(operand)) return GetValue(operand);
  return ReadLeadingNumber(GetStringValue(operand));
}

uint8_t Vizu_Interpreter::CommandVariable() {
  const EventCommand& command = *currentCommand();
  if (!command.jumpSlots.empty() && RunPreparedVariable(command)) return 1;
  const VariableOperation op = DecodeVariableOperation(command);
  // Each further step of a range first asks whether the program is to end.
  if (op.left == VARIABLE_DB_LEFT_SIDE) {
    // The database form changes its one cell once for each step.
    for (int64_t step = 0; step <= op.count; ++step) {
      if (step > 0 && StopCommandBeforeStep()) break;
      if (!RunVariableStep(command, op, op.left)) break;
    }
    return 1;
  }
  // A range ends at the last address that names a variable; the first step
  // is taken wherever the left side is.
  const int64_t last = std::max<int64_t>(op.left, std::min<int64_t>(int64_t{op.left} + op.count, VAR_ID_LAST_CELL));
  const bool jumps = !op.leftIndirect;  // an indirect left side reads every address of the range
  for (int64_t address = op.left; address <= last;) {
    if (address > op.left && StopCommandBeforeStep()) break;
    if (!RunVariableStep(command, op, static_cast<int32_t>(address))) break;
    address = jumps ? NextAddressOfRange(address + 1) : address + 1;
  }
  return 1;
}

bool Vizu_Interpreter::RunPreparedVariable(const EventCommand& command) {
  const int32_t form = command.jumpSlots[0];
  const size_t needed = form == PREPARED_FORM_TWO_SIDES ? 3 : 2;
  if ((form != PREPARED_FORM_TWO_SIDES && form != PREPARED_FORM_ONE_SIDE) || command.jumpSlots.size() < 3 ||
      command.cells.size() < needed)
    return false;
  // The prepared forms wrap around in 32 bits where the general path
  // saturates.
  const int32_t assign = command.jumpSlots[1];
  const int32_t x = ReadBound(command.cells[0], *this);
  const int32_t a = ReadBound(command.cells[1], *this);
  const std::optional<int32_t> value =
      form == PREPARED_FORM_TWO_SIDES
          ? OperatePrepared(assign, command.jumpSlots[2], x, a, ReadBound(command.cells[2], *this))
          : AssignPrepared(assign, x, a);
  if (value) WriteBound(command.cells[0], *value, *this);
  return true;
}

bool Vizu_Interpreter::RunVariableStep(const EventCommand& command, const VariableOperation& op, int32_t address) {
  if (op.left == VARIABLE_DB_LEFT_SIDE) {
    // The cell of the variable database that arguments 5 to 7 name; one
    // outside the address range would alias another cell.
    const int64_t type = GetValue(Argument(command, 5)), data = GetValue(Argument(command, 6)),
                  item = GetValue(Argument(command, 7));
    if (type < 0 || type > 99 || data < 0 || data > 9999 || item < 0 || item > 99) {
      const int64_t composed = int64_t{VAR_ID_VARIABLE_DB_BASE} + type * 1'000'000 + data * 100 + item;
      ReportError(true,
                  FormatCatalogText("格納先 %d 代入値 %d  変数処理:エラー、代入できません",
                                    {SaturateToInt32(composed), CalculateInteger(op.calc, Argument(command, 2), Argument(command, 3))}),
                  BuildErrorLocation(), "");
      return false;
    }
    address = static_cast<int32_t>(VAR_ID_VARIABLE_DB_BASE + type * 1'000'000 + data * 100 + item);
  }
  const int32_t target = op.leftIndirect ? GetValue(address) : address;
  if (!Vizu_Variables::IsNumberId(target)) return RunVariableStringStep(command, op, target);
  const int32_t x0 = GetValue(address);
  int32_t r1 = op.constant1 ? Argument(command, 2) : NumberOfOperand(Argument(command, 2));
  int32_t r2 = op.constant2 ? Argument(command, 3) : NumberOfOperand(Argument(command, 3));
  if (op.indirect1) {
    if (r1 < VARIABLE_ADDRESS_FIRST) {
      ReportError(true, FormatCatalogText("変数操作エラー：右辺１に999999以下の場所を読み込もうとしました > %d", {r1}),
                  BuildErrorLocation(), "");
      return false;
    }
    r1 = NumberOfOperand(r1);
  }
  if (op.indirect2) {
    if (r2 < VARIABLE_ADDRESS_FIRST) {
      ReportError(true, FormatCatalogText("変数操作エラー：右辺２に999999以下の場所を読み込もうとしました > %d", {r2}),
                  BuildErrorLocation(), "");
      return false;
    }
    r2 = NumberOfOperand(r2);
  }
  int32_t x = x0, write = address;
  if (op.leftIndirect) {
    if (x0 < VARIABLE_ADDRESS_FIRST) {
      ReportError(true, FormatCatalogText("変数操作エラーD：999999以下の場所に格納しようとしました > %d", {x0}),
                  BuildErrorLocation(), "");
      return false;
    }
    x = GetValue(x0);
    write = x0;
  }
  g_map.refreshRequested = 1;
  const int32_t angleY = AngleY(op.calc, r2);
  const std::optional<int32_t> value = op.realMode
                                           ? AssignReal(op.assign, x, CalculateReal(op.calc, r1, r2), r1, angleY)
                                           : AssignInteger(op.assign, x, CalculateInteger(op.calc, r1, r2), r1, angleY);
  if (value) SetVariable(write, op.limit ? LimitValue(*value) : *value);
  return true;
}

bool Vizu_Interpreter::RunVariableStringStep(const EventCommand& command, const VariableOperation& op, int32_t target) {
  // A range leaves string variables alone.
  if (op.count != 0) return true;
  std::string text = op.assign == ASSIGN_ADD ? GetStringValue(target) : std::string();
  const int32_t a1 = op.indirect1 ? GetValue(Argument(command, 2)) : Argument(command, 2);
  const int32_t a2 = op.indirect2 ? GetValue(Argument(command, 3)) : Argument(command, 3);
  std::string joined;
  if (a1 != 0) {
    if (Vizu_Variables::IsNumberId(a1) || op.constant1) {
      ReportError(true, GetCatalogText("エラー：[変数操作] 格納先の内容が文字列なのに数値を格納しようとしました"),
                  GetCatalogText("格納したい場合は、「右辺の左」にだけ、数値を格納して下さい"), BuildErrorLocation());
      return false;
    }
    const std::string part = GetStringValue(a1);
    if (part != ERROR_TEXT) joined += part;
  }
  if (op.calc == CALC_ADD && a2 != 0) {
    const std::string part = GetStringValue(a2);
    if (part != ERROR_TEXT) joined += part;
  }
  // Kept within what one string may hold, as the string command keeps it.
  bool cut = CutToWholeUnits(text, STRING_MAX_BYTES);
  text += string_command::ExpandToFollow(*this, joined, text.size(), cut);
  if (cut) ReportTextCut(STRING_MAX_BYTES);
  SetVariableString(target, text);
  return true;
}
