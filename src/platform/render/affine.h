#pragma once
// An affine map of the plane: x' = xx*x + xy*y + tx, y' = yx*x + yy*y + ty.
// Draw calls describe where an image lands by the map from its pixels to
// the target's pixels.
#include <cmath>

namespace platform {

struct PointF {
  double x = 0, y = 0;
};

struct Affine {
  double xx = 1, xy = 0, tx = 0;
  double yx = 0, yy = 1, ty = 0;

  static Affine Translate(double x, double y) { return {1, 0, x, 0, 1, y}; }
  static Affine Scale(double sx, double sy) { return {sx, 0, 0, 0, sy, 0}; }
  static Affine Rotate(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, -s, 0, s, c, 0};
  }

  PointF Apply(PointF p) const { return {xx * p.x + xy * p.y + tx, yx * p.x + yy * p.y + ty}; }
  // This map after `first`: (this * first)(p) = this(first(p)).
  Affine After(const Affine& first) const {
    return {xx * first.xx + xy * first.yx, xx * first.xy + xy * first.yy, xx * first.tx + xy * first.ty + tx,
            yx * first.xx + yy * first.yx, yx * first.xy + yy * first.yy, yx * first.tx + yy * first.ty + ty};
  }
  double Determinant() const { return xx * yy - xy * yx; }
  // Only meaningful when the determinant is not 0.
  Affine Inverse() const {
    const double d = Determinant();
    return {yy / d, -xy / d, (xy * ty - yy * tx) / d, -yx / d, xx / d, (yx * tx - xx * ty) / d};
  }
  bool AxisAligned() const { return xy == 0 && yx == 0; }
  bool IntegerTranslation() const {
    return xx == 1 && yy == 1 && AxisAligned() && tx == std::floor(tx) && ty == std::floor(ty);
  }
};

}  // namespace platform
