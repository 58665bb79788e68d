#include "platform/font/text_run.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/encoding/unicode.h"

namespace platform {
namespace {

bool TakesNoRoom(char32_t c) { return c < 0x20 || c == 0x7F; }

PixelRect InkOf(const GlyphBitmap& bitmap, int penX) {
  if (bitmap.empty()) return {};
  return {penX + bitmap.left, bitmap.top, penX + bitmap.left + bitmap.width, bitmap.top + bitmap.height};
}

// One pixel: the premultiplied source (c, colour x c) over the destination,
// for coverage c, each channel rounded as x / 255 rounds.
inline uint32_t BlendCoverage(uint32_t d, uint32_t c, uint32_t redBlue, uint32_t alphaGreen) {
  const uint32_t keep = 255 - c;
  uint32_t rb = (d & 0xFF00FFu) * keep + redBlue * c + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t ag = ((d >> 8) & 0xFF00FFu) * keep + alphaGreen * c + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return ag | rb;
}

#ifdef __SSE2__
// Four pixels at a time, with the same rounding as BlendCoverage.
class CoverageBlender4 {
 public:
  explicit CoverageBlender4(uint32_t rgb)
      : colour_(_mm_setr_epi16(static_cast<int16_t>(rgb & 0xFF), static_cast<int16_t>((rgb >> 8) & 0xFF),
                               static_cast<int16_t>((rgb >> 16) & 0xFF), 255, static_cast<int16_t>(rgb & 0xFF),
                               static_cast<int16_t>((rgb >> 8) & 0xFF), static_cast<int16_t>((rgb >> 16) & 0xFF),
                               255)) {}

  void Blend(uint32_t* pixels, const uint8_t* coverage) const {
    const __m128i zero = _mm_setzero_si128();
    int32_t four;
    std::memcpy(&four, coverage, sizeof(four));
    __m128i c = _mm_cvtsi32_si128(four);
    c = _mm_unpacklo_epi8(c, c);
    c = _mm_unpacklo_epi16(c, c);  // each pixel's coverage in its four bytes
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i low = Mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = Mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(c, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(low, high));
  }

 private:
  __m128i Mix(__m128i d, __m128i c) const {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), c);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_mullo_epi16(colour_, c));
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  }

  __m128i colour_;
};
#endif

// Blends one glyph bitmap of an opaque colour over the target, visiting only
// the runs of pixels that have coverage.
void PaintBitmap(const GlyphBitmap& bitmap, const Surface& target, int x0, int y0, uint32_t rgb) {
  const PixelRect area = PixelRect{x0, y0, x0 + bitmap.width, y0 + bitmap.height}.Intersect(
      {0, 0, target.width, target.height});
  if (area.empty()) return;
  const uint32_t redBlue = rgb & 0xFF00FFu;
  const uint32_t alphaGreen = 0xFF0000u | ((rgb >> 8) & 0xFFu);
#ifdef __SSE2__
  const CoverageBlender4 blender(rgb);
#endif
  for (const CoverageRun& run : bitmap.runs) {
    const int y = y0 + run.y;
    if (y < area.top || y >= area.bottom) continue;
    const int left = std::max(x0 + run.x0, area.left), right = std::min(x0 + run.x1, area.right);
    const uint8_t* coverage = bitmap.coverage.data() + static_cast<size_t>(run.y) * bitmap.width - x0;
    uint32_t* row = target.Row(y);
    int x = left;
#ifdef __SSE2__
    // The last block may reach past the run into uncovered pixels of the
    // bitmap (runs are kept apart by longer gaps), never past the bitmap or
    // the target.
    const int blockLimit = std::min(x0 + bitmap.width, area.right);
    for (; x < right && x + 4 <= blockLimit; x += 4) blender.Blend(row + x, coverage + x);
#endif
    for (; x < right; ++x) row[x] = BlendCoverage(row[x], coverage[x], redBlue, alphaGreen);
  }
}

}  // namespace

void LayOutText(std::string_view utf8, const GlyphLookup& lookup, TextRun& run) {
  run.glyphs.clear();
  run.advance = 0;
  run.ink = {};
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, at);
    at += std::max<size_t>(step.length, 1);
    if (TakesNoRoom(step.codePoint)) continue;
    const RenderedGlyph& glyph = lookup(step.codePoint);
    run.glyphs.push_back({&glyph, run.advance});
    run.ink = run.ink.Union(InkOf(glyph.body, run.advance)).Union(InkOf(glyph.outline, run.advance));
    run.advance += glyph.advance;
  }
}

int TextAdvance(std::string_view utf8, const GlyphLookup& lookup) {
  int advance = 0;
  for (size_t at = 0; at < utf8.size();) {
    const Utf8Step step = DecodeUtf8At(utf8, at);
    at += std::max<size_t>(step.length, 1);
    if (!TakesNoRoom(step.codePoint)) advance += lookup(step.codePoint).advance;
  }
  return advance;
}

void PaintRun(const TextRun& run, const Surface& target, int originX, int originY, uint32_t colour,
              uint32_t outlineColour) {
  for (const PlacedGlyph& placed : run.glyphs) {
    const GlyphBitmap& outline = placed.glyph->outline;
    if (!outline.empty()) {
      PaintBitmap(outline, target, originX + placed.penX + outline.left, originY + outline.top, outlineColour);
    }
  }
  for (const PlacedGlyph& placed : run.glyphs) {
    const GlyphBitmap& body = placed.glyph->body;
    if (!body.empty()) PaintBitmap(body, target, originX + placed.penX + body.left, originY + body.top, colour);
  }
}

}  // namespace platform
