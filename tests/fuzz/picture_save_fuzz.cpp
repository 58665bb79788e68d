// Fuzz target: the picture section of a save. The first byte picks the
// save version (104 to 142), the second whether the section is read into
// the live list (graphics loaded, kept filters applied) and whether its
// texts are UTF-8; the rest is the section. No read may crash or run past
// the data, and a section that reads back is written and read again to the
// same bytes.
#include <cstdlib>
#include <memory>

#include "data/save_cursor.h"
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
  std::optional<std::vector<uint8_t>> ReadFile(const std::string&) override { return std::vector<uint8_t>{1}; }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    InstallPictureHost(std::make_unique<FakeImageHost>());
    return true;
  }();
  (void)ready;
  if (size < 2) return 0;
  g_saveVersion = static_cast<int16_t>(104 + data[0] % 39);
  const bool live = (data[1] & 1) != 0;
  g_saveUtf8 = (data[1] & 2) != 0 ? 0 : 1;
  g_saveCursor.StartReading(std::vector<uint8_t>(data + 2, data + size));
  Vizu_PictureList snapshot;
  Vizu_PictureList& list = live ? g_pictureList : snapshot;
  list.Clear(live);
  const bool read = list.ReadSave(live);
  if (read && g_saveVersion == SAVE_VERSION_WRITTEN && g_saveUtf8 == 1) {
    g_saveCursor.StartWriting(false);
    list.WriteSave();
    const std::vector<uint8_t> first = g_saveCursor.buffer;
    Vizu_PictureList again;
    g_saveCursor.StartReading(first);
    if (!again.ReadSave(false)) std::abort();
    g_saveCursor.StartWriting(false);
    again.WriteSave();
    if (g_saveCursor.buffer != first) std::abort();
  }
  g_pictureList.Clear(true);
  ResetSaveState();
  return 0;
}
