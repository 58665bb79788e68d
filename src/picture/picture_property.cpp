// Reading a picture's state into the game's variables: position, size,
// pattern, opacity, angle, zoom, the mouse-over test, the corners and the
// movie clock.
#include <algorithm>
#include <cmath>

#include "data/basic_settings.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"

namespace {

constexpr double kPi = 3.1415926535;
// The angles at the mouse over a closed outline add up to a whole turn
// when the mouse is inside; a little below 2 pi allows for rounding.
constexpr double kInsideTurn = 6.233185307;

struct Point {
  double x, y;
};

// Clamped before the cast, because converting a double outside the int32_t range is undefined.
int32_t Trunc(double v) { return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0)); }

// The angle at m between a and b; nullopt-like -1 when m lies on a point
// (closer than one pixel), which counts as over the picture.
double AngleAt(Point m, Point a, Point b, bool& onCorner) {
  const double ax = a.x - m.x, ay = a.y - m.y, bx = b.x - m.x, by = b.y - m.y;
  const double la = std::trunc(std::hypot(ax, ay)), lb = std::trunc(std::hypot(bx, by));
  if (la == 0 || lb == 0) {
    onCorner = true;
    return 0;
  }
  // Truncated lengths can be shorter than the true ones, which pushes the cosine past 1: two
  // vectors of (1.5, 0) give 2.25 / 1. The clamp keeps acos from returning NaN.
  return std::acos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0, 1.0));
}

// 1 when the angles at m over the closed outline exceed the inside turn.
bool Encloses(Point m, const std::vector<Point>& outline) {
  bool onCorner = false;
  double sum = 0;
  // The modulo joins the last point to the first. At the centre of a square, four angles of pi / 2
  // add up to about 6.283, just over the limit.
  for (size_t i = 0; i < outline.size(); ++i) sum += AngleAt(m, outline[i], outline[(i + 1) % outline.size()], onCorner);
  return onCorner || sum > kInsideTurn;
}

}  // namespace

bool Vizu_Picture::MouseOver() {
  if (erased) return false;
  // Must run before drawnBounds and drawnCorners are read: it brings them up to this frame without
  // drawing anything.
  Draw(false);
  const int32_t left = std::max(0, framesLeft), total = std::max(1, framesTotal);
  const int64_t turn =
      effects.Read().fx13Target - (int64_t{effects.Read().fx13Target} - effects.Read().fx13Origin) * effects.Read().fx13Left / std::max(1, effects.Read().fx13Total);
  const double angleNow = static_cast<double>(int64_t{angle} + (int64_t{angleFrom} - angle) * left / total);
  // Angles count tenths of a degree, so 900 becomes a quarter turn.
  const double theta = (angleNow + static_cast<double>(turn)) * kPi / 1800;
  const Point m{static_cast<double>(g_input.mouseX), static_cast<double>(g_input.mouseY)};
  const std::array<double, 8>& drawnCorners = freeCorners.Read().drawnCorners;
  const std::array<Point, 4> p = {Point{drawnCorners[0], drawnCorners[4]}, Point{drawnCorners[1], drawnCorners[5]},
                                  Point{drawnCorners[2], drawnCorners[6]}, Point{drawnCorners[3], drawnCorners[7]}};
  if (g_editorVersion >= 230 && !isWindow && (freeTransform || theta != 0)) {
    if (freeTransform) {
      // The triangles are the two ways to split the four corners, along 0-3 and along 1-2. A hit
      // in one of them is enough.
      for (const auto& [a, b, c] : {std::array{0, 3, 2}, std::array{0, 1, 3}, std::array{1, 3, 2}, std::array{2, 0, 1}}) {
        if (Encloses(m, {p[static_cast<size_t>(a)], p[static_cast<size_t>(b)], p[static_cast<size_t>(c)]})) return true;
      }
      return false;
    }
    const auto [l, r, t, b] = drawnBounds;
    const double cx = std::trunc((l + r) * 0.5), cy = std::trunc((t + b) * 0.5);
    // Turns a corner of the upright box about the box's centre. For a box 100 x 50 at the origin,
    // a quarter turn takes (0, 0) to (75, -25).
    const auto turned = [&](double x, double y) {
      return Point{cx + (x - cx) * std::cos(theta) - (y - cy) * std::sin(theta),
                   cy + (x - cx) * std::sin(theta) + (y - cy) * std::cos(theta)};
    };
    // The corners must follow the outline, since Encloses measures the angle between neighbours.
    return Encloses(m, {turned(l, t), turned(r, t), turned(r, b), turned(l, b)});
  }
  if (freeTransform) {
    double minX = 999999, maxX = -999999, minY = 999999, maxY = -999999;
    for (const Point& c : p) {
      minX = std::min(minX, std::trunc(c.x));
      maxX = std::max(maxX, std::trunc(c.x));
      minY = std::min(minY, std::trunc(c.y));
      maxY = std::max(maxY, std::trunc(c.y));
    }
    return minX <= m.x && m.x <= maxX && minY <= m.y && m.y <= maxY;
  }
  const auto [l, r, t, b] = drawnBounds;
  // The bounds may come in either order, hence min and max; the edges count as inside.
  return std::min(l, r) <= m.x && m.x <= std::max(l, r) && std::min(t, b) <= m.y && m.y <= std::max(t, b);
}

int32_t Vizu_Picture::GetProperty(int32_t property) {
  const int32_t left = std::max(0, framesLeft), total = std::max(1, framesTotal);
  // Before the last frame this lies between origin and target: from 100 to 300 with 5 of 20 frames
  // left it gives 250.
  const auto between = [&](double target, double origin) { return target + (origin - target) * left / total; };
  const auto integerBetween = [&](int32_t target, int32_t origin) {
    return static_cast<int32_t>(int64_t{target} + (int64_t{origin} - target) * left / total);
  };
  PictureHost& host = ThePictureHost();
  const int32_t sx = followsScroll ? host.DisplayOriginX() / 4 : 0;
  const int32_t sy = followsScroll ? host.DisplayOriginY() / 4 : 0;
  const PictureCorners& corners = freeCorners.Read();
  // The mean of the four corners. The running sum is truncated after each addition, so four
  // corners at 10.5 add up to 40 and give 10.
  const auto cornerSum = [&](const std::array<double, 4>& target, const std::array<double, 4>& origin) {
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) sum = std::trunc(sum + between(target[i], origin[i]));
    return Trunc(sum / 4);
  };
  const auto corner = [&](const std::array<double, 4>& target, const std::array<double, 4>& origin, size_t i,
                          int32_t scroll) { return freeTransform ? Trunc(between(target[i], origin[i]) - scroll) : -1; };
  switch (property) {
    case 0:
      if (freeTransform) return cornerSum(corners.cornerX, corners.cornerXFrom) + drawOffsetX - sx;
      return Trunc(between(x, xFrom) - sx + drawOffsetX);
    case 1:
      if (freeTransform) return cornerSum(corners.cornerY, corners.cornerYFrom) + drawOffsetY - sy;
      return Trunc(between(y, yFrom) - sy + drawOffsetY);
    // A window's size is its divisions times the target zoom, so 200 at 150 percent gives 300;
    // other pictures report the cell without zoom.
    case 2: return isWindow ? Trunc(divX * zoomX / 100) : cellWidth;
    case 3: return isWindow ? Trunc(divY * zoomY / 100) : cellHeight;
    case 4: return pattern;
    case 5: return integerBetween(opacity, opacityFrom);
    case 6: return integerBetween(angle, angleFrom);
    case 7: {
      // One number stands for both zooms: the horizontal one, unless it is exactly 100, when the
      // vertical one is given. Zooms of 100 and 150 give 150.
      const double z = between(zoomX, zoomXFrom);
      return z == 100 ? Trunc(between(zoomY, zoomYFrom)) : Trunc(z);
    }
    case 8: return MouseOver() ? 1 : 0;
    case 9:
      if (erased) return 0;
      if (!erasing) return 1;
      return framesLeft > 0 ? 1 : 0;
    case 10: {
      if (!isText) return -1;
      // With revealPos 9.6, 2 uncounted bytes, multiplier 1 and speed 30, this is 9 + 2 - 1 + 1 =
      // 11, so a text of 11 bytes counts as fully shown.
      const double shown = std::trunc(text->revealPos) + text->uncountedBytes - g_frameMultiplier * text->speed / 30 + 1;
      return shown >= static_cast<double>(text->text.size()) ? 1 : 0;
    }
    case 11: return Trunc(between(zoomX, zoomXFrom));
    case 12: return Trunc(between(zoomY, zoomYFrom));
    case 13: case 15: case 17: case 19:
      // Odd numbers are the x of corners 0 to 3, so 17 reads corner 2; the even ones below do the
      // same for y.
      return corner(corners.cornerX, corners.cornerXFrom, static_cast<size_t>((property - 13) / 2), sx);
    case 14: case 16: case 18: case 20:
      return corner(corners.cornerY, corners.cornerYFrom, static_cast<size_t>((property - 14) / 2), sy);
    case 21: {
      const int64_t position = host.MoviePosition(graph);
      const int64_t length = GetProperty(22);
      // A movie whose playing value is 0 and that stands within 24 ms of its end reports the full
      // length, so position 9980 of 10000 reads as 10000.
      if (movie.Read().playing == 0 && length > 0 && length - position <= 24) return static_cast<int32_t>(length);
      return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    }
    case 22: {
      const int64_t frames = host.MovieFrameCount(graph);
      const int64_t micros = std::max<int64_t>(1, host.MovieFrameTimeMicros(graph));
      // Frames times microseconds, given in milliseconds: 300 frames of 33333 give 9999. The
      // product is formed in 64 bits and clamped before the cast.
      return static_cast<int32_t>(std::clamp<int64_t>(frames * micros / 1000, INT32_MIN, INT32_MAX));
    }
    default: return -1;
  }
}
