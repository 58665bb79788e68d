#pragma once
// The kit's software renderer: images under kit handles, the screen, the
// draw target and the draw state, and the draw calls of the game. Every
// pixel is premultiplied ARGB in memory; the backend only presents Screen().
// The kit owns one Renderer, made with the kit's handle registry and the
// game's screen size.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handles/handle_registry.h"
#include "platform/render/affine.h"
#include "platform/render/compositor.h"
#include "platform/render/draw_state.h"
#include "platform/render/file_reader.h"
#include "platform/render/image_store.h"
#include "platform/render/mask_store.h"
#include "platform/render/soft_image_store.h"

namespace platform {

class Renderer {
 public:
  // The handle that names the screen as a draw target or a source. It is
  // not a registry handle and cannot be released.
  static constexpr int kScreen = -2;

  Renderer(HandleRegistry& handles, int screenWidth, int screenHeight);
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // --- Images. Each maker gives a new handle or -1 with LastError().
  int LoadImage(std::span<const uint8_t> bytes);
  int LoadImageFile(const FileReader& read, std::string_view path);
  int MakeImage(int width, int height, bool withAlpha);
  int DeriveImage(int source, int x, int y, int width, int height);
  // A new image holding a copy of premultiplied pixels.
  int AddImagePixels(const FrameView& pixels, bool withAlpha);
  // Re-decodes `bytes` into the pixels of `image`; the handle and its views
  // stay valid and show the new pixels.
  bool RemakeImage(int image, std::span<const uint8_t> bytes);
  bool ImageSize(int image, int& width, int& height) const;
  size_t ImageCount() const { return images_.Count(); }  // views included
  bool ReleaseImage(int image) { return images_.Release(image); }
  void ReleaseAllImages() { images_.ReleaseAll(); }
  // The store behind the image handles (for parts of the kit that make
  // images of their own, such as movies).
  ImageStore& images() { return images_; }
  const ImageStore& images() const { return images_; }
  // The pixels of an image or the screen; empty for an unknown handle.
  Surface PixelsOf(int image) const;

  // --- The screen and the draw target.
  FrameView Screen() const { return screen_.frame.View(); }
  int ScreenWidth() const { return screen_.frame.width; }
  int ScreenHeight() const { return screen_.frame.height; }
  // A new screen of this size, cleared; an existing mask screen is made
  // again at the new size, letting everything through.
  bool SetScreenSize(int width, int height);
  bool SetDrawTarget(int image);  // kScreen or an image handle
  int DrawTarget() const { return target_; }
  // Clears the target: transparent for an image with alpha, else opaque black.
  void Clear();

  // --- Captures. The area (x1, y1)-(x2, y2) of the draw target, clipped to it.
  // Copies into an existing image at its top-left corner.
  bool CaptureToImage(int x1, int y1, int x2, int y2, int image);
  int MakeSoftImage(int width, int height);
  bool CaptureToSoftImage(int x1, int y1, int x2, int y2, int softImage);
  int ImageFromSoftImage(int softImage);  // a new opaque image
  FrameView SoftImagePixels(int softImage);
  size_t SoftImageCount() const { return softImages_.Count(); }
  bool ReleaseSoftImage(int softImage) { return softImages_.Release(softImage); }
  void ReleaseAllSoftImages() { softImages_.ReleaseAll(); }

  // --- Draw state.
  bool SetBlendMode(int modeNumber, int parameter);  // false for an unknown mode
  void SetDrawBrightness(int red, int green, int blue);  // each clamped to 0..255
  bool SetSampling(int modeNumber);  // 0 nearest, 1 bilinear, 2 anisotropic (bilinear)
  const DrawState& State() const { return state_; }
  void SetState(const DrawState& state) {
    state_ = state;
    UpdateCompositorMask();
  }

  // --- Drawing images. Each returns false when nothing could be drawn
  // because a handle is unknown; drawing outside the target is not an error.
  bool DrawImage(int x, int y, int image, bool transparent);
  bool DrawImageRegion(int x, int y, int sourceX, int sourceY, int width, int height, int image, bool transparent);
  // A reversed rectangle (x2 < x1 or y2 < y1) mirrors the image.
  bool StretchImage(int x1, int y1, int x2, int y2, int image, bool transparent);
  bool StretchImageF(double x1, double y1, double x2, double y2, int image, bool transparent);
  // Draws `image` through any map of its pixels to the target's.
  bool DrawImageMapped(const Affine& imageToTarget, int image, bool transparent);
  // Turned by `angle` (radians, clockwise on screen) and scaled, the image's
  // centre at (centreX, centreY).
  bool DrawRotated(double centreX, double centreY, double scale, double angle, int image, bool transparent);
  // Turned and scaled about the image's own point (pivotX, pivotY), which
  // lands at (x, y). A negative scale mirrors that axis.
  bool DrawRotatedAbout(double x, double y, double pivotX, double pivotY, double scaleX, double scaleY, double angle,
                        int image, bool transparent);
  // The image's corners onto four points: top-left, top-right, bottom-right,
  // bottom-left. Drawn as two triangles split along top-right to
  // bottom-left, each mapping its half of the image affinely.
  bool DrawFourCorners(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       int image, bool transparent);
  // Fills the rectangle with the image repeated: the pattern starts at the
  // rectangle's corner moved back by (offsetX, offsetY) image pixels, is
  // scaled by `scale` and turned by `angle` about the rectangle's centre.
  bool DrawTiled(int x1, int y1, int x2, int y2, double offsetX, double offsetY, double scale, double angle, int image,
                 bool transparent);

  // --- Shapes, in a colour from Colour(); blended and tinted like images.
  static uint32_t Colour(int red, int green, int blue);
  // Corners in any order; (x2, y2) is outside the box.
  bool DrawBox(int x1, int y1, int x2, int y2, uint32_t colour, bool filled);
  // From (x1, y1) up to but not including (x2, y2); thicker lines are
  // rectangles centred on the line.
  bool DrawLine(int x1, int y1, int x2, int y2, uint32_t colour, int thickness = 1);
  // An ellipse about a pixel centre; outlined with the given thickness.
  bool DrawOval(int centreX, int centreY, int radiusX, int radiusY, uint32_t colour, bool filled, int thickness = 1);
  bool DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, uint32_t colour, bool filled);

  // --- Drawing through a rule image (a greyscale transition pattern). The
  // rule is stretched over the image; pixels whose rule value lies below
  // `border` (0..255) have gone, with a ramp over `bandWidth` levels.
  bool DrawWithRule(int x, int y, int image, int ruleImage, int border, int bandWidth, bool transparent);

  // --- Filters, in place on an image (and so on its views) or the screen.
  bool FilterHsb(int image, int hueMode, int hue, int saturation, int brightness);
  bool FilterBlur(int image, int pixelWidth, int strength);
  bool FilterInvert(int image);
  bool FilterLevels(int image, int inMin, int inMax, int gammaPercent, int outMin, int outMax);

  // --- The mask screen: one value per screen pixel, 0 lets drawing through
  // and 1 blocks it. While mask use is on (and a mask screen exists) every
  // draw, shapes included, lands only where it lets drawing through.
  void CreateMaskScreen();  // all 0; an existing one is cleared
  void DeleteMaskScreen();
  bool HasMaskScreen() const { return !maskScreen_.empty(); }
  bool FillMaskScreen(int value);  // 0 or 1 (any non-zero value blocks)
  void SetMaskUse(bool on);
  // The mask screen's value at a pixel; 0 where there is none.
  int MaskScreenAt(int x, int y) const;
  // Mask images: greyscale pictures under kit handles.
  int LoadMask(std::span<const uint8_t> bytes);
  int LoadMaskFile(const FileReader& read, std::string_view path);
  bool MaskSize(int mask, int& width, int& height) const;
  // Writes a mask image onto the mask screen at (x, y): mode 0 lets
  // drawing through where the mask is white, mode 1 where it is black.
  bool DrawMask(int x, int y, int mask, int mode);
  size_t MaskCount() const { return masks_.Count(); }
  bool ReleaseMask(int mask) { return masks_.Release(mask); }
  void ReleaseAllMasks() { masks_.ReleaseAll(); }

  const std::string& LastError() const { return lastError_; }

 private:
  struct Target {
    Surface surface;
    std::shared_ptr<PixelStore> store;  // null for the screen
  };
  struct Source {
    Surface surface;
    const PixelStore* store;  // null for the screen
  };
  Target CurrentTarget() const;
  bool Fail(std::string reason);
  std::optional<Source> FindSource(int image);
  // The source's pixels, or a copy of them when they are the target's own.
  Surface Readable(const Source& source, const Target& target);
  bool FillShape(const std::vector<Span>& spans, uint32_t colour);
  // Points the compositor at the mask screen while mask use is on.
  void UpdateCompositorMask();

  ImageStore images_;
  SoftImageStore softImages_;
  PixelStore screen_;
  int target_ = kScreen;
  DrawState state_;
  Compositor compositor_;
  MaskStore masks_;
  std::vector<uint8_t> maskScreen_;  // empty: no mask screen
  MaskPlane maskPlane_;
  std::vector<uint32_t> filterScratch_;
  FrameBuffer sourceCopy_;  // when an image is drawn onto its own pixels
  std::string lastError_;
};

}  // namespace platform
