#include "interpreter/game_path_check.h"

#include "catalogue/message_catalog.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/safe_path.h"

std::optional<std::filesystem::path> ConfineGamePath(const std::string& path, const std::string& shown) {
  GamePathOnDisk located = LocateGamePath(path, 1);
  if (located.verdict == GamePathVerdict::Accepted) return std::move(located.disk);
  const std::string message =
      located.verdict == GamePathVerdict::TooLong
          ? GetCatalogText("エラー：ファイル名が長すぎます")
          : GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
  ReportError(true, message, shown.empty() ? path : shown, BuildErrorLocation());
  return std::nullopt;
}

bool AcceptGamePath(const std::string& path, const std::string& shown) {
  return ConfineGamePath(path, shown).has_value();
}
