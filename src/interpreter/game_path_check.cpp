#include "interpreter/game_path_check.h"

#include "catalogue/message_catalog.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/safe_path.h"

bool AcceptGamePath(const std::string& path) {
  if (IsSafeRelativePath(path, 1)) return true;
  ReportError(true, GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"), path,
              BuildErrorLocation());
  return false;
}
