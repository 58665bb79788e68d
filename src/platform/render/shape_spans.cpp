/*
 * Turns boxes, triangles, lines and ellipses into lists of one-row pixel runs, each holding its
 * left pixel but not its right, already cut to the clip. Each shape first narrows its loop to the
 * rows, or for a thin line the steps, that the clip can show, and leaves out runs that come out
 * empty. A thick line is handed to the triangle code as two halves of a rectangle.
 */
#include "platform/render/shape_spans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/triangle_coverage.h"

namespace platform {
namespace {

void AddSpan(std::vector<Span>& spans, int y, int left, int right, const PixelRect& clip) {
  if (y < clip.top || y >= clip.bottom) return;
  left = std::max(left, clip.left);
  right = std::min(right, clip.right);
  if (left < right) spans.push_back({y, left, right});
}

// Rows y with (y - centre) within `radius` and inside the clip.
void RowRange(int64_t centre, int64_t radius, const PixelRect& clip, int& first, int& last) {
  // A shape clear of the clip leaves first above last, so the caller's loop runs no rows. Both
  // values fit an int as long as radius is not negative.
  first = static_cast<int>(std::max<int64_t>(centre - radius, clip.top));
  last = static_cast<int>(std::min<int64_t>(centre + radius, clip.bottom - 1));
}

// Half the width of an ellipse's row at distance dy from its centre.
int64_t HalfWidth(int64_t radiusX, int64_t radiusY, int64_t dy) {
  // A flat ellipse has only the row dy = 0, and the division below would be by zero.
  if (radiusY == 0) return radiusX;
  const double f = 1.0 - static_cast<double>(dy) * dy / (static_cast<double>(radiusY) * radiusY);
  // Radius 5 at dy 3 gives 5 * sqrt(0.64) = 4; the 1e-9 keeps a product a hair under 4 from
  // flooring to 3.
  return static_cast<int64_t>(std::floor(radiusX * std::sqrt(std::max(0.0, f)) + 1e-9));
}

}  // namespace

std::vector<Span> BoxSpans(int x1, int y1, int x2, int y2, bool filled, const PixelRect& clip) {
  std::vector<Span> spans;
  const int left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (left == right || top == bottom) return spans;
  const int first = std::max(top, clip.top), last = std::min(bottom, clip.bottom);
  // A box at most two pixels wide or tall has no inside. Drawn as an outline, a one-pixel-wide box
  // would list the same pixel as both left and right edge.
  const bool solid = filled || int64_t{right} - left <= 2 || int64_t{bottom} - top <= 2;
  for (int y = first; y < last; ++y) {
    // Compared with the unclipped edges, so a box cut by the clip gains no false border there.
    if (solid || y == top || y == bottom - 1) {
      AddSpan(spans, y, left, right, clip);
    } else {
      AddSpan(spans, y, left, left + 1, clip);
      AddSpan(spans, y, right - 1, right, clip);
    }
  }
  return spans;
}

std::vector<Span> TriangleSpans(PointF a, PointF b, PointF c, const PixelRect& clip) {
  std::vector<Span> spans;
  const TriangleCoverage triangle(a, b, c);
  if (triangle.Degenerate()) return spans;
  const PixelRect area = triangle.Bounds().Intersect(clip);
  for (int y = area.top; y < area.bottom; ++y) {
    int x = area.left;
    while (x < area.right) {
      while (x < area.right && !triangle.Covers(x, y)) ++x;
      const int start = x;
      while (x < area.right && triangle.Covers(x, y)) ++x;
      // Empty when the search ran off the row's end without meeting a covered pixel.
      if (start < x) spans.push_back({y, start, x});
    }
  }
  return spans;
}

std::vector<Span> LineSpans(int x1, int y1, int x2, int y2, int thickness, const PixelRect& clip) {
  std::vector<Span> spans;
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  // Also keeps length and steps, both divisors below, from being zero.
  if (dx == 0 && dy == 0) return spans;
  if (thickness > 1) {
    // A rectangle about the line through the pixel centres, as two triangles.
    const double length = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    // The line's normal, half the thickness long: (0,0) to (10,0) at thickness 4 gives (0, 2), so
    // the rectangle spans y -1.5 to 2.5.
    const double nx = -dy / length * thickness / 2.0, ny = dx / length * thickness / 2.0;
    const PointF p{x1 + 0.5, y1 + 0.5}, q{x2 + 0.5, y2 + 0.5};
    const PointF c1{p.x + nx, p.y + ny}, c2{q.x + nx, q.y + ny}, c3{q.x - nx, q.y - ny}, c4{p.x - nx, p.y - ny};
    spans = TriangleSpans(c1, c2, c3, clip);
    const std::vector<Span> second = TriangleSpans(c1, c3, c4, clip);
    spans.insert(spans.end(), second.begin(), second.end());
    return spans;
  }
  // One pixel per step along the longer axis, the end point left out. Only
  // the steps inside the clip are walked.
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const int64_t steps = alongX ? std::llabs(dx) : std::llabs(dy);
  const int64_t major0 = alongX ? x1 : y1, majorStep = (alongX ? dx : dy) > 0 ? 1 : -1;
  const int64_t minor0 = alongX ? y1 : x1, minorDelta = alongX ? dy : dx;
  const int64_t low = alongX ? clip.left : clip.top, high = alongX ? clip.right - 1 : clip.bottom - 1;
  // From x 10 down to 0 with clip columns 0 to 7, steps 3 to 9 remain, drawing x 7 to 1.
  int64_t firstStep = majorStep > 0 ? low - major0 : major0 - high;
  int64_t lastStep = majorStep > 0 ? high - major0 : major0 - low;
  firstStep = std::max<int64_t>(firstStep, 0);
  lastStep = std::min<int64_t>(lastStep, steps - 1);
  for (int64_t i = firstStep; i <= lastStep; ++i) {
    const int64_t major = major0 + i * majorStep;
    // Rounded minor coordinate: minor0 + i * minorDelta / steps, the
    // product in 128 bits (both factors reach 2^32).
    const __int128 num = __int128{2} * i * minorDelta + steps;
    // Division rounds toward zero, so negatives are handled apart to round down: delta -3 over 4
    // steps at i = 1 gives num -2 and offset -1, not 0.
    const int64_t minor =
        minor0 + static_cast<int64_t>(num >= 0 ? num / (2 * steps) : -((-num + 2 * steps - 1) / (2 * steps)));
    const int64_t x = alongX ? major : minor, y = alongX ? minor : major;
    // The step range bounds only the longer axis; the other can still leave the clip.
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
    spans.push_back({static_cast<int>(y), static_cast<int>(x), static_cast<int>(x) + 1});
  }
  return spans;
}

std::vector<Span> EllipseSpans(int centreX, int centreY, int radiusX, int radiusY, bool filled, int thickness,
                               const PixelRect& clip) {
  std::vector<Span> spans;
  if (radiusX < 0 || radiusY < 0) return spans;
  thickness = std::max(thickness, 1);
  const int64_t innerX = int64_t{radiusX} - thickness, innerY = int64_t{radiusY} - thickness;
  // A thickness greater than either radius leaves no hole, so the ellipse is drawn solid.
  const bool ring = !filled && innerX >= 0 && innerY >= 0;
  int first = 0, last = -1;
  RowRange(centreY, radiusY, clip, first, last);
  for (int y = first; y <= last; ++y) {
    const int64_t dy = int64_t{y} - centreY;
    const int64_t outer = HalfWidth(radiusX, radiusY, dy);
    const int64_t left = centreX - outer, right = centreX + outer + 1;
    // Clips in 64 bits before narrowing, since centre plus or minus radius may not fit an int.
    auto add = [&](int64_t l, int64_t r) {
      l = std::max<int64_t>(l, clip.left), r = std::min<int64_t>(r, clip.right);
      if (l < r) spans.push_back({y, static_cast<int>(l), static_cast<int>(r)});
    };
    // Rows above and below the hole are one unbroken run.
    if (!ring || std::llabs(dy) > innerY) {
      add(left, right);
      continue;
    }
    const int64_t inner = HalfWidth(innerX, innerY, dy);
    // With both radii 5, thickness 1 and centre 0, row 0 has outer 5 and inner 4: runs -5 to -4
    // and 5 to 6, one pixel each.
    add(left, centreX - inner);
    add(centreX + inner + 1, right);
  }
  return spans;
}

}  // namespace platform
