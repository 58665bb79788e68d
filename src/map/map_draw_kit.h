#pragma once
// The kit calls the map's drawing makes (tiles, planes, character sprites),
// behind one small interface: the default forwards to the kit's renderer,
// tests install a recorder. Coordinates are kit pixels (game pixels times
// the screen scale); blend numbers are the kit's.
#include <cstdint>
#include <memory>

// The kit's blend numbers the map uses.
enum MapKitBlend : int32_t {
  MAP_KIT_BLEND_NONE = 0,
  MAP_KIT_BLEND_ALPHA = 1,
  MAP_KIT_BLEND_ADD = 2,
  MAP_KIT_BLEND_SUBTRACT = 3,
  MAP_KIT_BLEND_MULTIPLY_ALPHA = 11,
};
// The map's blend kinds (characters and the fog: 0 alpha, 1 add,
// 2 subtract, 3 and above multiply) as kit numbers; below 0 counts as 0.
int32_t MapBlendKitNumber(int32_t kind);

class MapDrawKit {
 public:
  virtual ~MapDrawKit() = default;
  virtual bool ImageSize(int32_t image, int32_t& width, int32_t& height);
  virtual void DrawImage(int32_t x, int32_t y, int32_t image, bool transparent);
  virtual void DrawImageRegion(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY, int32_t width,
                               int32_t height, int32_t image, bool transparent);
  virtual void StretchImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t image, bool transparent);
  virtual void StretchImageF(double x1, double y1, double x2, double y2, int32_t image, bool transparent);
  // A view of part of an image (-1 when it cannot be made), and its release.
  virtual int32_t DeriveImage(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
  virtual void ReleaseImage(int32_t image);
  virtual void SetBlendMode(int32_t kitNumber, int32_t parameter);
  virtual void SetDrawBrightness(int32_t red, int32_t green, int32_t blue);
  virtual void SetSampling(int32_t mode);
  virtual void SetMaskUse(bool on);
  // The pictures of a number range (-2: -100000 and below, -1: -99999..-1).
  virtual void DrawPictureLayer(int32_t layer);
};

MapDrawKit& TheMapDrawKit();
// Installs `kit`; nullptr goes back to the renderer.
void InstallMapDrawKit(std::unique_ptr<MapDrawKit> kit);

// The tone's darkening as draw brightness: when a component of the colour
// tone is below 1, brightness (255 + min(R, 0), ...); otherwise nothing.
void ApplyToneBrightness();
