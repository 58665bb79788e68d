// The database command (250): a cell written from a variable or a text,
// read into a variable; type, data and item names or numbers and the counts
// read; variable-database entries reset to their defaults. A command that
// carries the pre-compiler's prepared form runs that instead.
#include <string>

#include "catalogue/catalog_format.h"
#include "data/database_files.h"
#include "interpreter/command_operands.h"
#include "interpreter/database_command.h"
#include "interpreter/services/text_services.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/leading_number.h"

namespace {

using namespace database_command;

// These three are compared with the raw arguments 2 and 3, not with what GetValue makes of them,
// so a variable that happens to hold -2 resets nothing.
constexpr int32_t RESET = -2;
constexpr int32_t NAME_QUERY = -3;
constexpr int32_t COUNT_QUERY = -1;
constexpr int32_t MODE_DIRECT = 0, MODE_INDIRECT = 1, MODE_TEXT = 2;
constexpr int32_t OPERATION_WRITE = 0, OPERATION_READ = 1;
constexpr int32_t SPARE_SYSTEM_ENTRIES = 10;

bool IsNumber(int32_t address) { return Vizu_Variables::IsNumberId(address); }

// Every "\d[m]" of an item name becomes m + item; a "\d[" without its "]"
// loses the "\d". Each step takes the first code of the text as it stands
// then, so a removal can make a new code of what came before it ("\d\d["
// gives "\d[", then "["). No code starts before the one just handled, and
// the digits of a replacement complete none, so the search goes on where a
// search from the start would find the next code: two characters back
// after a removal, past the digits after a replacement.
std::string ItemNumberCodesReplaced(std::string name, int32_t item) {
  for (size_t at = name.find("\\d["); at != std::string::npos; at = name.find("\\d[", at)) {
    const size_t close = name.find(']', at + 3);
    if (close == std::string::npos) {
      name.erase(at, 2);
      at = at >= 2 ? at - 2 : 0;
      continue;
    }
    // With item 5, "\d[2]" becomes "7". The sum is taken in 64 bits so that a large number in the
    // text plus the item cannot overflow.
    const int64_t number = int64_t{ReadLeadingNumber(std::string_view(name).substr(at + 3))} + item;
    const std::string text = std::to_string(number);
    name.replace(at, close + 1 - at, text);
    at += text.size();
  }
  return name;
}

// One execution of the command. The constructor unpacks the flags word, Run turns the arguments
// into type, data and item numbers, and Write or Read then works on those. It holds references to
// the interpreter and the command, so it must not outlive either.
class DatabaseCommand {
 public:
  DatabaseCommand(Vizu_Interpreter& run, const EventCommand& command)
      : run_(run),
        command_(command),
        flags_(ArgumentOr0(command, 4)),
        rawData_(ArgumentOr0(command, 2)),
        rawItem_(ArgumentOr0(command, 3)),
        map_(static_cast<DbMapIndex>(DatabaseNumberOf(flags_))),
        kind_(AssignKindOf(flags_)) {}

  // The database number is tested before anything else because map_ is later used as an index into
  // the name tables by ResolveNames, and the flags can encode up to 15.
  void Run() {
    // The editor writes databases 0 to 2 only.
    if (DatabaseNumberOf(flags_) > HIGHEST_DB_NUMBER) return;
    type_ = run_.GetValue(ArgumentOr0(command_, 1));
    data_ = run_.GetValue(rawData_);
    item_ = run_.GetValue(rawItem_);
    // Names are resolved after the numbers, so a name found replaces the number just read. On
    // failure ResolveNames has already reported, and the command ends without a store.
    if (!ResolveNames(command_, flags_, map_, type_, data_, &item_)) return;
    switch (OperationOf(flags_)) {
      case OPERATION_WRITE: Write(); break;
      case OPERATION_READ: Read(); break;
      default: break;
    }
  }

 private:
  Vizu_Database& Database() const { return DatabaseOfKind(KindOf(map_)); }
  // Guards against a type number past the end of the current database, as well as a negative one.
  bool TypeExists() const { return type_ >= 0 && type_ < static_cast<int32_t>(Database().types.size()); }
  std::string Expand(const std::string& text) const {
    return TheTextServices().ExpandEscapeCodes(text, run_.eventId, run_.commonEventNumber, run_.mapNumber);
  }

  // --- Writes.
  void Write() {
    // The resets are decided by the raw arguments and return before the sign checks and the
    // address, which they do not need. A reset of the data argument covers the whole type and
    // takes precedence over a reset of the item argument, which covers one data entry.
    if (rawData_ == RESET) return ResetType();
    if (rawItem_ == RESET) return ResetVariableDbData(type_, data_);
    // The flag lets each negative number get its own report before the write is given up, instead
    // of stopping at the first.
    bool negative = false;
    if (type_ < 0) {
      ReportError(true, GetCatalogText("DB操作：タイプ番号がマイナスです！"), std::to_string(type_), BuildErrorLocation());
      negative = true;
    }
    if (data_ < 0) {
      ReportNegativeData(data_);
      negative = true;
    }
    if (item_ < 0) {
      ReportError(true, GetCatalogText("DB操作：内容番号がマイナスです！"), std::to_string(item_), BuildErrorLocation());
      negative = true;
    }
    // A type that no longer exists (a save without its database) takes no write.
    if (negative || !TypeExists()) return;
    // CellAddress tests upper limits only, which is why negative numbers must be gone by now.
    const std::optional<int32_t> cell = CellAddress(map_, type_, data_, item_);
    if (!cell) return;
    const int32_t operand = ArgumentOr0(command_, 5);
    // The cell's address tells whether it holds a number or a text. In every mode the source must
    // be of the same sort, otherwise the command reports and the cell keeps its value.
    const bool numberCell = IsNumber(*cell);
    switch (ModeOf(flags_)) {
      case MODE_DIRECT:
        if (numberCell) {
          if (!IsNumber(operand))
            return Report(GetCatalogText("DB書込 ERROR1：変数を格納すべき場所に文字列を代入しようとしました"), BuildErrorLocation(), "");
          return StoreNumber(*cell, run_.GetValue(operand));
        }
        if (IsNumber(operand))
          return Report(GetCatalogText("DB書込 ERROR2：文字列を格納すべき場所に変数を代入しようとしました"), BuildErrorLocation(),
                        std::to_string(*cell));
        return StoreText(*cell, run_.GetStringValue(operand));
      case MODE_INDIRECT: {
        // The operand's value is itself an address here: the sort check and the read apply to the
        // variable it points to, not to the operand.
        const int32_t address = run_.GetValue(operand);
        if (numberCell) {
          if (!IsNumber(address))
            return Report(GetCatalogText("DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"),
                          FormatCatalogText("代入先 %d", {*cell}), BuildErrorLocation());
          return StoreNumber(*cell, run_.GetValue(address));
        }
        if (IsNumber(address))
          return Report(GetCatalogText("DB書込 ERROR4：文字列を格納すべき場所に変数を代入しようとしました"), BuildErrorLocation(), "");
        return StoreText(*cell, run_.GetStringValue(address));
      }
      case MODE_TEXT:
        if (numberCell)
          return Report(GetCatalogText("DB書込 ERROR5：変数を格納すべき場所に文字列を代入しようとしました"), BuildErrorLocation(), "");
        // Text 0 is the value to write; texts 1 to 3 are the names ResolveNames looks up.
        return StoreText(*cell, Expand(StringOrEmpty(command_, 0)));
      default: return;
    }
  }

  void ResetType() {
    if (type_ < 0 || type_ >= static_cast<int32_t>(g_variableDbInitialCounts.size())) return;
    // The count is restored first so that the loop visits the entries of the restored size: a type
    // grown from 3 to 10 entries goes back to 3, and entries 0 to 2 are then reset.
    g_variableDb.SetDataCount(type_, g_variableDbInitialCounts[static_cast<size_t>(type_)]);
    for (int32_t data = 0; data < g_variableDb.GetDataCount(type_); ++data) ResetVariableDbData(type_, data);
  }

  // --- Reads.
  void Read() {
    // In indirect mode the argument names a variable that holds the target's address; in the other
    // modes the argument is the target.
    const int32_t target = ModeOf(flags_) == MODE_INDIRECT ? run_.GetValue(ArgumentOr0(command_, 5))
                                                            : ArgumentOr0(command_, 5);
    // Both queries together ask for the type name, so this test must precede the two single ones.
    // A query in the item argument alone asks for the data name, one in the data argument alone
    // for the item name.
    if (rawData_ == NAME_QUERY && rawItem_ == NAME_QUERY)
      return ReadName(target, FLAG_TYPE_BY_NAME, type_, [&] { return Database().GetTypeName(type_); },
                      "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (タイプ名を%dに)");
    if (rawItem_ == NAME_QUERY)
      return ReadName(target, FLAG_DATA_BY_NAME, data_, [&] { return Database().GetDataName(type_, data_, 0); },
                      "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (データ名を%dに)");
    if (rawData_ == NAME_QUERY)
      return ReadName(target, FLAG_ITEM_BY_NAME, item_,
                      [&] { return ItemNumberCodesReplaced(Database().GetItemName(type_, item_), item_); },
                      "DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (項目名を%dに)");
    if (rawData_ == COUNT_QUERY || rawItem_ == COUNT_QUERY) return ReadCount(target);
    ReadCell(target);
  }

  // Works in both directions. If the flag says the thing was given by name, the number
  // ResolveNames found is stored; otherwise its name is. A data name that resolves to entry 4
  // stores 4, while data number 4 stores that entry's name. nameOf is a callable so that the name
  // is looked up only once the target is known to take text.
  template <class NameOf>
  void ReadName(int32_t target, int32_t numberBit, int32_t number, const NameOf& nameOf, const char* textReport) {
    if (flags_ & numberBit) {
      if (!IsNumber(target))
        return Report(GetCatalogText("DB書込 ERROR3.5：変数を格納すべき場所に文字列を代入しようとしました"), BuildErrorLocation(), "");
      return StoreNumber(target, number);
    }
    if (IsNumber(target)) return Report(FormatCatalogText(textReport, {target}), BuildErrorLocation(), "");
    StoreText(target, Expand(nameOf()));
  }

  void ReadCount(int32_t target) {
    const Vizu_Database& database = Database();
    int32_t count = -1;
    if (TypeExists()) {
      if (rawData_ == COUNT_QUERY) {
        count = database.GetDataCount(type_);
        // For system types 1 to 3 the spare entries are left out of the count: 30 entries are
        // reported as 20.
        if (map_ == DbMapIndex::System && type_ >= 1 && type_ <= 3) count -= SPARE_SYSTEM_ENTRIES;
      }
      // Assigned after the data count, so the item count wins when both arguments ask for a count.
      if (rawItem_ == COUNT_QUERY) count = database.GetItemCount(type_);
    }
    if (!TypeExists()) {
      const char* line = map_ == DbMapIndex::Variable ? "可変DB タイプ%d"
                         : map_ == DbMapIndex::System ? "ｼｽﾃﾑDB タイプ%d"
                                                      : "ユーザDB タイプ%d";
      return Report(GetCatalogText("DB読込 ERROR：読み込もうとしたタイプ番号が存在しません "),
                    FormatCatalogText(line, {type_}), BuildErrorLocation());
    }
    StoreNumber(target, count);
  }

  void ReadCell(int32_t target) {
    bool negative = false;
    if (type_ < 0) ReportNegativeType(), negative = true;
    if (data_ < 0) ReportNegativeData(data_), negative = true;
    if (item_ < 0) ReportNegativeItem(), negative = true;
    if (negative) return;
    // As in Write, negative numbers are ruled out before the address is formed.
    const std::optional<int32_t> cell = CellAddress(map_, type_, data_, item_);
    if (!cell) return;
    if (IsNumber(*cell)) {
      if (!IsNumber(target))
        return Report(GetCatalogText("DB読込 ERROR6：文字列を格納すべき場所に変数を代入しようとしました"),
                      FormatCatalogText("代入先 %d 代入元 %d", {target, *cell}), BuildErrorLocation());
      return StoreNumber(target, run_.GetValue(*cell));
    }
    if (IsNumber(target))
      return Report(FormatCatalogText("DB読込 ERROR7：変数を格納すべき場所に文字列を代入しようとしました (%dを%dに)",
                                      {*cell, target}),
                    BuildErrorLocation(), "");
    // Escape codes are expanded while reading, so the target receives the finished text and the
    // cell keeps its codes.
    StoreText(target, Expand(run_.GetStringValue(*cell)));
  }

  // --- Stores by the assignment kind.
  void StoreNumber(int32_t address, int32_t value) {
    // The old value is needed because the assignment kind may combine it with the new one. An
    // empty result leaves the variable untouched.
    const int32_t current = run_.GetValue(address);
    if (const std::optional<int32_t> result = AssignDatabase(kind_, current, value)) run_.SetVariable(address, *result);
  }

  // Texts know two kinds only: set replaces, and add appends, so "ab" plus "cd" gives "abcd". Any
  // other kind changes nothing.
  void StoreText(int32_t address, const std::string& text) {
    if (kind_ == ASSIGN_SET) run_.SetVariableString(address, text);
    if (kind_ == ASSIGN_ADD) run_.SetVariableString(address, run_.GetStringValue(address) + text);
  }

  static void Report(const std::string& message, const std::string& line2, const std::string& line3) {
    ReportError(true, message, line2, line3);
  }

  Vizu_Interpreter& run_;
  const EventCommand& command_;
  // Must stay declared before map_ and kind_: members are initialised in declaration order, and
  // both are computed from it.
  const int32_t flags_;
  const int32_t rawData_, rawItem_;
  const DbMapIndex map_;
  const int32_t kind_;
  int32_t type_ = 0, data_ = 0, item_ = 0;
};

}  // namespace

uint8_t Vizu_Interpreter::CommandDatabase() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  // Filled jump slots are the mark of the prepared form, so a command that should run the general
  // way must have none. Both ways return 1, as does a missing command.
  if (!command->jumpSlots.empty()) {
    RunFastDatabase(*command);
    return 1;
  }
  DatabaseCommand(*this, *command).Run();
  return 1;
}
