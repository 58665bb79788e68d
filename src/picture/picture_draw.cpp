// Drawing one picture for the current frame, and the pictures of one number
// range. The picture's animated values, its running effects, the map scroll
// and the screen scale meet here; the geometry is left in the record
// (drawnBounds, drawnCorners, drawOffsetX/Y) for the mouse-over test.
// Positions are game pixels; kit calls get them times g_screenScale.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/basic_settings.h"
#include "picture/picture_draw_geometry.h"
#include "picture/picture_host.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "text/kept_text_pass.h"

namespace {

// Kit blend numbers for the picture blends 0..4: alpha, add, subtract,
// multiply with alpha, inverted source.
constexpr std::array<int, 5> kBlendTable = {1, 2, 3, 11, 10};
constexpr int kKitBlendNone = 0;
constexpr int kKitBlendAdd = 2;

int KitBlendFor(int32_t blend) {
  // Values past the table (5..14 reach here from the show flags) draw with
  // plain alpha blending.
  if (blend < 0 || blend >= static_cast<int32_t>(kBlendTable.size())) return kBlendTable[0];
  return kBlendTable[static_cast<size_t>(blend)];
}

int Trunc(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// The point halfway between two kit coordinates, and half their distance:
// in 64 bits, since both may sit at the ends of the int range.
int Midway(int a, int b) { return static_cast<int>((int64_t{a} + b) / 2); }
int HalfApart(int a, int b) { return static_cast<int>(std::abs(int64_t{b} - a) / 2); }

// Half of what is left of `span` pixels after whole pairs of `cell`-pixel
// tiles, cut toward zero as the tiling's offset wants it.
double HalfOfTheRest(double span, int cell) {
  const double rest = std::fmod(std::trunc(span), 2.0 * std::max(1, cell));
  return rest == rest ? std::trunc(rest / 2) : 0;
}

// The kit calls of one pass (step 16), shared by both passes.
class PictureDrawer {
 public:
  PictureDrawer(Vizu_Picture& p, const PictureGeometry& g) : p_(p), g_(g), r_(platform::TheKit().renderer()) {}

  void Draw(int32_t cell) {
    if (p_.isText) {
      DrawTextPicture(*p_.text, g_.zoomX / 100.0 * g_.pz / 100.0, g_.zoomY / 100.0 * g_.pz / 100.0,
                      g_.angle * kPictureAngleUnit);
    } else if (p_.freeTransform) {
      DrawFreeTransform(cell);
    } else if (p_.isWindow) {
      if (p_.shape == PICTURE_SHAPE_NONE) {
        DrawWindowSkin();
      } else {
        DrawShape();
      }
    } else {
      DrawImage(cell);
    }
  }

 private:
  int S(double v) const { return Trunc(v * g_screenScale); }

  // A cut form draws a sub-image of the cell, made for this draw only.
  template <typename F>
  void WithCell(int32_t cell, F&& draw) {
    const PictureCut& cut = p_.cut.Read();
    if (cut.enabled != 1) {
      draw(cell);
      return;
    }
    const int view = r_.DeriveImage(cell, cut.x, cut.y, cut.width, cut.height);
    if (view < 0) return;
    draw(view);
    r_.ReleaseImage(view);
  }

  void DrawImage(int32_t cell) {
    const double s = g_screenScale;
    if (g_.unrotated) {
      if (std::abs(g_.right - g_.left) < 1 || std::abs(g_.bottom - g_.top) < 1) return;
      WithCell(cell, [&](int image) { r_.StretchImage(S(g_.left), S(g_.top), S(g_.right), S(g_.bottom), image, true); });
      return;
    }
    const double radians = g_.angle * kPictureAngleUnit;
    if (g_editorVersion >= 230) {
      const double scaleX = g_.zoomX / 100.0 * s * g_.pz / 100.0;
      const double scaleY = g_.zoomY / 100.0 * s * g_.pz / 100.0;
      double ax = 0, ay = 0;
      if (p_.anchor == PICTURE_ANCHOR_TOP_CENTER || p_.anchor == PICTURE_ANCHOR_BOTTOM_CENTER) {
        ax = -Trunc(p_.cellWidth * scaleX / 2);
        ay = Trunc(p_.cellHeight * scaleY / 2);
      }
      WithCell(cell, [&](int image) {
        r_.DrawRotatedAbout(Trunc(s * g_.left + ax), Trunc(s * g_.top + ay), p_.cellWidth / 2, p_.cellHeight / 2,
                            scaleX, scaleY, radians, image, true);
      });
      return;
    }
    // Older data: one scale, from zoom x (zoom y when zoom x is exactly 100).
    const double z = (p_.zoomX == 100.0 ? g_.zoomYT : g_.zoomXT) * g_.pz / 100.0;
    const double zFrom = (p_.zoomXFrom == 100.0 ? g_.zoomYO : g_.zoomXO) * g_.pz / 100.0;
    const double scale = (z + (zFrom - z) * g_.L / g_.T) * 0.01 * s;
    WithCell(cell, [&](int image) { r_.DrawRotated(s * g_.left, s * g_.top, scale, radians, image, true); });
  }

  void DrawFreeTransform(int32_t cell) {
    const double s = g_screenScale;
    const auto& c = g_.corners;  // x0..x3, y0..y3
    WithCell(cell, [&](int image) {
      r_.DrawFourCorners(c[0] * s, c[4] * s, c[1] * s, c[5] * s, c[3] * s, c[7] * s, c[2] * s, c[6] * s, image, true);
    });
  }

  void DrawWindowSkin() {
    if (std::abs(g_.right - g_.left) < 1 || std::abs(g_.bottom - g_.top) < 1) return;
    if (p_.cells.size() < 9) return;
    const double l = g_.left, t = g_.top, rt = g_.right, b = g_.bottom;
    const double cw = p_.cellWidth, ch = p_.cellHeight;
    const auto piece = [&](size_t i) { return p_.cells[i]; };
    const auto stretch = [&](size_t i, double x1, double y1, double x2, double y2) {
      r_.StretchImage(S(x1), S(y1), S(x2), S(y2), piece(i), true);
    };
    stretch(0, l, t, l + cw, t + ch);
    stretch(2, rt - cw, t, rt, t + ch);
    stretch(6, l, b - ch, l + cw, b);
    stretch(8, rt - cw, b - ch, rt, b);
    if (!p_.windowDrawMode) {
      stretch(3, l, t + ch, l + cw, b - ch);
      stretch(5, rt - cw, t + ch, rt, b - ch);
      stretch(1, l + cw, t, rt - cw, t + ch);
      stretch(7, l + cw, b - ch, rt - cw, b);
      stretch(4, l + cw, t + ch, rt - cw, b - ch);
      return;
    }
    const double offY = HalfOfTheRest(b - t - ch, p_.cellHeight);
    const double offX = HalfOfTheRest(rt - l - cw, p_.cellWidth);
    const double s = g_screenScale;
    const auto tile = [&](size_t i, double x1, double y1, double x2, double y2, double ox, double oy, double angle) {
      r_.DrawTiled(S(x1), S(y1), S(x2), S(y2), ox, oy, s, angle, piece(i), true);
    };
    tile(3, l, t + ch, l + cw, b - ch, 0, offY, 0);
    tile(5, rt - cw, t + ch, rt, b - ch, 0, offY, 0);
    tile(1, l + cw, t, rt - cw, t + ch, offX, 0, 0);
    tile(7, l + cw, b - ch, rt - cw, b, offX, 0, 0);
    tile(4, l + cw, t + ch, rt - cw, b - ch, offX, offY, g_.angle * kPictureAngleUnit);
  }

  void DrawShape() {
    const int x1 = S(g_.left), x2 = S(g_.right), y1 = S(g_.top), y2 = S(g_.bottom);
    if (p_.shape != PICTURE_SHAPE_LINE && (std::abs(g_.right - g_.left) < 1 || std::abs(g_.bottom - g_.top) < 1)) {
      return;
    }
    const uint32_t white = platform::Renderer::Colour(255, 255, 255);
    const bool filled = p_.shapeFilled != 0;
    switch (p_.shape) {
      case PICTURE_SHAPE_SQUARE: r_.DrawBox(x1, y1, x2, y2, white, filled); break;
      case PICTURE_SHAPE_LINE: r_.DrawLine(x1, y1, x2, y2, white, p_.shapeFilled); break;
      case PICTURE_SHAPE_CIRCLE:
        r_.DrawOval(Midway(x1, x2), Midway(y1, y2), HalfApart(x1, x2), HalfApart(y1, y2), white, filled, 1);
        break;
      case PICTURE_SHAPE_TRIANGLE: DrawTriangle(x1, y1, x2, y2, white, filled); break;
      case PICTURE_SHAPE_GRADIENT_X:
      case PICTURE_SHAPE_GRADIENT_Y: DrawGradient(x1, y1, x2, y2); break;
      default: break;
    }
  }

  void DrawTriangle(int x1, int y1, int x2, int y2, uint32_t white, bool filled) {
    switch (p_.shapeParam) {
      case 1: r_.DrawTriangle(x1, y1, x2, y1, Midway(x1, x2), y2, white, filled); break;
      case 2: r_.DrawTriangle(x2, y1, x2, y2, x1, Midway(y1, y2), white, filled); break;
      case 3: r_.DrawTriangle(x1, y1, x1, y2, x2, Midway(y1, y2), white, filled); break;
      case 4: r_.DrawTriangle(x1, y2, x2, y2, Midway(x1, x2), y1, white, filled); break;
      default: break;
    }
  }

  void DrawGradient(int x1, int y1, int x2, int y2) {
    const int64_t n = p_.shapeParam;
    const auto digit = [&](int64_t mod, int64_t div) { return static_cast<int>(std::clamp((n % mod) / div * 29, int64_t{0}, int64_t{255})); };
    const std::array<int, 3> startColour = {digit(1000000, 100000), digit(100000, 10000), digit(10000, 1000)};
    const std::array<int, 3> endColour = {digit(1000, 100), digit(100, 10), digit(10, 1)};
    const int64_t s = std::max(1, g_screenScale);
    const bool across = p_.shape == PICTURE_SHAPE_GRADIENT_X;
    const int64_t from = across ? x1 : y1;
    const int64_t k = std::abs(int64_t{across ? x2 : y2} - from) / s;
    // Strip i covers from + i x s to one strip further; only the strips on
    // the screen are drawn, however far a zoom stretches the gradient.
    const int64_t screen = across ? g_screenWidth : g_screenHeight;  // in the kit's pixels
    const int64_t first = std::max<int64_t>(0, -from / s - 1);
    const int64_t past = std::min<int64_t>(k, (screen - from) / s + 1);
    for (int64_t i = first; i < past; ++i) {
      std::array<int, 3> c{};
      for (size_t ch = 0; ch < 3; ++ch) c[ch] = static_cast<int>(startColour[ch] - (startColour[ch] - endColour[ch]) * i / k);
      const uint32_t colour = platform::Renderer::Colour(c[0], c[1], c[2]);
      const int at = static_cast<int>(from + i * s);
      if (across) {
        r_.DrawBox(at, y1, at + static_cast<int>(s), y2, colour, true);
      } else {
        r_.DrawBox(x1, at, x2, at + static_cast<int>(s), colour, true);
      }
    }
  }

  Vizu_Picture& p_;
  const PictureGeometry& g_;
  platform::Renderer& r_;
};

}  // namespace

void Vizu_Picture::Draw(bool draw) {
  if (erased || hidden) return;
  PictureGeometry g;
  if (!ComputePictureGeometry(*this, g)) return;
  if (!draw || !platform::HasKit()) return;

  // The cell (image pictures only).
  int32_t cell = -1;
  if (!isText && !isWindow) {
    if (cells.empty()) return;
    int32_t p = effects.Read().fx8Period > 0 ? effects.Read().fx8Current : pattern;
    p = std::min<int32_t>(p, static_cast<int32_t>(cells.size()));
    if (p < 1) return;
    cell = cells[static_cast<size_t>(p - 1)];
  }

  platform::Renderer& kit = platform::TheKit().renderer();
  if (g_maskScreen.inUse != 0) {
    if (useMask == 1) kit.SetMaskUse(true);
    if (useMask == 0 || useMask == -1) kit.SetMaskUse(false);
  }
  if (nearestSampling == 1) kit.SetSampling(0);
  int parameter = Trunc(g.opacity);
  if (erasing && !erased) parameter = Trunc(static_cast<double>(g.opacityT) * g.L / g.T);
  lastDrawOpacity = parameter;
  kit.SetBlendMode(KitBlendFor(blend), std::clamp(parameter, 0, 255));

  // First pass: darkened by negative colours (and, for pictures below the
  // map's characters, by a darkening screen tone).
  std::array<int, 3> base = {255, 255, 255};
  if (number < 0 && g_editorVersion >= 306) {
    for (size_t c = 0; c < 3; ++c) {
      if (g_system.tone[c] <= 0) base[c] = 255 + g_system.tone[c];
    }
  }
  std::array<int, 3> first{};
  bool brighten = false;
  for (size_t c = 0; c < 3; ++c) {
    // The kit holds a brightness to 0..255; held here first, a colour far
    // below -255 cannot overflow the scaling.
    const int v = std::clamp(255 + g.color[c] + g.colorOffset[c], 0, 255);
    first[c] = v * base[c] / 255;
    if (int64_t{color[c]} + g.colorOffset[c] > 0 || int64_t{colorFrom[c]} + g.colorOffset[c] > 0) brighten = true;
  }
  kit.SetDrawBrightness(first[0], first[1], first[2]);
  PictureDrawer drawer(*this, g);
  drawer.Draw(cell);

  if (brighten) {
    kit.SetDrawBrightness(std::max(0, g.color[0] + g.colorOffset[0]), std::max(0, g.color[1] + g.colorOffset[1]),
                          std::max(0, g.color[2] + g.colorOffset[2]));
    kit.SetBlendMode(kKitBlendAdd, std::clamp(parameter, 0, 255));
    drawer.Draw(cell);
  }

  kit.SetBlendMode(kKitBlendNone, 255);
  kit.SetDrawBrightness(255, 255, 255);
  if (nearestSampling == 1) kit.SetSampling(g_drawMode);
}

bool PictureInLayer(int32_t number, int32_t layer) {
  switch (layer) {
    case -2: return number <= -100000;
    case -1: return number >= -99999 && number <= -1;
    case 0: return number >= 0 && number <= 99999;
    case 1: return number >= 100000;
    default: return false;
  }
}

void DrawPictureLayer(int32_t layer) {
  for (size_t i = 0; i < g_pictureList.pictures.size(); ++i) {
    Vizu_Picture& picture = g_pictureList.pictures[i];
    if (PictureInLayer(picture.number, layer)) picture.Draw(true);
  }
  if (g_maskScreen.inUse != 0 && platform::HasKit()) platform::TheKit().renderer().SetMaskUse(false);
}
