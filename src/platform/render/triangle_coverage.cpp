/*
 * Tests pixel centres against three edge equations prepared once by the constructor, which also
 * settles the winding, the tie rule and the bounds that Covers and its callers rely on.
 */
#include "platform/render/triangle_coverage.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

double Side(PointF from, PointF to, double x, double y) {
  return (to.x - from.x) * (y - from.y) - (to.y - from.y) * (x - from.x);
}

bool Before(PointF p, PointF q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

int ClampedFloor(double v) { return static_cast<int>(std::clamp(std::floor(v), -1.0e8, 1.0e8)); }

}  // namespace

TriangleCoverage::TriangleCoverage(PointF a, PointF b, PointF c) {
  const double area = Side(a, b, c.x, c.y);
  // Written as a negated comparison so that a NaN area is rejected along with zero; bounds_ then
  // stays empty.
  if (!(std::fabs(area) > 0) || !std::isfinite(area)) {
    degenerate_ = true;
    return;
  }
  const double orientation = area > 0 ? 1 : -1;
  const PointF corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    PointF from = corners[i], to = corners[(i + 1) % 3];
    double sign = orientation;
    // Swapping the ends flips the sign, so the inside stays the same. For a shared edge from (2.5,
    // 0) to (2.5, 4), the triangle on the right owns centres at x = 2.5.
    if (Before(to, from)) {
      std::swap(from, to);
      sign = -sign;
    }
    // The edge as the inside sees it runs along sign * (to - from); centres on
    // an edge going up, or going right along a horizontal, belong inside.
    const double dy = sign * (to.y - from.y), dx = sign * (to.x - from.x);
    edges_[i] = {from, to, sign, dy < 0 || (dy == 0 && dx > 0)};
  }
  const double minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
  const double minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
  // Adding one makes the far edges exclusive while keeping the pixel that holds the maximum.
  bounds_ = {ClampedFloor(minX), ClampedFloor(minY), ClampedFloor(maxX) + 1, ClampedFloor(maxY) + 1};
}

bool TriangleCoverage::Covers(int x, int y) const {
  if (degenerate_) return false;
  const double cx = x + 0.5, cy = y + 0.5;
  for (const Edge& e : edges_) {
    const double s = e.sign * Side(e.from, e.to, cx, cy);
    if (s < 0 || (s == 0 && !e.tieInside)) return false;
  }
  return true;
}

}  // namespace platform
