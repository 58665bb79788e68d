// Arbitrary bytes as processed text through a measuring pass and drawing
// passes at several reveal positions, with a fake draw surface of fixed
// advances and colour tables of 0, 3 and 20 entries. The first byte picks
// the table, the data version and the scale; the rest is the text. Every
// pass must end with scanPos inside the text.
#include <cstdlib>
#include <memory>
#include <string>

#include "data/basic_settings.h"
#include "fuzz_support.h"
#include "text/font_cache.h"
#include "text/text_block.h"
#include "text/text_draw_surface.h"
#include "text/text_host.h"

namespace {

// Feeds text to the layout code over a fake draw surface and text host, so results depend only on
// the input bytes and fixed numbers. Both fakes and the icon tables are installed on the first
// call and stay for later inputs, while the version, the scale and the text block are set anew for
// each. The block is measured first, then the same block is rendered repeatedly, with its scan
// position checked after each pass.
class FixedSurface final : public TextDrawSurface {
 public:
  int32_t StringWidth(int32_t, std::string_view text) override { return static_cast<int32_t>(text.size()) * 7; }
  bool FontUsable(int32_t) override { return true; }
  bool DrawString(int32_t, int32_t, std::string_view, int32_t, int32_t, int32_t) override { return true; }
  bool DrawStringScaled(double, double, double, double, std::string_view, int32_t, int32_t, int32_t) override {
    return true;
  }
  bool DrawStringRotated(int32_t, int32_t, double, double, double, std::string_view, int32_t, int32_t,
                         int32_t) override {
    return true;
  }
  bool ImageSize(int32_t, int32_t& width, int32_t& height) override {
    width = 64;
    height = 32;
    return true;
  }
  int32_t DeriveImage(int32_t, int32_t, int32_t, int32_t, int32_t) override { return 9; }
  void ReleaseImage(int32_t) override {}
  bool DrawImageRegion(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return true; }
  bool StretchImage(int32_t, int32_t, int32_t, int32_t, int32_t) override { return true; }
  bool DrawImageRotated(double, double, double, double, double, int32_t) override { return true; }
  void SetSampling(int32_t) override {}
  void SetBlendMode(int32_t, int32_t) override {}
};

class ImageHost final : public TextHost {
 public:
  // Value 23 lies close to the int32_t maximum of 2147483647, so adding more than 147483647 to it
  // would overflow.
  int32_t GetSystemValue(int32_t n) override { return n == 23 ? 2000000000 : n == 21 ? 2 : 20; }
  int32_t LoadImageCached(const std::string& name, bool& loaded) override {
    // The name taken from the text decides the outcome: an empty one or one starting with 'x'
    // fails with -1.
    loaded = !name.empty() && name[0] != 'x';
    return loaded ? 5 : -1;
  }
};

void Check(const Vizu_TextBlock& block) {
  // The end itself is allowed: for 5 bytes of text, 0 to 5 pass and 6 aborts.
  if (block.scanPos < 0 || static_cast<size_t>(block.scanPos) > block.text.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = false;
  if (!installed) {
    fuzzing::PutInput(data, 0, "text_layout_input");  // sets up the surroundings (reports dropped)
    InstallTextDrawSurface(std::make_unique<FixedSurface>());
    InstallTextHost(std::make_unique<ImageHost>());
    g_fontCache.iconHandles = {0, 3, 4};
    g_fontCache.iconWidths = {0, 24, 0};
    g_fontCache.iconHeights = {0, 24, 0};
    installed = true;
  }
  // An empty input has no settings byte, and size - 1 below would wrap around.
  if (size == 0) return 0;
  const uint8_t settings = data[0];
  static const int32_t kTableSizes[] = {0, 3, 20};
  // One byte drives all three choices: 13 has bits 4 and 8 set, giving 230 and 200, and 13 % 3 = 1
  // picks 3 colours.
  g_editorVersion = (settings & 4) ? 230 : 202;
  g_fontCache.renderScale = (settings & 8) ? 200 : 100;
  Vizu_TextBlock block;
  block.sourceText.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  block.colorTable.assign(static_cast<size_t>(kTableSizes[settings % 3]), 0x123456);
  block.colorTableDirty = 0;
  int32_t width = 0, height = 0;
  block.Measure(width, height);
  Check(block);
  for (double reveal : {0.0, 1.0, 5.0, 40.0, 1e6}) {
    block.revealPos = reveal;
    // A pause or key wait left by the previous round would otherwise carry over; the second Render
    // below deliberately gets no such reset.
    block.pauseFrames = 0;
    block.waitingForKey = 0;
    block.Render(1.0, 1.0, true, 0.0);
    Check(block);
    block.Render(2.0, 0.5, true, 0.7);
    Check(block);
  }
  return 0;
}
