#include "platform/font/glyph_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Owns an FT_Glyph copy.
class GlyphCopy {
 public:
  explicit GlyphCopy(FT_Glyph glyph) : glyph_(glyph) {}
  ~GlyphCopy() {
    if (glyph_) FT_Done_Glyph(glyph_);
  }
  GlyphCopy(const GlyphCopy&) = delete;
  GlyphCopy& operator=(const GlyphCopy&) = delete;
  FT_Glyph* address() { return &glyph_; }
  FT_Glyph get() const { return glyph_; }

 private:
  FT_Glyph glyph_;
};

// The eight coverage bytes of one byte of a monochrome bitmap, its first
// pixel in the high bit.
constexpr auto kMonoByteCoverage = [] {
  std::array<uint64_t, 256> table{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      if (bits & (0x80 >> pixel)) table[bits] |= uint64_t{0xFF} << (8 * pixel);
    }
  }
  return table;
}();

GlyphBitmap CoverageOf(const FT_Bitmap& bitmap, int left, int top) {
  GlyphBitmap out;
  out.left = left;
  out.top = -top;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  if (out.empty() || !bitmap.buffer) return {};
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return {};  // colour glyphs are not used for text
  out.stride = out.width + kCoveragePadding;
  out.coverage.assign(static_cast<size_t>(out.stride) * out.height, 0);
  const int pitch = bitmap.pitch;
  const int levels = std::max(1, static_cast<int>(bitmap.num_grays) - 1);
  // A negative pitch means the rows run upwards in memory.
  const unsigned char* topRow = pitch >= 0 ? bitmap.buffer : bitmap.buffer + static_cast<ptrdiff_t>(-pitch) * (out.height - 1);
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* row = topRow + static_cast<ptrdiff_t>(pitch) * y;
    uint8_t* to = out.Row(y);
    if (mono) {
      const int wholeBytes = out.width / 8;
      for (int b = 0; b < wholeBytes; ++b) std::memcpy(to + b * 8, &kMonoByteCoverage[row[b]], 8);
      for (int x = wholeBytes * 8; x < out.width; ++x) to[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (levels == 255) {
      std::memcpy(to, row, static_cast<size_t>(out.width));
    } else {
      for (int x = 0; x < out.width; ++x) to[x] = static_cast<uint8_t>(row[x] * 255 / levels);
    }
  }
  return out;
}

// Whether the outline's box (FreeType's control box, which holds every
// point and so the whole outline) stays within `reach` pixels of the pen
// and covers at most `area` pixels.
bool WithinBounds(const FT_Outline& outline, int reach, int64_t area) {
  FT_BBox box;
  FT_Outline_Get_CBox(&outline, &box);
  const FT_Pos limit = static_cast<FT_Pos>(reach) * 64;
  if (box.xMin < -limit || box.xMax > limit || box.yMin < -limit || box.yMax > limit) return false;
  // Whole pixels touched, a partly covered one at each end.
  const int64_t width = (box.xMax - box.xMin + 63) / 64 + 1, height = (box.yMax - box.yMin + 63) / 64 + 1;
  return width * height <= area;
}

FT_Render_Mode RenderModeOf(bool antialiased) { return antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO; }

// Strokes a copy of the glyph and renders the outside border filled: the
// glyph grown by the outline width.
GlyphBitmap RenderStroked(FT_Stroker stroker, FT_GlyphSlot slot, bool antialiased) {
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(slot, &glyph) != 0) return {};
  GlyphCopy stroked(glyph);
  if (FT_Glyph_StrokeBorder(stroked.address(), stroker, 0, 1) != 0) return {};
  if (FT_Glyph_To_Bitmap(stroked.address(), RenderModeOf(antialiased), nullptr, 1) != 0) return {};
  const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(stroked.get());
  return CoverageOf(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top);
}

// Clears the outline where the body covers fully: the body is painted over
// every outline, so those outline pixels would be painted for nothing. Less
// to paint for each outlined glyph drawn.
void ClearOutlineUnderBody(GlyphBitmap& outline, const GlyphBitmap& body) {
  if (outline.empty() || body.empty()) return;
  for (int y = 0; y < body.height; ++y) {
    const int outlineY = body.top + y - outline.top;
    if (outlineY < 0 || outlineY >= outline.height) continue;
    const uint8_t* from = body.Row(y);
    uint8_t* to = outline.Row(outlineY);
    for (int x = 0; x < body.width; ++x) {
      const int outlineX = body.left + x - outline.left;
      if (from[x] == 255 && outlineX >= 0 && outlineX < outline.width) to[outlineX] = 0;
    }
  }
}

// Runs of covered pixels, row by row. Gaps shorter than kRunGap are kept
// inside a run (blending no coverage changes nothing), so that runs are long
// enough to be painted a vector at a time, and a run's last step (up to
// eight pixels) may reach past its end into uncovered pixels only.
constexpr int kRunGap = kCoveragePadding + 1;

void IndexRuns(GlyphBitmap& bitmap) {
  bitmap.runs.clear();
  for (int y = 0; y < bitmap.height; ++y) {
    const uint8_t* row = bitmap.Row(y);
    int start = -1, end = -1;
    for (int x = 0; x < bitmap.width; ++x) {
      // Eight uncovered pixels at once; the row's padding reads as uncovered.
      uint64_t eight;
      std::memcpy(&eight, row + x, sizeof(eight));
      if (eight == 0) {
        x += 7;
        continue;
      }
      x += std::countr_zero(eight) / 8;
      if (start >= 0 && x - end >= kRunGap) {
        bitmap.runs.push_back({static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(end)});
        start = -1;
      }
      if (start < 0) start = x;
      end = x + 1;
    }
    if (start >= 0) {
      bitmap.runs.push_back({static_cast<int16_t>(y), static_cast<int16_t>(start), static_cast<int16_t>(end)});
    }
  }
}

}  // namespace

long EmboldenStrength(int size, int thickness) {
  if (thickness <= kRegularThickness) return 0;
  return static_cast<long>(size) * 64 / 24 * (thickness - kRegularThickness) / 4;
}

namespace {

// Pixels of an em at the style's size, with its emboldening, plus two for
// hinting and rounding at the smallest sizes.
int64_t WidenedEm(const GlyphStyle& style) {
  const int size = std::clamp(style.size, 0, kMaxFontSize);
  const long strength = EmboldenStrength(size, std::clamp(style.thickness, 0, 1 << 8));
  return size + 2 + ((strength + 63) >> 6);
}

}  // namespace

int GlyphReach(const GlyphStyle& style) {
  const int size = std::clamp(style.size, 0, kMaxFontSize);
  const int64_t reach =
      int64_t{kGlyphReachEms - 1} * size + WidenedEm(style) + std::clamp(style.outlineWidth, 0, 1 << 8);
  return static_cast<int>(std::min<int64_t>(reach, kMaxGlyphReachPixels));
}

int64_t GlyphAreaLimit(const GlyphStyle& style) {
  const int64_t em = WidenedEm(style);
  return kGlyphAreaEms * em * em;
}

GlyphRenderer::~GlyphRenderer() {
  if (stroker_) FT_Stroker_Done(stroker_);
}

RenderedGlyph GlyphRenderer::Render(const LoadedFace& loaded, char32_t codePoint, const GlyphStyle& style) {
  RenderedGlyph out;
  FT_Face face = loaded.get();
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(style.size)) != 0) return out;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (style.antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, index, flags) != 0) return out;
  FT_GlyphSlot slot = face->glyph;
  const long strength = EmboldenStrength(style.size, style.thickness);
  if (strength > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, strength);
  // The box is measured before anything is rasterised: a glyph far larger
  // than its text would cost its square in pixels, and is left out instead.
  const int reach = GlyphReach(style);
  out.advance = static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + strength + 32) >> 6, -reach, reach));
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !WithinBounds(slot->outline, reach, GlyphAreaLimit(style))) {
    return out;
  }
  if (style.outlineWidth > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (!stroker_ && FT_Stroker_New(library_.get(), &stroker_) != 0) stroker_ = nullptr;
    if (stroker_) {
      FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(style.outlineWidth) * 64, FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      out.outline = RenderStroked(stroker_, slot, style.antialiased);
    }
  }
  // The slot's own outline is rendered last: rendering turns the slot into
  // a bitmap.
  if (FT_Render_Glyph(slot, RenderModeOf(style.antialiased)) == 0) {
    out.body = CoverageOf(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
  }
  // Emboldening grows the outline to the left as much as to the right.
  const int shift = static_cast<int>((strength / 2 + 32) >> 6);
  out.body.left += shift;
  out.outline.left += shift;
  ClearOutlineUnderBody(out.outline, out.body);
  IndexRuns(out.body);
  IndexRuns(out.outline);
  return out;
}

}  // namespace platform
