/*
 * Each fill and draw goes to the kit and then into the record kept in g_maskScreen, with the mask
 * screen made on first use. RestoreMasks rebuilds from that record, calling the kit and
 * DrawMaskImage directly rather than LoadMask, so nothing is scaled, centred or recorded twice.
 * Without a kit the kit calls are skipped, but the state and the record are still kept.
 */
#include "picture/mask_screen.h"

#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/data_paths.h"
#include "picture/picture_host.h"
#include "platform/kit.h"
#include "runtime/error_reporter.h"
#include "runtime/saturate.h"
#include "state/startup_globals.h"

Vizu_MaskScreen g_maskScreen;

namespace {

platform::Renderer* Kit() { return platform::HasKit() ? &platform::TheKit().renderer() : nullptr; }

void MakeKitMaskScreen() {
  if (platform::Renderer* kit = Kit()) kit->CreateMaskScreen();
  g_maskScreen.inUse = 1;
}

// The mask image of `name`, loaded at the first use of the name; a failure
// is reported once and kept as -1 until the masks are released.
int32_t MaskOf(const std::string& name) {
  std::map<std::string, int32_t>& masks = g_maskScreen.masks;
  const auto found = masks.find(name);
  if (found != masks.end()) return found->second;
  // Only the path gets the data folder; the map key stays the name as given, which is also what
  // the record holds for a replay.
  const std::string path = name.rfind("<<", 0) == 0 ? name : g_dataPath + name;
  const int32_t mask = ThePictureHost().LoadMaskFile(path);
  // The result is stored before any report, so a failed name returns early from then on, even when
  // the ending program kept it from being reported.
  masks[name] = mask;
  if (mask == -1 && !ThePictureHost().ProgramEnding()) {
    ReportError(true, GetCatalogText("■LoadGraphic error:以下のファイルが見つかりません"),
                UnreadFileText(ThePictureHost(), name),
                GetCatalogText("ファイル読み込みエラー　※このままプレイを続行すると強制終了の恐れがあります"));
  }
  return mask;
}

void DrawMaskImage(int32_t x, int32_t y, int32_t mask, int32_t mode) {
  if (platform::Renderer* kit = Kit()) kit->DrawMask(x, y, mask, mode);
}


}  // namespace

void Vizu_MaskScreen::Record(int32_t operation, int32_t a, int32_t b, int32_t c, const std::string& name) {
  if (recording <= 0) return;
  if (operation == -1) {
    operations.clear();
    operationNames.clear();
    operations.push_back({MASK_RECORD_CLEAR, -1, c});
    // The empty name keeps both lists equally long; RestoreMasks reads them with one index.
    operationNames.emplace_back();
  } else if (operation == 1) {
    operations.push_back({a, b, c});
    operationNames.push_back(name);
  }
}

void ClearMaskScreen() {
  Vizu_MaskScreen& screen = g_maskScreen;
  for (const auto& [name, mask] : screen.masks) {
    if (mask != -1) ThePictureHost().ReleaseMask(mask);
  }
  screen.masks.clear();
  // The images are released even when the mask screen was never made; only the clear and its
  // record depend on it.
  if (screen.inUse != 1) return;
  if (platform::Renderer* kit = Kit()) kit->FillMaskScreen(0);
  screen.Record(-1, -1, -1, 0, "");
}

void FillMaskScreen(int32_t value) {
  if (g_maskScreen.inUse == 0) {
    MakeKitMaskScreen();
    g_maskScreen.Record(-1, -1, -1, 0, "");
  }
  if (platform::Renderer* kit = Kit()) kit->FillMaskScreen(value);
  g_maskScreen.Record(-1, -1, -1, value, "");
}

void LoadMask(int32_t x, int32_t y, int32_t mode, int32_t centre, const std::string& name) {
  Vizu_MaskScreen& screen = g_maskScreen;
  if (screen.inUse == 0) {
    MakeKitMaskScreen();
    screen.Record(-1, -1, -1, 0, "");
  }
  const int32_t mask = MaskOf(name);
  const int64_t scale = g_screenScale;
  int64_t px = int64_t{x} * scale, py = int64_t{y} * scale;
  if (centre == 1) {
    // A mask that failed to load has no size and is not moved.
    int32_t width = 0, height = 0;
    // The mask's size is in kit pixels and is not scaled: x 100 at scale 2 with a mask 65 wide
    // gives 200 - 32 = 168.
    if (mask != -1 && Kit() != nullptr && !Kit()->MaskSize(mask, width, height)) width = height = 0;
    px -= width / 2;
    py -= height / 2;
  }
  // This keeps a recorded x from equalling MASK_RECORD_CLEAR (-9999), which would make the replay
  // take the draw for a clear.
  px = std::max<int64_t>(px, MASK_LEFTMOST_X);
  if (mode != 0 && mode != 1) return;
  DrawMaskImage(SaturateToInt32(px), SaturateToInt32(py), mask, mode);
  screen.Record(1, SaturateToInt32(px), SaturateToInt32(py), mode, name);
}

void RestoreMasks() {
  Vizu_MaskScreen& screen = g_maskScreen;
  screen.recording = 0;
  // Forgetting the handles makes MaskOf load each file again during the replay; a file that failed
  // before is tried anew.
  screen.masks.clear();
  if (platform::Renderer* kit = Kit()) {
    kit->DeleteMaskScreen();
    kit->ReleaseAllMasks();
  }
  screen.inUse = 0;
  MakeKitMaskScreen();
  // The record is read again before each entry, as a replay never adds to it.
  for (size_t i = 0; i < screen.operations.size(); ++i) {
    const std::array<int32_t, 3> entry = screen.operations[i];
    if (entry[0] == MASK_RECORD_CLEAR) {
      if (screen.inUse == 0) MakeKitMaskScreen();
      if (platform::Renderer* kit = Kit()) kit->FillMaskScreen(entry[2]);
    } else {
      DrawMaskImage(entry[0], entry[1], MaskOf(screen.operationNames[i]), entry[2]);
    }
  }
  screen.recording = 1;
}

void ResetMaskScreen() { g_maskScreen = Vizu_MaskScreen(); }
