#pragma once
// Where and how a picture lands this frame: its animated values at the
// current frame with the running effects applied, the box (or the four
// corners) after the scroll link and the point zoom, and whether anything
// is left to draw. Computing it also stores the drawn bounds, corners and
// scroll offsets in the record, as the mouse-over test reads them.
#include <array>
#include <cstdint>

class Vizu_Picture;

// Tenths of a degree to radians; a positive angle turns clockwise on screen.
inline constexpr double kPictureAngleUnit = 0.0017453292519444446;

struct PictureGeometry {
  int32_t L = 0, T = 1;  // frames left (not below 0) and total (at least 1)
  double zoomX = 100, zoomY = 100;      // current zooms, effects included
  double zoomXT = 100, zoomXO = 100, zoomYT = 100, zoomYO = 100;
  double angle = 0;                     // current angle, tenths of a degree
  double opacity = 255;                 // current opacity
  int32_t opacityT = 255;               // the opacity target, effects included
  bool unrotated = true;
  std::array<int32_t, 3> color = {0, 0, 0};        // current colour offsets
  std::array<int32_t, 3> colorOffset = {0, 0, 0};  // from the colour effects
  double sx = 0, sy = 0;                // shift
  double px = 0, py = 0, pz = 100;      // point zoom
  double left = 0, top = 0, right = 0, bottom = 0;  // game pixels
  std::array<double, 8> corners = {};   // free transform: x0..x3, y0..y3
};

// Fills `g`; false when the picture has nothing to draw this frame
// (opacity below 1, or an unrotated image wholly off screen).
bool ComputePictureGeometry(Vizu_Picture& picture, PictureGeometry& g);
// Whether a picture number belongs to a drawing layer (-2, -1, 0, 1).
bool PictureInLayer(int32_t number, int32_t layer);
