// Fuzz target: the picture section of a save. The first byte picks the
// save version (104 to 142), the second whether the section is read into
// the live list (graphics loaded, kept filters applied) and whether its
// texts are UTF-8; the rest is the section. No read may crash or run past
// the data, and a section that reads back is written and read again to the
// same bytes; one read into the live list has a picture range shown over it
// and is stepped and drawn for a few frames.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "data/save_cursor.h"
#include "fake_image_host.h"
#include "fuzz_support.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "state/startup_globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InstallErrorReportHost(std::make_unique<SilentReportHost>());
    InstallPictureHost(std::make_unique<FakeImageHost>());
    // The pictures are drawn on a 640 x 480 screen; the host's images are
    // none of the kit's, so only shapes and gradients reach its pixels.
    g_screenWidth = 640;
    g_screenHeight = 480;
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    std::atexit([] { platform::RemoveKit(); });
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
  if (read && live && !list.pictures.empty()) {
    // A range shown over what was read, from a little before its first
    // picture, stays inside the list and keeps it in order.
    const int32_t first = static_cast<int32_t>(std::max<int64_t>(int64_t{list.pictures.front().number} - 3, INT32_MIN));
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + 40, INT32_MAX));
    ShowPictures(first, last, "<SQUARE>", PictureShowArgs{}, true);
    for (size_t i = 1; i < list.pictures.size(); ++i)
      if (list.pictures[i - 1].number >= list.pictures[i].number) std::abort();
  }
  if (read && live) {
    // A loaded game steps and draws its pictures every frame, from
    // whatever counts and effect states the save gave them.
    for (int frame = 0; frame < 3; ++frame) {
      UpdatePictures();
      for (int32_t layer = -2; layer <= 1; ++layer) DrawPictureLayer(layer);
    }
  }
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
