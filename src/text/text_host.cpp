#include "text/text_host.h"

#include "data/data_paths.h"
#include "platform/kit.h"
#include "platform/render/file_reader.h"

namespace {

// Never destroyed: interpreters held by globals close their windows through
// the host when they are destroyed at the program's exit, after every
// function-local static would be gone.
std::unique_ptr<TextHost>& InstalledHost() {
  static auto* host = new std::unique_ptr<TextHost>(std::make_unique<TextHost>());
  return *host;
}

}  // namespace

int32_t TextHost::LoadImageUncached(const std::string& dataRelativePath) {
  return LoadImageThroughKit(dataRelativePath);
}

TextHost& TheTextHost() { return *InstalledHost(); }

void InstallTextHost(std::unique_ptr<TextHost> host) {
  InstalledHost() = host ? std::move(host) : std::make_unique<TextHost>();
}

int32_t LoadImageThroughKit(const std::string& dataRelativePath) {
  if (!platform::HasKit() || !platform::TheKit().HasGameFiles()) return -1;
  platform::Kit& kit = platform::TheKit();
  return kit.renderer().LoadImageFile(platform::GameFileReader(kit.files()), g_dataPath + dataRelativePath);
}
