/*
 * Passes the text engine's drawing calls on to the platform kit's fonts and renderer. Each call
 * first checks that a kit exists and otherwise answers with a failure value or does nothing, so
 * callers need no check of their own. TheTextDrawSurface hands out the installed surface, or the
 * kit-backed one when none is installed.
 */
#include "text/text_draw_surface.h"

#include <string>

#include "platform/font/font_system.h"
#include "platform/kit.h"

namespace {

// The holder is built on the first call, so it is ready however early a surface is asked for or
// installed.
std::unique_ptr<TextDrawSurface>& InstalledSurface() {
  static std::unique_ptr<TextDrawSurface> surface;
  return surface;
}

// Drops the top byte, so that a colour of -1 becomes 0xFFFFFF.
uint32_t KitColour(int32_t colour) { return static_cast<uint32_t>(colour) & 0xFFFFFFu; }

}  // namespace

size_t TextDrawSurface::CharacterLength(std::string_view text, size_t position) {
  const size_t length = platform::FontSystem::CharacterByteLength(text, position);
  // At least 1, so that a loop stepping through a text by this length moves forward.
  return length == 0 ? 1 : length;
}

int32_t TextDrawSurface::StringWidth(int32_t font, std::string_view text) {
  // Without a kit every string measures 0, so a layout does not advance by its characters.
  if (!platform::HasKit()) return 0;
  return platform::TheKit().fonts().StringWidth(font, text);
}

bool TextDrawSurface::FontUsable(int32_t font) {
  // The kit keeps every glyph it draws in its glyph cache, so a handle that
  // exists is one that caches.
  return platform::HasKit() && platform::TheKit().fonts().Info(font) != nullptr;
}

bool TextDrawSurface::DrawString(int32_t x, int32_t y, std::string_view text, int32_t colour, int32_t font,
                                 int32_t edgeColour) {
  if (!platform::HasKit()) return false;
  platform::Kit& kit = platform::TheKit();
  // The fonts draw through the renderer passed here, and both colours are reduced to 24 bits
  // first.
  return kit.fonts().DrawString(kit.renderer(), x, y, text, KitColour(colour), font, KitColour(edgeColour));
}

bool TextDrawSurface::DrawStringScaled(double x, double y, double scaleX, double scaleY, std::string_view text,
                                       int32_t colour, int32_t font, int32_t edgeColour) {
  if (!platform::HasKit()) return false;
  platform::Kit& kit = platform::TheKit();
  return kit.fonts().DrawStringScaled(kit.renderer(), x, y, scaleX, scaleY, text, KitColour(colour), font,
                                      KitColour(edgeColour));
}

bool TextDrawSurface::DrawStringRotated(int32_t x, int32_t y, double scaleX, double scaleY, double angle,
                                        std::string_view text, int32_t colour, int32_t font, int32_t edgeColour) {
  if (!platform::HasKit()) return false;
  platform::Kit& kit = platform::TheKit();
  // The two zeros put the turning point at the string's own top-left corner; another value would
  // shift where the text lands.
  return kit.fonts().DrawStringRotated(kit.renderer(), x, y, 0.0, 0.0, scaleX, scaleY, angle, text,
                                       KitColour(colour), font, KitColour(edgeColour));
}

bool TextDrawSurface::ImageSize(int32_t image, int32_t& width, int32_t& height) {
  // Cleared first, so that a failed call leaves 0 x 0. The kit's answer goes through locals and
  // reaches the caller only on success.
  width = height = 0;
  if (!platform::HasKit()) return false;
  int w = 0, h = 0;
  if (!platform::TheKit().renderer().ImageSize(image, w, h)) return false;
  width = w;
  height = h;
  return true;
}

int32_t TextDrawSurface::DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height) {
  // The same -1 that stands for no image elsewhere, so callers test one value for failure and have
  // nothing to release.
  if (!platform::HasKit()) return -1;
  return platform::TheKit().renderer().DeriveImage(image, x, y, width, height);
}

void TextDrawSurface::ReleaseImage(int32_t image) {
  // A handle of -1 is ignored, so callers may pass on a failed load or derive without a test.
  if (platform::HasKit() && image != -1) platform::TheKit().renderer().ReleaseImage(image);
}

bool TextDrawSurface::DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                                      int32_t height, int32_t image) {
  if (!platform::HasKit()) return false;
  return platform::TheKit().renderer().DrawImageRegion(x, y, sourceX, sourceY, width, height, image, true);
}

bool TextDrawSurface::StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image) {
  if (!platform::HasKit()) return false;
  return platform::TheKit().renderer().StretchImage(x1, y1, x2, y2, image, true);
}

bool TextDrawSurface::DrawImageRotated(double x, double y, double scaleX, double scaleY, double angle,
                                       int32_t image) {
  if (!platform::HasKit()) return false;
  // The zeros make the image turn about its top-left corner, as DrawStringRotated does for
  // strings.
  return platform::TheKit().renderer().DrawRotatedAbout(x, y, 0.0, 0.0, scaleX, scaleY, angle, image, true);
}

void TextDrawSurface::SetSampling(int32_t mode) {
  if (platform::HasKit()) platform::TheKit().renderer().SetSampling(mode);
}

void TextDrawSurface::SetBlendMode(int32_t mode, int32_t parameter) {
  // The mode is set on the renderer, not on a single draw, so code that needs a certain mode sets
  // it before drawing.
  if (platform::HasKit()) platform::TheKit().renderer().SetBlendMode(mode, parameter);
}

// The choice is made at each call, so a newly installed surface is used from the next call on. A
// reference obtained earlier may not be kept across InstallTextDrawSurface.
TextDrawSurface& TheTextDrawSurface() {
  static TextDrawSurface kitSurface;
  const std::unique_ptr<TextDrawSurface>& installed = InstalledSurface();
  return installed ? *installed : kitSurface;
}

// Takes ownership of the new surface and destroys the one installed before, which ends the life of
// references to it.
void InstallTextDrawSurface(std::unique_ptr<TextDrawSurface> surface) { InstalledSurface() = std::move(surface); }
