/*
 * Ties the screen, the images and the soft images together behind handles, and keeps the draw
 * target and draw state. Image calls pass to the stores, and a failure's reason is copied into the
 * renderer's own last error. The target is kept as a handle and looked up again at each use, so
 * clears and captures see its current pixels. Captures read from that target, clip to it and copy
 * into an image or a soft image.
 */
#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/image/image_decoder.h"

namespace platform {

Renderer::Renderer(HandleRegistry& handles, int screenWidth, int screenHeight)
    : images_(handles), softImages_(handles), masks_(handles) {
  // Sizes below 1 are raised to 1, so the screen has at least one pixel.
  screen_.frame = FrameBuffer(std::max(1, screenWidth), std::max(1, screenHeight), 0xFF000000u);
  screen_.hasAlpha = false;
}

bool Renderer::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return false;
}

// --- Images -----------------------------------------------------------------

int Renderer::LoadImage(std::span<const uint8_t> bytes) {
  const int handle = images_.Decode(bytes);
  // Copied only on failure: a success leaves the earlier reason standing, so callers must go by
  // the handle.
  if (handle < 0) lastError_ = images_.LastError();
  return handle;
}

int Renderer::LoadImageFile(const FileReader& read, std::string_view path) {
  std::string error;
  auto bytes = read(path, error);
  if (!bytes) {
    // A reader may fail without giving a reason, so one is made up from the path.
    lastError_ = error.empty() ? "file not found: " + std::string(path) : error;
    return -1;
  }
  const int handle = LoadImage(*bytes);
  // LoadImage has already set the reason; the path is put in front to tell which file it was.
  if (handle < 0) lastError_ = std::string(path) + ": " + lastError_;
  return handle;
}

int Renderer::MakeImage(int width, int height, bool withAlpha) {
  const int handle = images_.MakeBlank(width, height, withAlpha);
  if (handle < 0) lastError_ = images_.LastError();
  return handle;
}

int Renderer::DeriveImage(int source, int x, int y, int width, int height) {
  const int handle = images_.Derive(source, x, y, width, height);
  if (handle < 0) lastError_ = images_.LastError();
  return handle;
}

int Renderer::AddImagePixels(const FrameView& pixels, bool withAlpha) {
  const int handle = images_.AddPixels(pixels, withAlpha);
  if (handle < 0) lastError_ = images_.LastError();
  return handle;
}

bool Renderer::RemakeImage(int image, std::span<const uint8_t> bytes) {
  if (images_.Remake(image, bytes)) return true;
  return Fail(images_.LastError());
}

bool Renderer::ImageSize(int image, int& width, int& height) const {
  if (image == kScreen) {
    width = ScreenWidth(), height = ScreenHeight();
    return true;
  }
  const Image* found = images_.Find(image);
  if (!found) return false;
  width = found->width(), height = found->height();
  return true;
}

Surface Renderer::PixelsOf(int image) const {
  if (image == kScreen) {
    // The screen is handed out writable even from this const method. The surface points into the
    // frame's own buffer, so it must not be kept across SetScreenSize, which replaces that buffer.
    auto& f = const_cast<FrameBuffer&>(screen_.frame);
    return {f.pixels.data(), f.width, f.height, f.width, false};
  }
  const Image* found = images_.Find(image);
  return found ? found->Pixels() : Surface{};
}

// --- Target -----------------------------------------------------------------

bool Renderer::SetScreenSize(int width, int height) {
  // The check writes its reason directly into the last error, and a refused size leaves the old
  // screen as it was.
  if (!ImageSizeAllowed(width, height, lastError_)) return false;
  screen_.frame = FrameBuffer(width, height, 0xFF000000u);
  // Comes after the new frame is in place, so the mask screen is made again with the new screen
  // size already set.
  if (HasMaskScreen()) CreateMaskScreen();
  return true;
}

bool Renderer::SetDrawTarget(int image) {
  // The screen has no entry in the image store, so it is let through before the lookup. On failure
  // the previous target stays.
  if (image != kScreen && !images_.Find(image)) return Fail("no image has handle " + std::to_string(image));
  target_ = image;
  return true;
}

Renderer::Target Renderer::CurrentTarget() const {
  if (target_ == kScreen) return {PixelsOf(kScreen), nullptr};
  const Image* image = images_.Find(target_);
  if (!image) return {};  // the target was released: draws go nowhere
  // Sharing the store keeps the pixels alive for as long as the Target is held, even if the handle
  // is released meanwhile. The screen belongs to the renderer and needs no such share.
  return {image->Pixels(), image->store()};
}

void Renderer::Clear() {
  const Surface s = CurrentTarget().surface;
  const uint32_t colour = s.hasAlpha ? 0u : 0xFF000000u;
  // Goes row by row because a view's rows lie a whole store width apart; pixels of the store
  // outside the view stay untouched.
  for (int y = 0; y < s.height; ++y) std::fill(s.Row(y), s.Row(y) + s.width, colour);
}

// --- Captures ---------------------------------------------------------------

namespace {

// The part of (x1, y1)-(x2, y2) inside a w x h surface, corners in any order.
PixelRect CaptureArea(int x1, int y1, int x2, int y2, const Surface& s) {
  // On a 640 x 480 surface, (50, 40)-(10, -5) becomes left 10, top 0, right 50, bottom 40. The
  // right and bottom edges are exclusive, so that is 40 x 40 pixels.
  return PixelRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)}.Intersect(
      {0, 0, s.width, s.height});
}

void CopyArea(const Surface& from, const PixelRect& area, const Surface& to, bool makeOpaque) {
  // The area lands at the target's top left corner, cut to the smaller of the two sizes; a larger
  // target keeps its remaining pixels.
  const int w = std::min(area.width(), to.width), h = std::min(area.height(), to.height);
  for (int y = 0; y < h; ++y) {
    const uint32_t* src = from.Row(area.top + y) + area.left;
    uint32_t* dst = to.Row(y);
    if (makeOpaque) {
      for (int x = 0; x < w; ++x) dst[x] = src[x] | 0xFF000000u;
    } else {
      std::copy(src, src + w, dst);
    }
  }
}

}  // namespace

bool Renderer::CaptureToImage(int x1, int y1, int x2, int y2, int image) {
  const Image* into = images_.Find(image);
  if (!into) return Fail("no image has handle " + std::to_string(image));
  const Surface from = CurrentTarget().surface;
  const PixelRect area = CaptureArea(x1, y1, x2, y2, from);
  // Nothing to copy counts as success and leaves the image unchanged. It must be caught before the
  // area's first row is addressed below.
  if (area.empty()) return true;
  const Surface to = into->Pixels();
  if (to.pixels == from.pixels) return true;  // an image captured onto itself
  // Capturing from a view into another view of the same store could
  // overlap; go through a copy then.
  FrameBuffer copy = FrameBuffer::CopyOf({from.Row(area.top) + area.left, area.width(), area.height(), from.stride});
  const Surface copied{copy.pixels.data(), copy.width, copy.height, copy.width, true};
  // The copy starts at its own (0, 0), so the area is given anew. An image without alpha gets its
  // pixels forced opaque.
  CopyArea(copied, {0, 0, copy.width, copy.height}, to, !to.hasAlpha);
  return true;
}

int Renderer::MakeSoftImage(int width, int height) {
  const int handle = softImages_.Make(width, height);
  if (handle < 0) lastError_ = softImages_.LastError();
  return handle;
}

bool Renderer::CaptureToSoftImage(int x1, int y1, int x2, int y2, int softImage) {
  FrameBuffer* into = softImages_.Find(softImage);
  if (!into) return Fail("no soft image has handle " + std::to_string(softImage));
  const Surface from = CurrentTarget().surface;
  const PixelRect area = CaptureArea(x1, y1, x2, y2, from);
  const Surface to{into->pixels.data(), into->width, into->height, into->width, true};
  // No copy in between is needed: the target is the screen or a stored image, never a soft image's
  // buffer. Alpha is taken over as it is.
  CopyArea(from, area, to, false);
  return true;
}

int Renderer::ImageFromSoftImage(int softImage) {
  FrameBuffer* from = softImages_.Find(softImage);
  if (!from) {
    Fail("no soft image has handle " + std::to_string(softImage));
    // Fail returns false, which would read as handle 0, so -1 is returned separately.
    return -1;
  }
  // Added without alpha, so transparent pixels of the soft image become opaque with their stored
  // colour.
  const int handle = images_.AddPixels(from->View(), false);
  if (handle < 0) lastError_ = images_.LastError();
  return handle;
}

FrameView Renderer::SoftImagePixels(int softImage) {
  FrameBuffer* buffer = softImages_.Find(softImage);
  // The view points into the soft image's buffer and is valid only while that buffer exists.
  return buffer ? buffer->View() : FrameView{};
}

// --- Draw state -------------------------------------------------------------

bool Renderer::SetBlendMode(int modeNumber, int parameter) {
  const auto mode = BlendModeFromNumber(modeNumber);
  // An unknown number returns before the state is touched, so the former mode and opacity both
  // stay in force.
  if (!mode) return Fail("unknown blend mode " + std::to_string(modeNumber));
  state_.blend = *mode;
  // Out of range values are held at the ends: 300 becomes 255, -5 becomes 0.
  state_.opacity = std::clamp(parameter, 0, 255);
  return true;
}

void Renderer::SetDrawBrightness(int red, int green, int blue) {
  // All three channels at 255 mean no tint, as DrawState::Tinted tests.
  state_.red = std::clamp(red, 0, 255);
  state_.green = std::clamp(green, 0, 255);
  state_.blue = std::clamp(blue, 0, 255);
}

bool Renderer::SetSampling(int modeNumber) {
  const auto sampling = SamplingFromNumber(modeNumber);
  if (!sampling) return Fail("unknown sampling mode " + std::to_string(modeNumber));
  state_.sampling = *sampling;
  return true;
}

}  // namespace platform
