/*
 * Turns what the game file layer remembers about a file it did not deliver into text for the
 * player. FileRefusalText asks for the possible causes in a fixed order and the first match wins,
 * while FileLayerReasonText looks only at the size refusal and the last error. An empty result
 * means there is nothing to tell, and UnreadDataFileText then falls back on its caller's text.
 */
#include "data/file_refusal.h"

#include <optional>

#include "catalogue/catalog_format.h"
#include "platform/kit.h"

namespace {

const platform::GameFiles* KitFiles() {
  // Null without a kit or its game files, so both public lookups give an empty text then.
  return platform::HasKit() && platform::TheKit().HasGameFiles() ? &platform::TheKit().files() : nullptr;
}

// The refusal of the file last looked for for its size, in the player's
// language.
std::optional<std::string> SizeRefusalText(const platform::GameFiles& files) {
  const std::optional<platform::FileSizeRefusal>& refusal = files.TooLargeFile();
  return refusal ? std::optional<std::string>(FileSizeRefusalText(*refusal)) : std::nullopt;
}

}  // namespace

std::string RefusedLinkText(const std::string& gamePath, const std::filesystem::path& link) {
  return FormatCatalogText(
      "%s を読み込めません：経由するシンボリックリンク %s "
      "がゲームのフォルダの外か存在しない場所を指すため、辿りません。\r\n"
      "このファイルを使うには、リンクをゲームのフォルダの中だけを通る相対リンクにするか、"
      "ファイルそのものをゲームのフォルダに置いてください。",
      {gamePath, link.string()});
}

std::string FileRefusalText() {
  const platform::GameFiles* files = KitFiles();
  if (!files) return {};
  if (!files->NotRegularFile().empty())
    return FormatCatalogText("%s は通常のファイルではありません", {files->NotRegularFile()});
  if (!files->NoDescriptorFor().empty()) {
    return FormatCatalogText("%s を開けません：開いているファイルが多すぎます（ファイル記述子が尽きました）",
                             {files->NoDescriptorFor()});
  }
  // A missing file ends the search here. It gives a text only when a refused link was the cause;
  // otherwise the result is empty, and the size refusal and last refusal are not consulted.
  if (!files->MissingFile().empty()) {
    const auto link = files->RefusedLink(files->MissingFile());
    return link ? RefusedLinkText(files->MissingFile(), *link) : std::string();
  }
  // The size refusal comes first because its text is built from the catalogue; the layer's own
  // text is used only without one.
  return SizeRefusalText(*files).value_or(files->LastRefusal());
}

std::string FileLayerReasonText() {
  const platform::GameFiles* files = KitFiles();
  if (!files) return {};
  return SizeRefusalText(*files).value_or(files->LastError());
}

std::string FileSizeRefusalText(const platform::FileSizeRefusal& refusal) {
  // Only a streamed file with known bounds gets the playback wording. A streamed file without them
  // falls through to the general text.
  if (refusal.streamed && refusal.overBound) {
    return FormatCatalogText(
        "ファイルが大きすぎるため再生できません：%s（%s バイト。この種類のファイルは %s バイトまでです）",
        {refusal.gamePath, std::to_string(refusal.overBound->size), std::to_string(refusal.overBound->largest)});
  }
  // Must come before the last return, which reads both sizes from overBound.
  if (!refusal.overBound) return FormatCatalogText("ファイルが大きすぎるため全体を読み込めません：%s", {refusal.gamePath});
  return FormatCatalogText(
      "ファイルが大きすぎるため全体を読み込めません：%s（%s バイト。この種類のファイルは %s バイトまでです）",
      {refusal.gamePath, std::to_string(refusal.overBound->size), std::to_string(refusal.overBound->largest)});
}
