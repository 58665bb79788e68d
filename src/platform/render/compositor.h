#pragma once
// Puts one image onto a target surface under the draw state: the place
// (an affine map), the blend mode with its opacity, the brightness tint and
// the sampling. Pixman does the plain copies, alpha and additive blends and
// every resampling; our own loops do the rest. Keeps scratch memory between
// draws, so one compositor belongs to one renderer.
#include <cstdint>
#include <vector>

#include "platform/render/affine.h"
#include "platform/render/draw_state.h"
#include "platform/render/surface.h"

namespace platform {

class Compositor {
 public:
  // Draws `source` through `sourceToTarget`. Without `transparent` the
  // source's alpha channel is ignored (every pixel counts as opaque).
  // Returns the target area that may have changed (empty when none did).
  PixelRect DrawImage(const Surface& target, const Surface& source, const Affine& sourceToTarget,
                      const DrawState& state, bool transparent);

  // The target area that DrawImage would touch, clipped to the target.
  static PixelRect Footprint(const Surface& target, const Surface& source, const Affine& sourceToTarget);

 private:
  std::vector<uint32_t> scratch_;
};

}  // namespace platform
