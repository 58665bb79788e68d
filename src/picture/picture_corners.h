#pragma once
// The four corners of a four-corner picture and the steps its commands take
// on them, each done in one place.
#include <array>
#include <cmath>
#include <cstdint>

#include "picture/picture_interpolation.h"

// The corners (top-left, top-right, bottom-left, bottom-right) with their
// origins, and where the picture's last draw put them on screen (the four
// x, then the four y). Only pictures shown or moved by corners use them; a
// record keeps them out of line.
struct PictureCorners {
  std::array<double, 4> cornerX = {0, 0, 0, 0};
  std::array<double, 4> cornerXFrom = {0, 0, 0, 0};
  std::array<double, 4> cornerY = {0, 0, 0, 0};
  std::array<double, 4> cornerYFrom = {0, 0, 0, 0};
  std::array<double, 8> drawnCorners = {0, 0, 0, 0, 0, 0, 0, 0};

  // The origins become the targets.
  void OriginsAtTargets() {
    cornerXFrom = cornerX;
    cornerYFrom = cornerY;
  }
  // The origins become where the corners stand, in whole pixels, with
  // `left` frames of `total` still to run (the targets once none are left).
  void OriginsAtCurrent(int32_t left, int32_t total) {
    if (left < 1) {
      OriginsAtTargets();
      return;
    }
    for (size_t i = 0; i < 4; ++i) {
      cornerXFrom[i] = std::trunc(Between(cornerX[i], cornerXFrom[i], left, total));
      cornerYFrom[i] = std::trunc(Between(cornerY[i], cornerYFrom[i], left, total));
    }
  }
  // Targets and origins alike on the box from `left` to `right`, `top` to
  // `bottom`.
  void OnBox(double left, double right, double top, double bottom) {
    cornerX = cornerXFrom = {left, right, left, right};
    cornerY = cornerYFrom = {top, top, bottom, bottom};
  }
  // The targets at the origins moved by (dx, dy).
  void TargetsAtOriginsPlus(double dx, double dy) {
    for (size_t i = 0; i < 4; ++i) {
      cornerX[i] = cornerXFrom[i] + dx;
      cornerY[i] = cornerYFrom[i] + dy;
    }
  }
  // The targets at `corners` (x then y of each corner in turn), taken from
  // the origins when `relative`.
  template <typename Number>
  void TargetsAt(const std::array<Number, 8>& corners, bool relative) {
    for (size_t i = 0; i < 4; ++i) {
      cornerX[i] = corners[2 * i] + (relative ? cornerXFrom[i] : 0);
      cornerY[i] = corners[2 * i + 1] + (relative ? cornerYFrom[i] : 0);
    }
  }
  // The mean of the origins' x, and of their y.
  double OriginMeanX() const { return (cornerXFrom[0] + cornerXFrom[1] + cornerXFrom[2] + cornerXFrom[3]) / 4; }
  double OriginMeanY() const { return (cornerYFrom[0] + cornerYFrom[1] + cornerYFrom[2] + cornerYFrom[3]) / 4; }
};
