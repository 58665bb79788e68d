#pragma once
// Shapes as runs of pixels: boxes, lines, ellipses and triangles, each
// limited to a clip rectangle so a huge shape costs only what is visible.
#include <vector>

#include "platform/render/compositor.h"

namespace platform {

std::vector<Span> BoxSpans(int x1, int y1, int x2, int y2, bool filled, const PixelRect& clip);
std::vector<Span> LineSpans(int x1, int y1, int x2, int y2, int thickness, const PixelRect& clip);
std::vector<Span> EllipseSpans(int centreX, int centreY, int radiusX, int radiusY, bool filled, int thickness,
                               const PixelRect& clip);
std::vector<Span> TriangleSpans(PointF a, PointF b, PointF c, const PixelRect& clip);

}  // namespace platform
