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
#include <ostream>
#include <string>
#include <vector>

#include "platform/font/font_system.h"
#include "platform/render/renderer.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace platform {
namespace {

constexpr const char* kLine = "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。";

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

// Where the signal comes: before the given ask of the glyph rendering (1:
// its first). With workers, the first ask comes before the batch is posted
// and the second after the calling thread's first glyph, while the workers
// render theirs; how many they hand in by then depends on the machine.
struct Stop {
  int workers;
  int atAsk;
  int cached;  // glyphs cached when the signal came; -1 where the workers decide
  friend void PrintTo(const Stop& stop, std::ostream* out) {
    *out << stop.workers << " workers, ask " << stop.atAsk;
  }
};

void RenderStoppedAndEnd(const Stop& stop) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
  InstallTerminationHandlers();
  const std::vector<uint32_t> whole = Drawer(0).Draw();

  Drawer drawer(stop.workers);
  int asked = 0;
  WatchSteps([&](StoppableWork work) {
    if (work == StoppableWork::GlyphRender && ++asked == stop.atAsk) raise(SIGTERM);
  });
  drawer.Draw();
  const size_t cached = drawer.fonts.CachedGlyphCount();
  if (stop.cached >= 0) {
    Require(asked >= stop.atAsk, "the rendering asked before its glyphs");
    Require(cached == static_cast<size_t>(stop.cached), "the glyphs before the signal, and no more, are cached");
  }
  // Drawn again while the request stands: the missing glyphs ask again and
  // are still not rendered.
  drawer.Draw();
  Require(drawer.fonts.CachedGlyphCount() == cached, "nothing more rendered after the signal");

  WatchSteps({});
  ForgetTerminationRequest();
  Require(drawer.Draw() == whole, "the string draws whole once the request is forgotten");
  _exit(0);
}

class GlyphStopTest : public ::testing::TestWithParam<Stop> {};

TEST_P(GlyphStopTest, StopsBeforeTheNextGlyphAndCachesNoneLeftOut) {
  EXPECT_EXIT(RenderStoppedAndEnd(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Stops, GlyphStopTest,
                         ::testing::Values(Stop{0, 2, 1}, Stop{3, 1, 0}, Stop{3, 2, -1}),
                         [](const ::testing::TestParamInfo<Stop>& info) {
                           return std::to_string(info.param.workers) + "WorkersAsk" +
                                  std::to_string(info.param.atAsk);
                         });

}  // namespace
}  // namespace platform
