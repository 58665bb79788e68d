// The renderer's image draws: at a point, regions, stretched, turned,
// through four corners and tiled.
#include <algorithm>
#include <cmath>

#include "platform/render/renderer.h"

namespace platform {

// --- Drawing images ---------------------------------------------------------

std::optional<Renderer::Source> Renderer::FindSource(int image) {
  // The screen has no store, so it is marked by a null one; Readable() matches that against a
  // target whose store is null too. It is tested before the look-up because kScreen is not a
  // registry handle.
  if (image == kScreen) return Source{PixelsOf(kScreen), nullptr};
  const Image* found = images_.Find(image);
  if (!found) {
    Fail("no image has handle " + std::to_string(image));
    return std::nullopt;
  }
  // A bare pointer, owning nothing: it only serves to tell whether source and target share their
  // pixels.
  return Source{found->Pixels(), found->store().get()};
}

// Compares stores, not handles, so a view and the image it was derived from count as the same
// pixels even where their areas don't overlap. In that case the result points into sourceCopy_,
// which the next such call overwrites, so only one copied source can be in use at a time.
Surface Renderer::Readable(const Source& source, const Target& target) {
  const bool samePixels = source.store ? source.store == target.store.get()
                                       : target.store == nullptr;  // the screen onto the screen
  if (!samePixels) return source.surface;
  // Drawing pixels onto themselves: read from a copy taken first.
  sourceCopy_ = FrameBuffer::CopyOf(source.surface.View());
  // The copy's rows are taken as lying end to end, so its stride is its width, while hasAlpha
  // comes from the source so that a transparent draw treats the copy like the original.
  return {sourceCopy_.pixels.data(), sourceCopy_.width, sourceCopy_.height, sourceCopy_.width, source.surface.hasAlpha};
}

// The shared path of the plain, stretched and turned draws, which differ only in the map they
// build. The local target holds a shared pointer to its store, which keeps the pixels alive until
// the draw is done.
bool Renderer::DrawImageMapped(const Affine& imageToTarget, int image, bool transparent) {
  const Target target = CurrentTarget();
  if (!target.surface.pixels) return Fail("the draw target no longer exists");
  const auto source = FindSource(image);
  if (!source) return false;
  compositor_.DrawImage(target.surface, Readable(*source, target), imageToTarget, state_, transparent);
  return true;
}

bool Renderer::DrawImage(int x, int y, int image, bool transparent) {
  return DrawImageMapped(Affine::Translate(x, y), image, transparent);
}

// Crops by narrowing the source's surface instead of copying pixels, then moves the drawing
// position by as much as was cut off at the left and top.
bool Renderer::DrawImageRegion(int x, int y, int sourceX, int sourceY, int width, int height, int image,
                               bool transparent) {
  const Target target = CurrentTarget();
  if (!target.surface.pixels) return Fail("the draw target no longer exists");
  auto source = FindSource(image);
  if (!source) return false;
  // The part of the requested region inside the image, placed where it
  // would have been.
  const Surface all = source->surface;
  const PixelRect region =
      PixelRect::FromSize(sourceX, sourceY, width, height).Intersect({0, 0, all.width, all.height});
  // A region wholly off the image is no error, as with drawing outside the target.
  if (region.empty()) return true;
  // The stride stays that of the whole image, since the rows of the cut-out are still that far
  // apart in memory. Cropping before Readable() also means that only the region is copied when the
  // image is its own target.
  source->surface = {all.Row(region.top) + region.left, region.width(), region.height(), all.stride, all.hasAlpha};
  // With x = 100, sourceX = -10 and width = 50 on a large image, the region becomes columns 0 to
  // 39 and lands at 100 + 0 + 10 = 110. Going to double first keeps the sum from overflowing int.
  const Affine place = Affine::Translate(static_cast<double>(x) + region.left - sourceX,
                                         static_cast<double>(y) + region.top - sourceY);
  compositor_.DrawImage(target.surface, Readable(*source, target), place, state_, transparent);
  return true;
}

bool Renderer::StretchImageF(double x1, double y1, double x2, double y2, int image, bool transparent) {
  int w = 0, h = 0;
  if (!ImageSize(image, w, h)) return Fail("no image has handle " + std::to_string(image));
  // An empty image would divide by zero below, and a rectangle without width or height covers
  // nothing; both count as drawn.
  if (w <= 0 || h <= 0 || x1 == x2 || y1 == y2) return true;
  // Image column 0 lands on x1 and column w on x2. For a 100 pixel wide image with x1 = 300 and x2
  // = 100 the factor is -2, which runs the image leftwards from 300 and so mirrors it.
  const Affine map{(x2 - x1) / w, 0, x1, 0, (y2 - y1) / h, y1};
  return DrawImageMapped(map, image, transparent);
}

bool Renderer::StretchImage(int x1, int y1, int x2, int y2, int image, bool transparent) {
  return StretchImageF(x1, y1, x2, y2, image, transparent);
}


bool Renderer::DrawRotated(double centreX, double centreY, double scale, double angle, int image, bool transparent) {
  int w = 0, h = 0;
  if (!ImageSize(image, w, h)) return Fail("no image has handle " + std::to_string(image));
  // Halves are kept as fractions: an image 5 pixels wide turns about 2.5, the middle of its centre
  // pixel.
  return DrawRotatedAbout(centreX, centreY, w / 2.0, h / 2.0, scale, scale, angle, image, transparent);
}

bool Renderer::DrawRotatedAbout(double x, double y, double pivotX, double pivotY, double scaleX, double scaleY,
                                double angle, int image, bool transparent) {
  // Takes effect from the last line up: the pivot moves to the origin, then the image is scaled,
  // turned and moved to (x, y). Scaling before turning keeps scaleX and scaleY along the image's
  // own axes; the other way round, unequal scales would skew it.
  const Affine map = Affine::Translate(x, y)
                         .After(Affine::Rotate(angle))
                         .After(Affine::Scale(scaleX, scaleY))
                         .After(Affine::Translate(-pivotX, -pivotY));
  return DrawImageMapped(map, image, transparent);
}

bool Renderer::DrawFourCorners(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                               int image, bool transparent) {
  const Target target = CurrentTarget();
  if (!target.surface.pixels) return Fail("the draw target no longer exists");
  const auto source = FindSource(image);
  if (!source) return false;
  const PointF corners[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  compositor_.DrawImageQuad(target.surface, Readable(*source, target), corners, state_, transparent);
  return true;
}

bool Renderer::DrawTiled(int x1, int y1, int x2, int y2, double offsetX, double offsetY, double scale, double angle,
                         int image, bool transparent) {
  const Target target = CurrentTarget();
  if (!target.surface.pixels) return Fail("the draw target no longer exists");
  const auto source = FindSource(image);
  if (!source) return false;
  // Written as a negated comparison so that NaN is caught as well. It has to come before the map
  // is inverted, because a scale of 0 has no inverse.
  if (!(scale > 0) || !std::isfinite(scale)) return true;  // a pattern of no size draws nothing
  // Corners may come in any order; unlike in StretchImageF(), swapping them does not mirror
  // anything.
  const PixelRect area{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // The centre may fall on a half: edges 0 and 5 give 2.5. The cast also keeps the sum of two
  // large edges from overflowing int.
  const double cx = (static_cast<double>(area.left) + area.right) / 2;
  const double cy = (static_cast<double>(area.top) + area.bottom) / 2;
  // Pattern pixel (u, v) lands at the rectangle's corner plus (u - offset)
  // x scale, the whole pattern turned about the rectangle's centre.
  const Affine patternToTarget = Affine::Translate(cx, cy)
                                     .After(Affine::Rotate(angle))
                                     .After(Affine::Translate(area.left - cx, area.top - cy))
                                     .After(Affine::Scale(scale, scale))
                                     .After(Affine::Translate(-offsetX, -offsetY));
  // The compositor gets the map from target to pattern, hence the inverse. With offsetX = 10,
  // scale = 2 and no turn, pattern column 10 lies on the rectangle's left edge and column 0 lies
  // 20 pixels left of it.
  compositor_.DrawImageTiled(target.surface, Readable(*source, target), patternToTarget.Inverse(), area, state_,
                             transparent);
  return true;
}

}  // namespace platform
