// Glyphs whose outlines claim far more than their text: a glyph as large as
// real faces have (the widest about twelve ems wide) draws as its face has
// it, one that reaches farther from the pen in any direction, or covers far
// more square ems, is left out before it is rasterised (nothing drawn,
// nothing kept but a glyph's bookkeeping, its advance held within the
// reach), and the text goes on. The fonts are squares written by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/font/font_system.h"
#include "platform/font/glyph_renderer.h"
#include "platform/render/renderer.h"
#include "square_font.h"

namespace platform {
namespace {

using testing_support::SquareFont;

constexpr int kSize = 24;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr const char* kText = "AB";  // two characters, one glyph drawn twice

struct Reach {
  const char* name;
  SquareFont font;
  bool drawn;
};

void PrintTo(const Reach& reach, std::ostream* out) { *out << reach.name; }

SquareFont Square(int unitsPerEm, int16_t left, int16_t bottom, int16_t right, int16_t top, uint16_t advance) {
  SquareFont font;
  font.unitsPerEm = unitsPerEm;
  font.left = left;
  font.bottom = bottom;
  font.right = right;
  font.top = top;
  font.advance = advance;
  return font;
}

const Reach kReaches[] = {
    {"WithinTheEm", Square(1000, 100, 0, 700, 600, 800), true},
    {"ThreeEmsWideAndTall", Square(1000, 0, -1000, 3000, 2000, 3100), true},
    // As wide as the widest glyph of a real face, a ligature of many words.
    {"TwelveEmsWide", Square(1000, 0, -300, 11500, 1300, 11460), true},
    {"TwelveEmsWideToTheLeft", Square(1000, -11500, -300, 0, 1300, 0), true},
    // Within the reach, but twenty ems square.
    {"TwentyEmsSquare", Square(1000, 0, 0, 20000, 20000, 20000), false},
    {"FiftyEmsToTheRight", Square(16, 0, 0, 800, 10, 820), false},
    {"FiftyEmsToTheLeft", Square(16, -800, 0, -790, 10, 10), false},
    {"FiftyEmsAbove", Square(16, 0, 790, 10, 800, 12), false},
    {"FiftyEmsBelow", Square(16, 0, -800, 10, -790, 12), false},
    // Each glyph a square of a thousand ems, as a hostile font claims.
    {"AThousandEmsSquare", Square(16, 0, 0, 16000, 16000, 16000), false},
};

class GlyphReachFixture : public ::testing::Test {
 protected:
  HandleRegistry handles;
  Renderer renderer{handles, 400, 200};
  FontSystem fonts{handles, GlyphCache::kDefaultBudgetBytes, 0};

  int MakeOf(const SquareFont& square, int size, FontType type, int thickness, int outline) {
    const auto bytes = testing_support::SquareFontBytes(square);
    EXPECT_TRUE(fonts.RegisterPrivateFont("Square.ttf", {bytes.begin(), bytes.end()})) << fonts.LastError();
    FontSpec spec;
    spec.face = square.family;
    spec.size = size;
    spec.type = type;
    spec.thickness = thickness;
    spec.outlineWidth = outline;
    const int font = fonts.CreateFont(spec);
    EXPECT_EQ(fonts.Info(font)->origin, FaceOrigin::Private);
    return font;
  }

  int InkCount() const {
    int count = 0;
    const FrameView screen = renderer.Screen();
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x) count += screen.At(x, y) != kBlack;
    return count;
  }
};

class GlyphReachTest : public GlyphReachFixture, public ::testing::WithParamInterface<Reach> {
 protected:
  int Make(FontType type, int thickness, int outline) {
    return MakeOf(GetParam().font, kSize, type, thickness, outline);
  }
};

TEST_P(GlyphReachTest, IsDrawnWithinAFewEmsAndLeftOutBeyond) {
  struct Look {
    FontType type;
    int thickness, outline;
  };
  for (const Look look : {Look{FontType::Antialiased, 5, 0}, Look{FontType::Plain, 5, 0},
                          Look{FontType::AntialiasedOutlined, 9, 3}}) {
    SCOPED_TRACE(static_cast<int>(look.type));
    const int font = Make(look.type, look.thickness, look.outline);
    const GlyphStyle style{kSize, look.thickness, look.outline, IsAntialiased(look.type)};
    renderer.Clear();
    const size_t before = fonts.Glyphs().Bytes();
    ASSERT_TRUE(fonts.DrawString(renderer, 150, 80, kText, 0xFFFFFFu, font, 0x0000FFu)) << fonts.LastError();
    ASSERT_TRUE(fonts.DrawStringScaled(renderer, 150, 80, 0.5, 0.5, kText, 0xFFFFFFu, font)) << fonts.LastError();

    // The cache holds what the glyphs cost: their coverage when drawn, about
    // nothing when left out.
    const size_t kept = fonts.Glyphs().Bytes() - before;
    if (GetParam().drawn) {
      EXPECT_GT(InkCount(), 0);
    } else {
      EXPECT_EQ(InkCount(), 0);
      EXPECT_LE(kept, 2 * sizeof(RenderedGlyph));
    }
    // The text goes on by the square's advance (and emboldening), held within
    // the reach.
    const SquareFont& square = GetParam().font;
    const long advance = std::lround(static_cast<double>(square.advance) * kSize / square.unitsPerEm) +
                         ((EmboldenStrength(kSize, look.thickness) + 32) >> 6);
    EXPECT_EQ(fonts.StringWidth(font, kText), 2 * std::min<long>(advance, GlyphReach(style)));
  }
}

INSTANTIATE_TEST_SUITE_P(Squares, GlyphReachTest, ::testing::ValuesIn(kReaches),
                         [](const ::testing::TestParamInfo<Reach>& info) { return std::string(info.param.name); });

// At the largest size, a glyph reaching the bound of ems on both sides
// would span more columns than a glyph's runs can number: it is left out.
TEST_F(GlyphReachFixture, AGlyphWiderThanItsRunsCanNumberIsLeftOutAtTheLargestSize) {
  const SquareFont wide = Square(16, -512, 0, 512, 1, 0);  // 32 ems each way, a sixteenth of an em tall
  const int font = MakeOf(wide, kMaxFontSize, FontType::Antialiased, 5, 0);
  const size_t before = fonts.Glyphs().Bytes();
  ASSERT_TRUE(fonts.DrawString(renderer, 200, 10, kText, 0xFFFFFFu, font, 0)) << fonts.LastError();
  EXPECT_EQ(InkCount(), 0);
  EXPECT_LE(fonts.Glyphs().Bytes() - before, 2 * sizeof(RenderedGlyph));
}

// The reach grows with the size, the emboldening and the outline, so no
// glyph of a real face, at any of them, comes near it.
TEST(GlyphReach, CoversTheBoundOfEmsAndTheWidening) {
  EXPECT_GE(GlyphReach({kSize, 5, 0, true}), kGlyphReachEms * kSize);
  EXPECT_GT(GlyphReach({kSize, 9, 0, true}), GlyphReach({kSize, 5, 0, true}));
  EXPECT_EQ(GlyphReach({kSize, 5, 4, true}), GlyphReach({kSize, 5, 0, true}) + 4);
  EXPECT_GE(GlyphReach({1, 5, 0, false}), 4);
}

}  // namespace
}  // namespace platform
