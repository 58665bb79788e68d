/*
 * Turns a path given by the game into a place inside the game folder, or into one error report.
 * ConfineGamePlace does the judging and the reporting; the other two pass its answer on, narrowed
 * to a plain path and then to yes or no.
 */
#include "interpreter/game_path_check.h"

#include "catalogue/message_catalog.h"
#include "interpreter/vizu_interpreter.h"
#include "runtime/error_reporter.h"
#include "runtime/safe_path.h"

std::optional<platform::WritePlace> ConfineGamePlace(const std::string& path, const std::string& shown,
                                                    platform::MissingFolders missing) {
  GamePathPlace placed = PlaceGamePath(path, 1, missing);
  if (placed.verdict == GamePathVerdict::Accepted) return std::move(placed.place);
  const std::string message =
      placed.verdict == GamePathVerdict::TooLong
          ? GetCatalogText("エラー：ファイル名が長すぎます")
          : GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)");
  ReportError(true, message, shown.empty() ? path : shown, BuildErrorLocation());
  return std::nullopt;
}

std::optional<std::filesystem::path> ConfineGamePath(const std::string& path, const std::string& shown) {
  const auto place = ConfineGamePlace(path, shown);
  // Only the path outlives this call; the place itself ends here.
  return place ? std::optional<std::filesystem::path>(place->Path()) : std::nullopt;
}

bool AcceptGamePath(const std::string& path, const std::string& shown) {
  return ConfineGamePath(path, shown).has_value();
}
