// A termination signal while a string's new glyphs are rendered: the
// rendering stops before the next glyph, on the calling thread alone and
// with glyph workers; the string is laid out with the glyphs it has, and no
// glyph left unrendered is cached, so the string draws whole once the
// request is forgotten. Each case runs in a child process of its own (a
// death test) that installs the handlers and raises the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/font/font_system.h"
#include "platform/render/renderer.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

constexpr const char* kLine = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";
constexpr int kStopAtGlyph = 3;

// Inside the child: ends it with 1 and says why.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

struct Drawer {
  HandleRegistry handles;
  Renderer renderer{handles, 900, 40};
  FontSystem fonts;
  int font = -1;

  explicit Drawer(int workers) : fonts(handles, GlyphCache::kDefaultBudgetBytes, workers) {
    FontSpec spec;
    spec.face = "IPAGothic";
    spec.size = 22;
    spec.type = FontType::AntialiasedOutlined;
    spec.outlineWidth = 2;
    font = fonts.CreateFont(spec);
  }

  std::vector<uint32_t> Draw() {
    renderer.Clear();
    Require(fonts.DrawString(renderer, 4, 4, kLine, 0xFFEE88u, font, 0x2040C0u), "the string is drawn");
    return FrameBuffer::CopyOf(renderer.Screen()).pixels;
  }
};

void RenderStoppedAndEnd(int workers) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
  InstallTerminationHandlers();
  const std::vector<uint32_t> whole = Drawer(0).Draw();

  Drawer drawer(workers);
  int asked = 0;
  WatchSteps([&](StoppableWork work) {
    if (work == StoppableWork::GlyphRender && ++asked == kStopAtGlyph) raise(SIGTERM);
  });
  drawer.Draw();
  Require(asked >= kStopAtGlyph, "each glyph asked before it was rendered");
  const size_t cached = drawer.fonts.CachedGlyphCount();
  if (workers == 0) Require(cached == kStopAtGlyph - 1, "the glyphs before the signal, and no more, are cached");
  // Drawn again while the request stands: the missing glyphs ask again and
  // are still not rendered.
  drawer.Draw();
  Require(drawer.fonts.CachedGlyphCount() == cached, "nothing more rendered after the signal");

  WatchSteps({});
  ForgetTerminationRequest();
  Require(drawer.Draw() == whole, "the string draws whole once the request is forgotten");
  _exit(0);
}

class GlyphStopTest : public ::testing::TestWithParam<int> {};

TEST_P(GlyphStopTest, StopsBeforeTheNextGlyphAndCachesNoneLeftOut) {
  EXPECT_EXIT(RenderStoppedAndEnd(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Workers, GlyphStopTest, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Workers";
                         });

}  // namespace
}  // namespace platform
