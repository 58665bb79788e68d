/*
 * Writes text to a resolved game path through WriteFileReplacing and, when that fails, reports it
 * in a message box.
 */
#include "runtime/text_file.h"

#include <string>

#include "catalogue/message_catalog.h"
#include "platform/kit.h"
#include "catalogue/catalog_format.h"
#include "runtime/file_writing.h"
#include "runtime/game_folders.h"

bool WriteTextFile(std::string_view text, std::string_view path) {
  // Without a NUL byte, find gives npos and substr keeps the whole text.
  const std::string_view content = text.substr(0, text.find('\0'));
  if (WriteFileReplacing(ResolveGamePath(path), ToCrLfLineEnds(content))) return true;
  // With no kit installed, the return value alone tells of the failure.
  if (platform::HasKit()) {
    const std::string message = FormatCatalogText("%sに書き込めませんでした。\r\nアクセス権限などをご確認下さい。", {path});
    platform::TheKit().dialogs().ShowMessageBox(message, GetCatalogText("書き込みエラー"),
                                                platform::MessageBoxButtons::Ok);
  }
  return false;
}
