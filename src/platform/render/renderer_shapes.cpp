// The renderer's shapes: boxes, lines, ovals and triangles in one colour.
#include <algorithm>

#include "platform/render/renderer.h"
#include "platform/render/shape_spans.h"

namespace platform {

uint32_t Renderer::Colour(int red, int green, int blue) {
  // Clamping comes before the cast, so a negative or oversized part cannot spill into its
  // neighbours: (300, -5, 16) gives 0xFF0010. The top byte stays 0.
  return static_cast<uint32_t>(std::clamp(red, 0, 255)) << 16 | static_cast<uint32_t>(std::clamp(green, 0, 255)) << 8 |
         static_cast<uint32_t>(std::clamp(blue, 0, 255));
}

bool Renderer::FillShape(const std::vector<Span>& spans, uint32_t colour) {
  const Target target = CurrentTarget();
  // The shape methods build their spans before they get here, so a lost target is reported at this
  // one place for all of them.
  if (!target.surface.pixels) return Fail("the draw target no longer exists");
  compositor_.FillSpans(target.surface, spans, colour, state_);
  return true;
}

namespace {

// Right and bottom are exclusive, so the clip covers columns 0 to width - 1.
PixelRect ClipOf(const Surface& s) { return {0, 0, s.width, s.height}; }

}  // namespace

bool Renderer::DrawBox(int x1, int y1, int x2, int y2, uint32_t colour, bool filled) {
  return FillShape(BoxSpans(x1, y1, x2, y2, filled, ClipOf(CurrentTarget().surface)), colour);
}

bool Renderer::DrawLine(int x1, int y1, int x2, int y2, uint32_t colour, int thickness) {
  return FillShape(LineSpans(x1, y1, x2, y2, thickness, ClipOf(CurrentTarget().surface)), colour);
}

bool Renderer::DrawOval(int centreX, int centreY, int radiusX, int radiusY, uint32_t colour, bool filled,
                        int thickness) {
  return FillShape(EllipseSpans(centreX, centreY, radiusX, radiusY, filled, thickness, ClipOf(CurrentTarget().surface)),
                   colour);
}

bool Renderer::DrawTriangle(int x1, int y1, int x2, int y2, int x3, int y3, uint32_t colour, bool filled) {
  const PixelRect clip = ClipOf(CurrentTarget().surface);
  if (filled) {
    // Through the pixel centres of the three corner pixels.
    return FillShape(TriangleSpans({x1 + 0.5, y1 + 0.5}, {x2 + 0.5, y2 + 0.5}, {x3 + 0.5, y3 + 0.5}, clip), colour);
  }
  // A line leaves out its end point, so the sides must run round in one direction, 1 to 2 to 3 and
  // back to 1: each corner then belongs to the side that starts there. Turning one side round
  // would list one corner twice and leave another out.
  std::vector<Span> spans = LineSpans(x1, y1, x2, y2, 1, clip);
  for (const auto& side : {LineSpans(x2, y2, x3, y3, 1, clip), LineSpans(x3, y3, x1, y1, 1, clip)}) {
    spans.insert(spans.end(), side.begin(), side.end());
  }
  // All three sides go out in a single fill.
  return FillShape(spans, colour);
}

}  // namespace platform
