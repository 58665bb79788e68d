#pragma once
// Filters that change an image's pixels in place (premultiplied ARGB). They
// touch the pixels of the surface given, so a filter on an image shows
// through every view of it.
#include <cstdint>
#include <vector>

#include "platform/render/blend_kernels.h"
#include "platform/render/surface.h"

namespace platform {

enum class HueMode { Relative = 0, Absolute = 1 };

// Hue turned by `hue` degrees (relative) or set to `hue` (absolute, 0..360,
// grey pixels stay grey); saturation and brightness changed by percentages:
// saturation -100 greys the image, brightness -100 makes it black and +100
// white. All three at 0 in relative mode leave the pixels as they are.
// `level` picks the build of the relative mode's loop (tests check each).
void FilterHueSaturationBrightness(const Surface& surface, HueMode mode, int hue, int saturation, int brightness,
                                   BlendKernelLevel level = BlendKernelLevel::Best);

// A Gaussian-like blur (three box blurs down, then three across, each
// rounded): `strength` 100 is a spread (sigma) of one pixel; the spread is
// held to a sixth of `pixelWidth` (8, 16 or 32), and no box is wider than
// 255 pixels. Edges repeat their outermost pixels. `scratch` is working
// memory the caller keeps between calls; `level` picks the build of the
// loops (tests check each).
void FilterBlur(const Surface& surface, int pixelWidth, int strength, std::vector<uint32_t>& scratch,
                BlendKernelLevel level = BlendKernelLevel::Best);

// Every colour channel inverted; alpha stays.
void FilterInvert(const Surface& surface);

// Levels: input range [inMin, inMax] stretched to [outMin, outMax] through a
// gamma curve (gammaPercent 100 is straight; above 100 brightens the middle).
void FilterLevels(const Surface& surface, int inMin, int inMax, int gammaPercent, int outMin, int outMax);

}  // namespace platform
