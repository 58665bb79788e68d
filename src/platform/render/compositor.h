#pragma once
// Puts images and flat colour onto a target surface under the draw state:
// the blend mode with its opacity, the brightness tint and the sampling.
// Our own loops (blend_kernels.h) blend every draw at a whole-pixel
// position, in any mode, and sample turned draws and filtered stretches
// (all but turned filtered ones exactly as pixman would sample them);
// pixman does the other resampling (unfiltered stretches, four corners,
// tiles). Keeps scratch memory between draws, so one compositor belongs to
// one renderer.
#include <cstdint>
#include <vector>

#include "platform/render/affine.h"
#include "platform/render/draw_state.h"
#include "platform/render/stretch_sampler.h"
#include "platform/render/surface.h"

namespace platform {

// A run of pixels [left, right) on row y.
struct Span {
  int y = 0, left = 0, right = 0;
};

// Where drawing may land: one byte per target pixel, 0 lets drawing
// through and anything else blocks it. Pixels beyond it are not blocked.
struct MaskPlane {
  const uint8_t* values = nullptr;
  int width = 0;
  int height = 0;
};

class Compositor {
 public:
  // While a mask is set, every draw changes only the pixels it lets through.
  // The plane must stay valid until it is replaced or cleared (nullptr).
  void SetMask(const MaskPlane* mask) { mask_ = mask; }

  // Draws `source` through `sourceToTarget`. Without `transparent` the
  // source's alpha channel is ignored (every pixel counts as opaque).
  // Returns the target area that may have changed (empty when none did).
  PixelRect DrawImage(const Surface& target, const Surface& source, const Affine& sourceToTarget,
                      const DrawState& state, bool transparent);

  // Maps the source's corners onto a four-cornered shape as two triangles:
  // (top-left, top-right, bottom-left) and (top-right, bottom-right,
  // bottom-left), each an affine map of its half of the image.
  PixelRect DrawImageQuad(const Surface& target, const Surface& source, const PointF corners[4],
                          const DrawState& state, bool transparent);

  // Fills `area` with the source repeated without end, through a map from
  // target pixels to source pixels.
  PixelRect DrawImageTiled(const Surface& target, const Surface& source, const Affine& targetToSource,
                           const PixelRect& area, const DrawState& state, bool transparent);

  // Draws the source at integer (x, y) through a greyscale rule image
  // (stretched over the source): pixels whose rule value lies below the
  // border have gone, with a linear ramp over `bandWidth` rule levels. At
  // border 0 the whole source shows, at 255 none of it.
  PixelRect DrawImageWithRule(const Surface& target, const Surface& source, const Surface& rule, int x, int y,
                              int border, int bandWidth, const DrawState& state, bool transparent);

  // Blends an opaque colour (0xRRGGBB) over the spans, clipped to the target.
  PixelRect FillSpans(const Surface& target, const std::vector<Span>& spans, uint32_t rgb, const DrawState& state);

  // The target area that DrawImage would touch, clipped to the target.
  static PixelRect Footprint(const Surface& target, const Surface& source, const Affine& sourceToTarget);

 private:
  class MaskGuard;

  std::vector<uint32_t> scratch_;
  std::vector<uint32_t> scratch2_;
  StretchSampler stretch_;
  std::vector<uint32_t> beforeMask_;
  std::vector<int> ruleColumns_;
  std::vector<uint32_t> stretchedRule_;  // the rule pixel under each drawn pixel of a row, when stretched
  const MaskPlane* mask_ = nullptr;
};

}  // namespace platform
