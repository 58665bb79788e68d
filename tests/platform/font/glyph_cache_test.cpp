// The glyph cache: every part of the key keeps glyphs apart, warm strings
// render nothing again, and the budget empties the cache between strings.
#include <gtest/gtest.h>

#include <set>

#include "platform/font/font_system.h"
#include "platform/font/glyph_cache.h"

namespace platform {
namespace {

// A set drops duplicates, so two keys that pack to the same value leave it short of 8: the base,
// six single changes and one key of large values.
TEST(GlyphKey, EveryFieldChangesThePackedKey) {
  const GlyphKey base{3, {24, 5, 2, true}, U'漢'};
  std::set<uint64_t> keys{base.Packed()};
  GlyphKey k = base;
  k.faceId = 4;
  keys.insert(k.Packed());
  // Each step starts again from the base, so just one field differs. Without the reset, earlier
  // differences would hide a field missing from the packed key.
  k = base, k.style.size = 25;
  keys.insert(k.Packed());
  k = base, k.style.thickness = 6;
  keys.insert(k.Packed());
  k = base, k.style.outlineWidth = 3;
  keys.insert(k.Packed());
  k = base, k.style.antialiased = false;
  keys.insert(k.Packed());
  k = base, k.codePoint = U'字';
  keys.insert(k.Packed());
  // The largest size and the highest Unicode code point together check that wide values do not run
  // into another key.
  k = base, k.style.size = kMaxFontSize, k.codePoint = 0x10FFFF, k.style.thickness = 9, k.style.outlineWidth = 9;
  keys.insert(k.Packed());
  EXPECT_EQ(keys.size(), 8u);
}

TEST(GlyphCacheBudget, EmptiesOnlyWhenTrimmedPastTheBudget) {
  GlyphCache cache(1000);
  RenderedGlyph big;
  // Two such glyphs hold at least 1200 bytes of coverage against a budget of 1000. Trimming then
  // drops both, not just enough to fit.
  big.body.coverage.resize(600);
  cache.Insert({1, {}, U'a'}, big);
  cache.Insert({1, {}, U'b'}, big);  // past the budget, but nothing is dropped mid-string
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_NE(cache.Find({1, {}, U'a'}), nullptr);
  cache.TrimToBudget();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(GlyphCacheBudget, ReplacingAGlyphCountsItsBytesOnce) {
  GlyphCache cache;
  RenderedGlyph glyph;
  glyph.body.coverage.resize(100);
  cache.Insert({1, {}, U'a'}, glyph);
  const size_t once = cache.Bytes();
  // Inserting under a key already present must take the old glyph's bytes off the total before
  // adding the new ones, or the count would drift upwards and empty the cache too early.
  cache.Insert({1, {}, U'a'}, glyph);
  EXPECT_EQ(cache.Bytes(), once);
}

struct CacheUseTest : ::testing::Test {
  HandleRegistry handles;
  FontSystem fonts{handles};

  int Make(FontType type, int size, int outline) {
    FontSpec spec;
    spec.face = "IPAGothic";
    spec.size = size;
    spec.type = type;
    spec.outlineWidth = outline;
    return fonts.CreateFont(spec);
  }
};

TEST_F(CacheUseTest, EachDistinctCharacterIsRenderedOnce) {
  const int font = Make(FontType::AntialiasedOutlined, 24, 2);
  // Measuring a string is enough to render its glyphs; six characters with three distinct ones
  // leave three in the cache.
  fonts.StringWidth(font, "あいうあいう");
  EXPECT_EQ(fonts.CachedGlyphCount(), 3u);
  fonts.StringWidth(font, "あいう");
  EXPECT_EQ(fonts.CachedGlyphCount(), 3u);
  // Two handles of the same face and style share their glyphs.
  fonts.StringWidth(Make(FontType::AntialiasedOutlined, 24, 2), "あ");
  EXPECT_EQ(fonts.CachedGlyphCount(), 3u);
  // Same face, size and outline, but not antialiased: that flag is part of the key, so this is a
  // fourth glyph.
  fonts.StringWidth(Make(FontType::PlainOutlined, 24, 2), "あ");
  EXPECT_EQ(fonts.CachedGlyphCount(), 4u);
}

TEST_F(CacheUseTest, OutlinedGlyphsKeepTheirOutlineBesideTheBody) {
  HandleRegistry registry;
  FontSystem small(registry, 0);  // no budget: every string starts with an empty cache
  FontSpec spec;
  spec.face = "IPAGothic";
  spec.type = FontType::AntialiasedOutlined;
  spec.outlineWidth = 3;
  const int font = small.CreateFont(spec);
  small.StringWidth(font, "口");
  EXPECT_EQ(small.CachedGlyphCount(), 1u);
  // Read before the next string, which empties the cache and would replace this figure.
  const size_t outlinedBytes = small.Glyphs().Bytes();
  small.StringWidth(font, "あ");
  EXPECT_EQ(small.CachedGlyphCount(), 1u);  // emptied before the string
  spec.type = FontType::Antialiased;
  // The same character without its outline. The outline's mask is larger than the body's, so the
  // two together should come to more than twice the body alone.
  small.StringWidth(small.CreateFont(spec), "口");
  EXPECT_GT(outlinedBytes, small.Glyphs().Bytes() * 2);
}

}  // namespace
}  // namespace platform
