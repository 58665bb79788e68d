#pragma once
// What the text engine draws through: character lengths, string widths, the
// font-handle check and the three ways to draw a string with an edge colour.
// In the game it is the kit's fonts and renderer; tests install a recording
// fake with fixed advances. Colours are 0xRRGGBB. Draws answer false when
// the kit refused them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class TextDrawSurface {
 public:
  virtual ~TextDrawSurface() = default;
  // The byte length of the UTF-8 character at `position` (at least 1 inside the text).
  virtual size_t CharacterLength(std::string_view text, size_t position);
  virtual int32_t StringWidth(int32_t font, std::string_view text);
  // Whether `font` is a live handle that keeps its glyphs cached.
  virtual bool FontUsable(int32_t font);
  virtual bool DrawString(int32_t x, int32_t y, std::string_view text, int32_t colour, int32_t font,
                          int32_t edgeColour);
  virtual bool DrawStringScaled(double x, double y, double scaleX, double scaleY, std::string_view text,
                                int32_t colour, int32_t font, int32_t edgeColour);
  // Turned by `angle` radians about the string's top-left corner, which lands at (x, y).
  virtual bool DrawStringRotated(int32_t x, int32_t y, double scaleX, double scaleY, double angle,
                                 std::string_view text, int32_t colour, int32_t font, int32_t edgeColour);

  // --- Images (kit image handles).
  virtual bool ImageSize(int32_t image, int32_t& width, int32_t& height);
  // A sub-image that must be released; -1 when the rectangle lies outside.
  virtual int32_t DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
  virtual void ReleaseImage(int32_t image);
  virtual bool DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                               int32_t height, int32_t image);
  virtual bool StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image);
  // Turned by `angle` radians about the image's top-left corner, which lands at (x, y).
  virtual bool DrawImageRotated(double x, double y, double scaleX, double scaleY, double angle, int32_t image);
  // Image sampling: 0 nearest neighbour, 1 smooth.
  virtual void SetSampling(int32_t mode);
  // Blend mode number (0 none, 1 alpha) with its parameter.
  virtual void SetBlendMode(int32_t mode, int32_t parameter);
};

TextDrawSurface& TheTextDrawSurface();
// Installs `surface`; nullptr goes back to the kit's surface.
void InstallTextDrawSurface(std::unique_ptr<TextDrawSurface> surface);
