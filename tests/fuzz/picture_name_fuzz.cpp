// Fuzz target: the names pictures are shown from. The input is split into a
// name and a few show parameters and shown as a plain and as a window-kind
// picture, then updated, over a host whose files are all one 64 x 64 image.
// No show may crash, and no name beginning with "<" may reach the files.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fake_image_host.h"
#include "fuzz_support.h"
#include "picture/pictures.h"

namespace {

// No name beginning with "<" may reach the files.
class GuardedImageHost final : public FakeImageHost {
 public:
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
    if (!path.empty() && path[0] == '<') std::abort();
    return std::vector<uint8_t>{1, 2, 3};
  }
  MediaLoad LoadMediaFile(const std::string& path, bool imagesOnly) override {
    if (!path.empty() && path[0] == '<') std::abort();
    return FakeImageHost::LoadMediaFile(path, imagesOnly);
  }
};

int32_t Take(const uint8_t*& data, size_t& size) {
  int32_t value = 0;
  if (size >= 4) {
    std::memcpy(&value, data, 4);
    data += 4;
    size -= 4;
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    InstallPictureHost(std::make_unique<GuardedImageHost>());
    return true;
  }();
  (void)ready;
  PictureShowArgs args;
  args.divX = Take(data, size) % 200;
  args.divY = Take(data, size) % 200;
  args.pattern = Take(data, size);
  args.anchor = Take(data, size) & 15;
  args.frames = Take(data, size) % 100;
  const std::string name(reinterpret_cast<const char*>(data), size);
  ShowPictures(1, 1, name, args, false);
  ShowPictures(2, 2, name, args, true);
  UpdatePictures();
  g_pictureList.Clear(true);
  return 0;
}
