// A picture's geometry for one frame: effects, anchors, rotation centre,
// the scroll link with the map's loop, the point zoom and the culling.
#include "picture/picture_draw_geometry.h"
#include "picture/picture_interpolation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/basic_settings.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"

namespace {

// A colour or opacity worked out in floating point, as an int: held far
// past anything drawn, so that no value a save or an effect gives overflows.
int32_t HeldWhole(double value) { return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp(value, -1e9, 1e9)); }

// Channel 0 sits in bits 16 to 23, channel 2 in the lowest byte: 0x64C832 gives 100, 200 and 50.
// The mask keeps the result within 0 to 255 even for a negative value.
int32_t Percent(int32_t packed, int channel) { return (packed >> (16 - 8 * channel)) & 0xff; }

// Colour effects scale a percentage step of 1 to 2.55 (5.1 doubled); the
// factors are written as 255 / 100 and 510 / 100 so that whole steps come
// out exact (100 x 2.55 in floating point falls just below 255).
void AddColourEffects(const Vizu_Picture& p, PictureGeometry& g) {
  // The effects add up in one offset per channel, with 100 percent as the neutral value. From the
  // second effect on, the running sum is truncated along with the new part, so changing their
  // order can change the result by one.
  for (int c = 0; c < 3; ++c) {
    double offset = 0;
    if (p.effects.Read().fx0Left > 0) {
      const int32_t k = Percent(p.effects.Read().fx0Value, c) - 100;
      // Strongest at the start and fading to nothing: 150 percent with 5 of 10 frames left gives
      // 50 x 5.1 x 0.5 = 127.5, cut to 127.
      offset += std::trunc(k * 510.0 * p.effects.Read().fx0Left / (100.0 * std::max(1, p.effects.Read().fx0Total)));
    }
    const int32_t h = p.effects.Read().fx17Total / 2;
    if (p.effects.Read().fx17Left > 0 && h >= 1) {
      const int32_t k = Percent(p.effects.Read().fx17Value, c) - 100;
      // Rises and falls again, full at the halfway frame: with a total of 10 the weight is 0 at 10
      // left, 1 at 5 left and 0.2 at 1 left. The test for h above keeps a total below 2 from
      // dividing by zero.
      const double w = static_cast<double>(h - std::abs(p.effects.Read().fx17Left - h)) / h;
      offset = std::trunc(k * 255.0 * w / 100 + offset);
    }
    {
      const int32_t cTarget = Percent(p.effects.Read().fx1Target, c);
      // This one has no end: once no frames are left the target stays in force, and a target of
      // 100 adds nothing. While it runs, the origin's share is taken back, so origin 100 and
      // target 150 at half time count as 125.
      double k = cTarget - 100;
      if (p.effects.Read().fx1Left > 0) {
        k -= static_cast<double>(cTarget - Percent(p.effects.Read().fx1Origin, c)) * p.effects.Read().fx1Left / std::max(1, p.effects.Read().fx1Total);
      }
      offset = std::trunc(k * 510.0 / 100 + offset);
    }
    if (p.effects.Read().fx5Period > 0) {
      const int32_t k = Percent(p.effects.Read().fx5Value, c) - 100;
      const double period = p.effects.Read().fx5Period;
      const double q = p.effects.Read().fx5Phase;
      // Mode 0 goes from full at phase 0 down to nothing at one period and back to full at two;
      // the other modes only fall, reaching nothing at one period.
      const double w = p.effects.Read().fx5Mode == 0 ? std::abs(q - period) / period : (period - q) / period;
      offset = std::trunc(k * 510.0 * w / 100 + offset);
    }
    g.colorOffset[static_cast<size_t>(c)] = HeldWhole(offset);
  }
}

void AddShift(const Vizu_Picture& p, PictureGeometry& g) {
  g.sx = Between(p.effects.Read().fx2TargetA, p.effects.Read().fx2OriginA, p.effects.Read().fx2Left, p.effects.Read().fx2Total);
  g.sy = Between(p.effects.Read().fx2TargetB, p.effects.Read().fx2OriginB, p.effects.Read().fx2Left, p.effects.Read().fx2Total);
  if (p.effects.Read().fx3State > 0) {
    const double sign = p.effects.Read().fx3State % 2 == 1 ? 1.0 : -1.0;
    const double q = p.effects.Read().fx3Counter, h = std::max(1, p.effects.Read().fx3Period);
    // Out to the full amount in h steps and back in another h: amount 8 with h 4 gives 4 at step
    // 2, 8 at step 4 and 4 at step 6. Odd states swing toward the parameters' sign, even ones
    // against it.
    const auto swing = [&](double a) { return q < h ? std::trunc(q * a / h) : a - std::trunc((q - h) * a / h); };
    g.sx += sign * swing(p.effects.Read().fx3ParamA);
    g.sy += sign * swing(p.effects.Read().fx3ParamB);
  }
  // With both zoom ends at 100 the point zoom would move nothing, so px, py and pz keep the values
  // g came with. Otherwise the target zoom stays in force after its frames have run out.
  if (p.effects.Read().fx4TargetC != 100 || p.effects.Read().fx4OriginC != 100) {
    if (p.effects.Read().fx4Left > 0) {
      g.px = std::trunc(Between(p.effects.Read().fx4TargetA, p.effects.Read().fx4OriginA, p.effects.Read().fx4Left, p.effects.Read().fx4Total));
      g.py = std::trunc(Between(p.effects.Read().fx4TargetB, p.effects.Read().fx4OriginB, p.effects.Read().fx4Left, p.effects.Read().fx4Total));
      g.pz = std::trunc(Between(p.effects.Read().fx4TargetC, p.effects.Read().fx4OriginC, p.effects.Read().fx4Left, p.effects.Read().fx4Total));
    } else {
      g.px = p.effects.Read().fx4TargetA;
      g.py = p.effects.Read().fx4TargetB;
      g.pz = p.effects.Read().fx4TargetC;
    }
  }
}

// The anchor point's offset from the box's top-left corner, truncated.
double AnchorX(int32_t a, double w, double zoom) {
  // Anchors 3 and 4 hold the right edge, 1 and those from 5 up the middle, the rest the left edge.
  // The product is cut last: width 101 at zoom 150 gives 75.75, so 75. A negative zoom makes the
  // offset negative.
  if (a == 3 || a == 4) return std::trunc(w * zoom / 100);
  if (a == 1 || a >= 5) return std::trunc(w / 2 * zoom / 100);
  return 0;
}
double AnchorY(int32_t a, double h, double zoom) {
  if (a == 2 || a == 4 || a == 6) return std::trunc(h * zoom / 100);
  if (a == 1) return std::trunc(h / 2 * zoom / 100);
  return 0;
}

// The centre of the anchored box, about which a rotated picture turns.
// Anchors 7 and above place their box like anchor 5 across and 0 down.
void BoxCentre(int32_t a, double x, double y, double w, double h, double& cx, double& cy) {
  const double hw = std::trunc(w / 2), hh = std::trunc(h / 2);
  cx = (a == 0 || a == 2) ? x + hw : (a == 3 || a == 4) ? x - hw : x;
  cy = (a == 0 || a == 3 || a == 5 || a >= 7) ? y + hh : (a == 2 || a == 4 || a == 6) ? y - hh : y;
  // Data below version 230 takes another point for anchors 5 and 6: a 40 x 20 box with anchor 5 at
  // (100, 100) gives (120, 100) instead of (100, 110).
  if (g_editorVersion < 230 && (a == 5 || a == 6)) {
    cx += hw;
    cy -= hh;
  }
}

// Positions step in whole pixels, in integers (their truncation is the
// drawing's). One past the 32-bit range (extreme zooms, shifts and values
// from a save) takes the same steps in floating point, where the integer
// product would overflow.
double IntegerBetween(double target, double origin, int32_t left, int32_t total) {
  constexpr double kWholeRange = 2147483648.0;
  // A value that is no number fails these comparisons and so never reaches the integer casts,
  // where it would be undefined behaviour; it comes out of the lower branch still as no number.
  if (std::abs(target) < kWholeRange && std::abs(origin) < kWholeRange)
    return static_cast<double>(
        WholeBetween(static_cast<int64_t>(target), static_cast<int64_t>(origin), left, total));
  return std::trunc(target) + std::trunc((std::trunc(origin) - std::trunc(target)) * left / std::max(1, total));
}

// A whole position as an integer, held to where doubles are still whole
// (and 0 for a position that is no number).
int64_t WholePosition(double position) {
  constexpr double kExactRange = 9007199254740992.0;  // 2^53
  return std::isnan(position) ? 0 : static_cast<int64_t>(std::clamp(position, -kExactRange, kExactRange));
}

// Turns map positions into screen positions and, on a looping map, moves the picture by whole map
// lengths. Box, corners and text origin are all kept in step, as the picture's kind decides which
// of them is drawn. The text origin is in kit pixels, hence the extra scale.
void ScrollLink(Vizu_Picture& p, PictureGeometry& g) {
  p.drawOffsetX = 0;
  p.drawOffsetY = 0;
  PictureHost& host = ThePictureHost();
  const double ox = host.DisplayOriginX() / 4, oy = host.DisplayOriginY() / 4;
  const double scale = g_screenScale;
  if (p.isText) {
    p.text->originX -= static_cast<float>(ox * scale);
    p.text->originY -= static_cast<float>(oy * scale);
  }
  g.left -= ox;
  g.right -= ox;
  g.top -= oy;
  g.bottom -= oy;
  for (size_t i = 0; i < 4; ++i) {
    g.corners[i] -= ox;
    g.corners[i + 4] -= oy;
  }
  const auto wrap = [&](bool vertical, int64_t mapPixels, int32_t screen) {
    // A map smaller than the screen moves the limit out by half the difference: screen 320 and map
    // 256 give -32, so a left edge at -40 jumps to 216.
    const double bound = screen - mapPixels >= 0 ? -static_cast<double>((screen - mapPixels) / 2) : 0;
    // The second pass tests the moved position again. It can add a second map length, or take the
    // first jump back: with screen 320 and map 640, a left edge at -5 goes to 635 and returns to
    // -5, leaving the offset at 0.
    for (int pass = 0; pass < 2; ++pass) {
      double reference = vertical ? g.top : g.left;
      double amount = static_cast<double>(mapPixels);
      if (p.freeTransform) {
        const size_t at = vertical ? 4 : 0;
        reference = std::trunc((g.corners[at] + g.corners[at + 1] + g.corners[at + 2] + g.corners[at + 3]) / 4);
      } else if (p.isText) {
        reference = vertical ? p.text->originY : p.text->originX;
      }
      const double textScale = p.isText ? scale : 1.0;
      const bool below = (vertical && p.freeTransform) ? reference <= bound * textScale : reference < bound * textScale;
      double delta = 0;
      if (below) {
        delta = amount;
      } else if (reference > screen * textScale) {
        delta = -amount;
      } else {
        continue;
      }
      int32_t& offset = vertical ? p.drawOffsetY : p.drawOffsetX;
      // Counts the jumps in game pixels, without the scroll itself; it starts from 0 on each call,
      // so nothing carries over from the last frame.
      offset += static_cast<int32_t>(delta);
      if (vertical) {
        g.top += delta;
        g.bottom += delta;
        for (size_t i = 4; i < 8; ++i) g.corners[i] += delta;
        if (p.isText) p.text->originY += static_cast<float>(delta * scale);
      } else {
        g.left += delta;
        g.right += delta;
        for (size_t i = 0; i < 4; ++i) g.corners[i] += delta;
        if (p.isText) p.text->originX += static_cast<float>(delta * scale);
      }
    }
  };
  if (host.MapLoopsX()) wrap(false, int64_t{host.MapWidthTiles()} * g_tileSize, g_screenWidth);
  if (host.MapLoopsY()) wrap(true, int64_t{host.MapHeightTiles()} * g_tileSize, g_screenHeight);
}

}  // namespace

// Fills g and also writes to p: the frame total, the origins of an erasing picture, the text
// origin, the scroll offsets and the drawn bounds and corners. False means there is nothing to
// draw, but by then the record has already been updated.
bool ComputePictureGeometry(Vizu_Picture& p, PictureGeometry& g) {
  // A total of at least 1 matters beyond this function, as the drawing divides by g.T itself.
  if (p.framesTotal < 1) p.framesTotal = 1;
  g.L = std::max(0, p.framesLeft);
  g.T = p.framesTotal;
  // An erasing picture stands still: its position, zoom and angle jump to their targets and only
  // the fade goes on. Without this the frames counted for the erasing would replay the last move.
  if (p.erasing) {
    p.xFrom = p.x;
    p.yFrom = p.y;
    p.zoomXFrom = p.zoomX;
    p.zoomYFrom = p.zoomY;
    p.angleFrom = p.angle;
    if (p.freeCorners.Made()) p.freeCorners->OriginsAtTargets();
  }
  double x = std::trunc(p.x), xFrom = std::trunc(p.xFrom), y = std::trunc(p.y), yFrom = std::trunc(p.yFrom);
  std::array<double, 4> cX{}, cXFrom{}, cY{}, cYFrom{};
  const PictureCorners& corners = p.freeCorners.Read();
  for (size_t i = 0; i < 4; ++i) {
    cX[i] = std::trunc(corners.cornerX[i]);
    cXFrom[i] = std::trunc(corners.cornerXFrom[i]);
    cY[i] = std::trunc(corners.cornerY[i]);
    cYFrom[i] = std::trunc(corners.cornerYFrom[i]);
  }
  const int32_t L = g.L, T = g.T;
  for (size_t c = 0; c < 3; ++c) g.color[c] = HeldWhole(Between(p.color[c], p.colorFrom[c], L, T));

  AddColourEffects(p, g);
  AddShift(p, g);
  double zx = p.zoomX, zxFrom = p.zoomXFrom, zy = p.zoomY, zyFrom = p.zoomYFrom;
  if (p.effects.Read().fx12Active) {
    const double a = Between(p.effects.Read().fx12TargetA, p.effects.Read().fx12OriginA, p.effects.Read().fx12Left, p.effects.Read().fx12Total) / 100;
    const double b = Between(p.effects.Read().fx12TargetB, p.effects.Read().fx12OriginB, p.effects.Read().fx12Left, p.effects.Read().fx12Total) / 100;
    // The factor goes onto target and origin alike, so a zoom already under way keeps its course:
    // 50 to 100 under a factor of 2 runs from 100 to 200.
    zx *= a;
    zxFrom *= a;
    zy *= b;
    zyFrom *= b;
  }
  if (p.effects.Read().fx7Period != 0 && p.effects.Read().fx7Counter >= 0) {
    const double d = p.effects.Read().fx7Period;
    // The weight is 0 at counter 0, 1 at one period and 0 again at two. It adds percentage points
    // after the factor above, so these are not scaled by it: zoom 100 at factor 0.5 plus 20 gives
    // 70.
    const double w = (d - std::abs(p.effects.Read().fx7Counter - d)) / d;
    zx += p.effects.Read().fx7ParamA * w;
    zxFrom += p.effects.Read().fx7ParamA * w;
    zy += p.effects.Read().fx7ParamB * w;
    zyFrom += p.effects.Read().fx7ParamB * w;
  }
  double angle = p.angle, angleFrom = p.angleFrom;
  double opacity = p.opacity, opacityFrom = p.opacityFrom;
  // This one flag switches both the turn and the fade. Each is added to target and origin, which
  // leaves the picture's own change of angle and opacity intact.
  if (p.effects.Read().fx13Active) {
    const double turn = Between(p.effects.Read().fx13Target, p.effects.Read().fx13Origin, p.effects.Read().fx13Left, p.effects.Read().fx13Total);
    angle += turn;
    angleFrom += turn;
    const double fade = Between(p.effects.Read().fx14Target, p.effects.Read().fx14Origin, p.effects.Read().fx14Left, p.effects.Read().fx14Total);
    opacity += fade;
    opacityFrom += fade;
  }
  g.zoomXT = zx;
  g.zoomXO = zxFrom;
  g.zoomYT = zy;
  g.zoomYO = zyFrom;
  g.zoomX = Between(zx, zxFrom, L, T);
  g.zoomY = Between(zy, zyFrom, L, T);
  g.angle = Between(angle, angleFrom, L, T);
  g.opacity = Between(opacity, opacityFrom, L, T);
  g.opacityT = HeldWhole(opacity);
  if (p.effects.Read().fx11Active) {
    const double theta = g.angle * kPictureAngleUnit;
    const double a = Between(p.effects.Read().fx11TargetA, p.effects.Read().fx11OriginA, p.effects.Read().fx11Left, p.effects.Read().fx11Total);
    const double b = Between(p.effects.Read().fx11TargetB, p.effects.Read().fx11OriginB, p.effects.Read().fx11Left, p.effects.Read().fx11Total);
    // The shift (a, b) is along the picture's own axes, so it grows with the zoom and turns with
    // the angle: (10, 0) at zoom 200 after a quarter turn becomes (0, 20). It must come before the
    // anchoring, which starts from x and y.
    const double dx = std::trunc((a * g.zoomX * std::cos(theta) - b * g.zoomY * std::sin(theta)) / 100);
    const double dy = std::trunc((a * g.zoomX * std::sin(theta) + b * g.zoomY * std::cos(theta)) / 100);
    x += dx;
    xFrom += dx;
    y += dy;
    yFrom += dy;
    if (p.freeTransform) {
      for (size_t i = 0; i < 4; ++i) {
        cX[i] += dx;
        cXFrom[i] += dx;
        cY[i] += dy;
        cYFrom[i] += dy;
      }
    }
  }
  // A picture still turning counts as rotated even while it passes angle 0, so its way of drawing
  // does not switch in the middle of a turn. Full turns are multiples of 3600.
  g.unrotated = angle == angleFrom && std::fmod(angle, 3600.0) == 0;

  // The anchored, unrotated box of the image (and of a text picture).
  const auto anchoredBox = [&](double wT, double wO, double hT, double hO) {
    // Target and origin each use their own anchor, size and zoom, and the steps run between the
    // two finished corners. A change of anchor or cell size during a move therefore glides instead
    // of jumping.
    const double leftT = x - AnchorX(p.anchor, wT, zx), leftO = xFrom - AnchorX(p.anchorFrom, wO, zxFrom);
    const double topT = y - AnchorY(p.anchor, hT, zy), topO = yFrom - AnchorY(p.anchorFrom, hO, zyFrom);
    g.left = IntegerBetween(leftT, leftO, L, T);
    g.top = IntegerBetween(topT, topO, L, T);
    g.right = g.left + wT * g.zoomX / 100;
    g.bottom = g.top + hT * g.zoomY / 100;
  };
  std::array<double, 4> unturnedBox{};
  // For these kinds g's left and top do not end up as the drawn box's corner, so the unturned box
  // is set aside for drawnBounds.
  const bool boxOfItsOwn = p.isText || (!p.isWindow && !p.freeTransform && !g.unrotated);
  if (p.freeTransform) {
    std::array<int64_t, 8> c{};
    for (size_t i = 0; i < 4; ++i) {
      c[i] = WholePosition(IntegerBetween(cX[i], cXFrom[i], L, T));
      c[i + 4] = WholePosition(IntegerBetween(cY[i], cYFrom[i], L, T));
    }
    // WholePosition holds each corner to 2^53, so the sum of four cannot overflow 64 bits.
    const int64_t mx = (c[0] + c[1] + c[2] + c[3]) / 4, my = (c[4] + c[5] + c[6] + c[7]) / 4;
    const double theta = g.angle * kPictureAngleUnit;
    for (size_t i = 0; i < 4; ++i) {
      const double dx = static_cast<double>(c[i] - mx), dy = static_cast<double>(c[i + 4] - my);
      // The corners turn about their mean and are then zoomed about it, cut to whole pixels after
      // each step: mean 100 and corner 50 at zoom 50, unturned, give 75.
      const double tx = std::trunc(mx + dx * std::cos(theta) - dy * std::sin(theta));
      const double ty = std::trunc(my + dx * std::sin(theta) + dy * std::cos(theta));
      g.corners[i] = std::trunc(mx + (tx - mx) * g.zoomX / 100);
      g.corners[i + 4] = std::trunc(my + (ty - my) * g.zoomY / 100);
    }
  } else if (p.isWindow) {
    anchoredBox(p.divX, p.divX, p.divY, p.divY);
    g.right = std::round(g.right);
    g.bottom = std::round(g.bottom);
    // Only a skin has its edges put in order after a negative zoom. A shape keeps them as they
    // are, since swapping one pair would turn a line into the box's other diagonal.
    if (p.shape == PICTURE_SHAPE_NONE) {
      if (g.right < g.left) std::swap(g.left, g.right);
      if (g.bottom < g.top) std::swap(g.top, g.bottom);
    }
  } else if (p.isText || g.unrotated) {
    anchoredBox(p.cellWidth, p.cellWidthFrom, p.cellHeight, p.cellHeightFrom);
    unturnedBox = {g.left, g.right, g.top, g.bottom};
    if (p.isText) {
      double cornerX = g.left, cornerY = g.top;
      if (!g.unrotated) {
        const double w = p.cellWidth * g.zoomX / 200, h = p.cellHeight * g.zoomY / 200;
        const double theta = g.angle * kPictureAngleUnit;
        // The text turns about its origin, so the origin is moved to keep the box's centre in
        // place: a 100 x 40 box at (0, 0) after a quarter turn starts at (70, -30), and its centre
        // stays at (50, 20).
        cornerX += w - (w * std::cos(theta) - h * std::sin(theta));
        cornerY += h - (w * std::sin(theta) + h * std::cos(theta));
      }
      p.text->originX = static_cast<float>(cornerX * g_screenScale);
      p.text->originY = static_cast<float>(cornerY * g_screenScale);
    }
  } else {
    anchoredBox(p.cellWidth, p.cellWidthFrom, p.cellHeight, p.cellHeightFrom);
    unturnedBox = {g.left, g.right, g.top, g.bottom};
    double cxT, cyT, cxO, cyO;
    BoxCentre(p.anchor, x, y, std::trunc(p.cellWidth * zx / 100), std::trunc(p.cellHeight * zy / 100), cxT, cyT);
    BoxCentre(p.anchorFrom, xFrom, yFrom, std::trunc(p.cellWidthFrom * zxFrom / 100),
              std::trunc(p.cellHeightFrom * zyFrom / 100), cxO, cyO);
    // From here left and top hold the centre about which the image turns, while right and bottom
    // remain those of the unturned box.
    g.left = IntegerBetween(cxT, cxO, L, T);
    g.top = IntegerBetween(cyT, cyO, L, T);
  }

  // Scrolling comes before the point zoom, so px and py act as a point on the screen and not on
  // the map.
  if (p.followsScroll) ScrollLink(p, g);

  // Point zoom and shift.
  const double f = (g.pz - 100) / 100;
  if (p.freeTransform) {
    for (size_t i = 0; i < 8; ++i) {
      const double pivot = i < 4 ? g.px : g.py;
      const double shift = i < 4 ? g.sx : g.sy;
      g.corners[i] = g.corners[i] + std::trunc((g.corners[i] - pivot) * (g.pz - 100) / 100) + shift;
    }
  } else if (p.isText) {
    const double s = g_screenScale;
    p.text->originX = static_cast<float>(p.text->originX + (p.text->originX - g.px * s) * f + g.sx * s);
    p.text->originY = static_cast<float>(p.text->originY + (p.text->originY - g.py * s) * f + g.sy * s);
  } else {
    // With pz 200 and px 100, a left edge at 130 moves to 160. The shift is added afterwards and
    // is not zoomed.
    g.left += (g.left - g.px) * f + g.sx;
    g.right += (g.right - g.px) * f + g.sx;
    g.top += (g.top - g.py) * f + g.sy;
    g.bottom += (g.bottom - g.py) * f + g.sy;
  }

  if (boxOfItsOwn) {
    // The set-aside box dates from before the scroll link and the point zoom, so only the shift is
    // added to it.
    p.drawnBounds = {unturnedBox[0] + g.sx, unturnedBox[1] + g.sx, unturnedBox[2] + g.sy, unturnedBox[3] + g.sy};
  } else {
    p.drawnBounds = {g.left, g.right, g.top, g.bottom};
  }
  if (p.freeTransform) p.freeCorners->drawnCorners = g.corners;

  if (g.opacity < 1) return false;
  // The limits apply after the bounds were stored, so the record keeps the positions as worked
  // out.
  if (g_softModeFlag == 1) {
    g.left = std::clamp(g.left, -20000.0, 20000.0);
    g.right = std::clamp(g.right, -20000.0, 20000.0);
    g.top = std::clamp(g.top, -16000.0, 16000.0);
    g.bottom = std::clamp(g.bottom, -16000.0, 16000.0);
  }
  // Only an unrotated image has all four edges in g, so the other kinds are not tested. A negative
  // zoom can swap the edges, hence min and max. At the top, a box ending up to 10 pixels above the
  // screen still passes.
  if (!p.isText && !p.isWindow && !p.freeTransform && g.unrotated) {
    const double scale = std::max(1, g_screenScale);
    if (std::min(g.left, g.right) > g_screenWidth / scale) return false;
    if (std::min(g.top, g.bottom) > g_screenHeight / scale) return false;
    if (std::max(g.left, g.right) < 0) return false;
    if (std::max(g.top, g.bottom) < -10) return false;
  }
  return true;
}
