#pragma once
// Which pixels a triangle covers: a pixel belongs to it when its centre lies
// inside. A centre exactly on an edge is given to exactly one of the two
// triangles that share the edge (each edge's equation is computed the same
// way whichever triangle asks, and a fixed rule breaks the tie), so meshes
// of triangles have neither gaps nor pixels drawn twice.
#include "platform/render/affine.h"
#include "platform/render/surface.h"

namespace platform {

class TriangleCoverage {
 public:
  TriangleCoverage(PointF a, PointF b, PointF c);

  bool Degenerate() const { return degenerate_; }
  // Pixel (x, y), that is its centre (x + 0.5, y + 0.5).
  bool Covers(int x, int y) const;
  // The pixels that may be covered (not clipped).
  PixelRect Bounds() const { return bounds_; }

 private:
  struct Edge {
    PointF from, to;  // in a canonical order, so both triangles of an edge compute it alike
    double sign;      // +1 or -1: which side of the canonical edge is inside
    bool tieInside;   // whether a centre exactly on the edge counts as inside
  };
  Edge edges_[3];
  PixelRect bounds_;
  bool degenerate_ = false;
};

}  // namespace platform
