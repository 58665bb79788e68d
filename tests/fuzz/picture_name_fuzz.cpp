// Fuzz target: the names pictures are shown from. The input is split into a
// name and a few show parameters and shown as a plain and as a window-kind
// picture, then updated, over a host whose files are all one 64 x 64 image.
// No show may crash, and no name beginning with "<" may reach the files.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "picture/pictures.h"
#include "runtime/error_report_host.h"

namespace {

class SilentReportHost final : public ErrorReportHost {
 public:
  int32_t SceneNumber() override { return 1; }
};

// Images are numbers; every file is a 64 x 64 image.
class FakeImageHost final : public PictureHost {
 public:
  std::optional<std::vector<uint8_t>> ReadFile(const std::string& path) override {
    if (!path.empty() && path[0] == '<') std::abort();
    return std::vector<uint8_t>{1, 2, 3};
  }
  int32_t MakeImage(std::span<const uint8_t>) override { return ++next_; }
  int32_t LoadMedia(std::span<const uint8_t>, std::string&) override { return ++next_; }
  bool RemakeImage(int32_t, std::span<const uint8_t>) override { return true; }
  bool ImageSize(int32_t, int32_t& width, int32_t& height) override {
    width = height = 64;
    return true;
  }
  int32_t DeriveImage(int32_t, int32_t, int32_t, int32_t, int32_t) override { return ++next_; }
  void Release(int32_t) override {}
  int32_t ImageFromSoftImage(int32_t) override { return ++next_; }
  int64_t LiveImageCount() override { return 0; }
  bool PlayMovie(int32_t) override { return false; }
  void PauseMovie(int32_t) override {}
  void SeekMovie(int32_t, int64_t) override {}
  void SetMovieRate(int32_t, double) override {}
  void SetMovieVolume(int32_t, int32_t) override {}
  int64_t MoviePosition(int32_t) override { return -1; }
  bool MovieIsPlaying(int32_t) override { return false; }
  void UpdateMovies() override {}

 private:
  int32_t next_ = 1;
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
    InstallPictureHost(std::make_unique<FakeImageHost>());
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
