// Widths and drawing of strings: the text is laid out with cached glyphs and
// painted straight onto the draw target when the draw state would blend it
// plainly, else into a scratch image that the renderer then draws through its
// draw state (blend, brightness, mask), scaled or turned as asked.
#include <algorithm>
#include <cstring>

#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

// The width counts only for outlined types; for the others it is taken as 0, whatever the spec
// holds.
int OutlineOf(const FontSpec& spec) { return IsOutlined(spec.type) ? spec.outlineWidth : 0; }

// The draw state changes nothing but coverage over the target: text can be
// painted straight onto it.
bool PaintsPlainly(const Renderer& renderer) {
  // Alpha blending at full opacity is the same as no blending here, since the glyph's coverage is
  // applied by the painter itself. A mask counts only when it is switched on and a mask screen
  // exists.
  const DrawState& state = renderer.State();
  const bool plainBlend = state.blend == BlendMode::None || (state.blend == BlendMode::Alpha && state.opacity >= 255);
  return plainBlend && !state.Tinted() && !(state.useMask && renderer.HasMaskScreen());
}

// Releases a derived image when leaving.
class ImageView {
 public:
  // Takes over the handle and gives it back in the destructor. A negative handle means no image
  // was made and is not released. Copying is ruled out because two owners would release the same
  // image twice.
  ImageView(Renderer& renderer, int image) : renderer_(renderer), image_(image) {}
  ~ImageView() {
    if (image_ >= 0) renderer_.ReleaseImage(image_);
  }
  ImageView(const ImageView&) = delete;
  ImageView& operator=(const ImageView&) = delete;
  int get() const { return image_; }

 private:
  Renderer& renderer_;
  int image_;
};

}  // namespace

// Leaves the result in `run_`, which the drawing methods then read; the next layout overwrites it,
// so a run must be painted before another string is laid out.
bool FontSystem::LayOut(int font, std::string_view text, const Font*& laidOut) {
  laidOut = FindFont(font);
  if (!laidOut) return Fail("no font has handle " + std::to_string(font));
  // The lookup hands out references to cached glyphs, so the cache is trimmed before the layout
  // takes them.
  glyphs_.TrimToBudget();
  const Font& f = *laidOut;
  StringGlyphs string{f, text};
  LayOutText(text, LookupFor(string), run_);
  return true;
}

// Measures without touching `run_`. An unknown font gives -1, to set the failure apart from a
// width.
int FontSystem::StringWidth(int font, std::string_view text) {
  const Font* found = FindFont(font);
  if (!found) {
    Fail("no font has handle " + std::to_string(font));
    return -1;
  }
  glyphs_.TrimToBudget();
  StringGlyphs string{*found, text};
  return TextAdvance(text, LookupFor(string));
}

// Paints `run_` into the top-left corner of the scratch image and returns its handle, or -1 on
// failure. `inkX` and `inkY` receive the place of the ink relative to the top-left of the string,
// which the callers need to put the image where direct painting would have put the text.
int FontSystem::PaintToScratch(Renderer& renderer, const Font& font, uint32_t colour, uint32_t outlineColour,
                               int& inkX, int& inkY) {
  const PixelRect& ink = run_.ink;
  const int outline = OutlineOf(font.info.spec);
  // The run's ink box is measured from the pen's start on the baseline, which lies `outline` to
  // the right of the string's corner and `outline` plus the ascent below it. With left 1, top -12,
  // outline 1 and ascent 16 the ink starts at (2, 5).
  inkX = ink.left + outline;
  inkY = ink.top + outline + font.info.ascent;
  // The scratch image is ours only while the renderer still gives the same
  // pixels for its handle (a released image, or another renderer, does not).
  int width = 0, height = 0;
  const bool usable = scratchOwner_ == &renderer && renderer.ImageSize(scratchImage_, width, height) &&
                      renderer.PixelsOf(scratchImage_).pixels == scratchPixels_;
  if (!usable || width < ink.width() || height < ink.height()) {
    // The old image is released only when it is still ours. Otherwise the handle may by now belong
    // to something else, so it is dropped, and the size read from it is set to 0 so that it does
    // not sway the new one.
    if (usable) renderer.ReleaseImage(scratchImage_);
    if (!usable) width = height = 0;
    // Taking the larger of old and new on each side means the image never shrinks while it stays
    // usable, so strings of changing shape soon stop causing new images: 200 x 20 with ink of 150
    // x 30 becomes 200 x 30.
    scratchImage_ = renderer.MakeImage(std::max(width, ink.width()), std::max(height, ink.height()), true);
    scratchOwner_ = &renderer;
    scratchPixels_ = renderer.PixelsOf(scratchImage_).pixels;
    if (scratchImage_ < 0) {
      Fail("no image for the text: " + renderer.LastError());
      return -1;
    }
  }
  const Surface whole = renderer.PixelsOf(scratchImage_);
  const Surface area{whole.pixels, ink.width(), ink.height(), whole.stride, true};
  // Only the part this string needs is cleared, row by row because the stride is that of the whole
  // image. Pixels of earlier strings may remain outside it, so callers must draw no more than the
  // ink's width and height.
  for (int y = 0; y < area.height; ++y) std::memset(area.Row(y), 0, sizeof(uint32_t) * area.width);
  // The shift by the ink's left and top brings the ink's corner to (0, 0) of the area.
  PaintRun(run_, area, -ink.left, -ink.top, colour, outlineColour);
  return scratchImage_;
}

bool FontSystem::DrawString(Renderer& renderer, int x, int y, std::string_view text, uint32_t colour, int font,
                            uint32_t outlineColour) {
  const Font* laidOut = nullptr;
  if (!LayOut(font, text, laidOut)) return false;
  // Text without ink, such as blanks, is a success with nothing to draw; a bad font handle has
  // already failed in LayOut.
  if (run_.ink.empty()) return true;
  if (PaintsPlainly(renderer)) {
    const Surface target = renderer.PixelsOf(renderer.DrawTarget());
    if (!target.pixels) return Fail("the draw target no longer exists");
    const int outline = OutlineOf(laidOut->info.spec);
    // The pen starts at the same point that PaintToScratch works its ink offsets from, so both
    // ways put the text at the same pixels.
    PaintRun(run_, target, x + outline, y + outline + laidOut->info.ascent, colour, outlineColour);
    return true;
  }
  int inkX = 0, inkY = 0;
  const int image = PaintToScratch(renderer, *laidOut, colour, outlineColour, inkX, inkY);
  if (image < 0) return false;
  return renderer.DrawImageRegion(x + inkX, y + inkY, 0, 0, run_.ink.width(), run_.ink.height(), image, true);
}

// Shared by the scaled and the rotated drawing: lays out the text, paints it to the scratch image
// and hands `draw` an image of just the ink. When there is no ink, `draw` is not called and the
// result is true.
bool FontSystem::DrawInk(Renderer& renderer, std::string_view text, uint32_t colour, int font, uint32_t outlineColour,
                         const std::function<bool(int view, int inkX, int inkY, int width, int height)>& draw) {
  const Font* laidOut = nullptr;
  if (!LayOut(font, text, laidOut)) return false;
  if (run_.ink.empty()) return true;
  int inkX = 0, inkY = 0;
  const int image = PaintToScratch(renderer, *laidOut, colour, outlineColour, inkX, inkY);
  if (image < 0) return false;
  const int width = run_.ink.width(), height = run_.ink.height();
  // The calls that scale and turn take a whole image, and the scratch image may be larger than the
  // ink, so a view of the ink's size is derived from it. The view is released when this method
  // returns, so `draw` must not keep its handle.
  const ImageView view(renderer, renderer.DeriveImage(image, 0, 0, width, height));
  if (view.get() < 0) return Fail(renderer.LastError());
  return draw(view.get(), inkX, inkY, width, height);
}

// The offset of the ink is scaled along with its size, so the string grows from (x, y) and not
// from the ink's corner. With x = 10, inkX = 2, width = 30 and scaleX = 2, the ink spans 14 to 74.
// Positions stay fractional here.
bool FontSystem::DrawStringScaled(Renderer& renderer, double x, double y, double scaleX, double scaleY,
                                  std::string_view text, uint32_t colour, int font, uint32_t outlineColour) {
  return DrawInk(renderer, text, colour, font, outlineColour, [&](int view, int inkX, int inkY, int width, int height) {
    return renderer.StretchImageF(x + inkX * scaleX, y + inkY * scaleY, x + (inkX + width) * scaleX,
                                  y + (inkY + height) * scaleY, view, true);
  });
}

// The pivot is given from the string's top-left, but the view starts at the ink, so the ink's
// offset is taken off: a pivot at 20 with inkX = 2 lies at 18 in the view. The offset is not
// scaled, as the scale is passed on separately.
bool FontSystem::DrawStringRotated(Renderer& renderer, double x, double y, double pivotX, double pivotY, double scaleX,
                                   double scaleY, double angle, std::string_view text, uint32_t colour, int font,
                                   uint32_t outlineColour) {
  return DrawInk(renderer, text, colour, font, outlineColour, [&](int view, int inkX, int inkY, int, int) {
    return renderer.DrawRotatedAbout(x, y, pivotX - inkX, pivotY - inkY, scaleX, scaleY, angle, view, true);
  });
}

}  // namespace platform
