#include "interpreter/game_path_check.h"

#include "catalogue/message_catalog.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/safe_path.h"

bool AcceptGamePath(const std::string& path, const std::string& shown) {
  const GamePathVerdict verdict = CheckGamePath(path, 1);
  if (verdict == GamePathVerdict::Accepted) return true;
  const std::string message =
      verdict == GamePathVerdict::TooLong
          ? GetCatalogText("エラー：ファイル名が長すぎます")
          : GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
  ReportError(true, message, shown.empty() ? path : shown, BuildErrorLocation());
  return false;
}
