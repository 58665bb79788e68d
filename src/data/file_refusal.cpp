#include "data/file_refusal.h"

#include "catalogue/catalog_format.h"
#include "platform/kit.h"

std::string FileRefusalText() {
  if (!platform::HasKit() || !platform::TheKit().HasGameFiles()) return {};
  const platform::GameFiles& files = platform::TheKit().files();
  if (!files.NotRegularFile().empty())
    return FormatCatalogText("%s は通常のファイルではありません", {files.NotRegularFile()});
  return files.LastRefusal();
}
