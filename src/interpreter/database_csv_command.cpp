// The database CSV command (251): a run of entries of a type exported to a
// CSV file inside the game folder, or imported from one, the type growing
// to hold the imported lines.
#include <algorithm>

#include "catalogue/catalog_format.h"
#include "interpreter/command_operands.h"
#include "interpreter/database_command.h"
#include "interpreter/services/text_services.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/safe_path.h"
#include "text/token_conversions.h"

namespace {

using namespace database_command;

constexpr int32_t CSV_IMPORT = 0, CSV_EXPORT = 1;

}  // namespace

uint8_t Vizu_Interpreter::CommandDatabaseCsv() {
  const EventCommand* found = currentCommand();
  if (!found) return 1;
  const EventCommand& command = *found;
  const int32_t flags = ArgumentOr0(command, 4);
  int32_t type = GetValue(ArgumentOr0(command, 1));
  int32_t data = GetValue(ArgumentOr0(command, 2));
  if (DatabaseNumberOf(flags) > HIGHEST_DB_NUMBER) {
    ReportError(true, GetCatalogText("DB操作：CSV読み書き　データベース指定がおかしいです"), BuildErrorLocation(), "");
    return 1;
  }
  const DbMapIndex map = static_cast<DbMapIndex>(DatabaseNumberOf(flags));
  if (!ResolveNames(command, flags & (FLAG_TYPE_BY_NAME | FLAG_DATA_BY_NAME), map, type, data, nullptr)) return 1;
  if (type < 0) ReportNegativeType();
  if (data < 0) ReportNegativeData(data);
  if (type < 0 || data < 0) return 1;
  int32_t count = GetValue(ArgumentOr0(command, 5));
  if (count <= 0) return 1;
  const std::string path = TokensToEscapeText(
      TheTextServices().ExpandEscapeCodes(StringOrEmpty(command, 0), eventId, commonEventNumber, mapNumber));
  if (CheckGamePath(path, 1) != GamePathVerdict::Accepted) {
    ReportError(true, GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"), path,
                BuildErrorLocation());
    return 1;
  }
  Vizu_Database& database = DatabaseOfNumber(DatabaseNumberOf(flags));
  const int32_t entries = database.GetDataCount(type);
  const int64_t end = int64_t{data} + count;
  switch (OperationOf(flags)) {
    case CSV_EXPORT:
      // The export stops at the last entry.
      if (int64_t{count} >= int64_t{entries} - data) count = static_cast<int32_t>(std::max<int64_t>(int64_t{entries} - data, 0));
      // Its folders made in the walk that judges the names again; one that
      // cannot be made fails the export.
      database.ExportCsv(path, type, data, count);
      break;
    case CSV_IMPORT:
      if (end >= entries) {
        const int32_t rows = database.ImportCsv(path, type, data, count, false);
        // A type holds at most 10,000 entries: lines beyond are not read in.
        const int64_t needed = std::min<int64_t>(int64_t{data} + rows, VARIABLE_DB_MAX_ENTRIES);
        if (needed >= database.GetDataCount(type)) database.SetDataCount(type, static_cast<int32_t>(needed));
      }
      database.ImportCsv(path, type, data, count, true);
      break;
    default: break;
  }
  return 1;
}
