// Moving and erasing pictures: the ordinary move, the four-corner move, the
// erase and the end of a fade. A move starts from what the picture would
// show after this frame's step, so a change in mid-move runs on smoothly.
#include <algorithm>
#include <cmath>

#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_interpolation.h"
#include "picture/picture_record.h"
#include "state/startup_globals.h"

namespace {

// A whole-number value between its start and its target.
int32_t IntegerBetween(int32_t target, int32_t origin, int32_t left, int32_t total) {
  // The division truncates toward zero, which leaves the result on the target's side: from 0 to
  // 255 with 3 of 10 frames left gives 255 - 76 = 179.
  return static_cast<int32_t>(WholeBetween(int64_t{target}, int64_t{origin}, left, total));
}

// The first entry is an empty text and the watch text, if there is one, follows it. Each command
// pushes one such list along with its queue entry, so delayQueue and delayTexts keep the same
// positions.
std::vector<std::string> DelayTexts(const Vizu_Picture& p, int32_t kind) {
  std::vector<std::string> texts{""};
  if (g_testPlay == 1 && ThePictureHost().DebugWindowOpen()) texts.push_back(p.DescribeForWatch(kind));
  return texts;
}

// A move sets both zooms or neither: a keep value in either keeps both (a
// show keeps each on its own).
void KeepZoomsTogether(int32_t& zoomX, int32_t& zoomY) {
  if (zoomX == PICTURE_KEEP || zoomY == PICTURE_KEEP) zoomX = zoomY = PICTURE_KEEP;
}

}  // namespace

// Makes the values shown now the start of the next move. It reads the old targets and the old
// framesTotal, so it must run before SetMoveTargets and before the frame counts are replaced.
void Vizu_Picture::TakeMoveOrigins(int32_t left, bool cornersToo) {
  const int32_t total = std::max(1, framesTotal);
  // The earlier move is over, so the picture stands at its targets.
  if (left < 1) {
    opacityFrom = opacity;
    xFrom = x;
    yFrom = y;
    zoomXFrom = zoomX;
    zoomYFrom = zoomY;
    angleFrom = angle;
    colorFrom = color;
    if (cornersToo) freeCorners->OriginsAtTargets();
    return;
  }
  // Positions are cut to whole pixels while zooms keep their fraction. Going from 0 to 100 with 4
  // of 10 frames left, x starts again from 60.
  xFrom = std::trunc(Between(x, xFrom, left, total));
  yFrom = std::trunc(Between(y, yFrom, left, total));
  zoomXFrom = Between(zoomX, zoomXFrom, left, total);
  zoomYFrom = Between(zoomY, zoomYFrom, left, total);
  opacityFrom = IntegerBetween(opacity, opacityFrom, left, total);
  angleFrom = IntegerBetween(angle, angleFrom, left, total);
  for (size_t c = 0; c < 3; ++c) colorFrom[c] = IntegerBetween(color[c], colorFrom[c], left, total);
  if (cornersToo) freeCorners->OriginsAtCurrent(left, total);
}

// Each value has its own way of saying "keep": PICTURE_KEEP for the numbers, PICTURE_BLEND_KEEP in
// the low four bits of flags, and a bit in the colour word.
void Vizu_Picture::SetMoveTargets(int32_t newPattern, int32_t newOpacity, int32_t flags, int32_t newZoomX,
                                  int32_t newZoomY, int32_t newAngle, int32_t colorWord) {
  if (newPattern != PICTURE_KEEP) pattern = newPattern;
  if (newOpacity != PICTURE_KEEP) opacity = newOpacity;
  if ((flags & 15) != PICTURE_BLEND_KEEP) blend = flags & 15;
  if (newZoomX != PICTURE_KEEP) zoomX = newZoomX;
  if (newZoomY != PICTURE_KEEP) zoomY = newZoomY;
  if (newAngle != PICTURE_KEEP) angle = newAngle;
  if ((colorWord & PICTURE_COLOR_KEEP_BIT) == 0) color = DecodePictureColor(colorWord);
}

void Vizu_Picture::Move(int32_t newX, int32_t newY, int32_t newPattern, int32_t newOpacity, int32_t flags,
                        int32_t frames, int32_t newZoomX, int32_t newZoomY, int32_t newAngle, int32_t colorWord,
                        int32_t delay, bool relative) {
  if (delay >= 1) {
    // Nothing of the picture moves yet. The arguments are stored by position after the delay and
    // the command, so their order is a contract with whatever reads the queue.
    delays->delayQueue.push_back({delay, PICTURE_CMD_MOVE, newX, newY, newPattern, newOpacity, flags, frames, newZoomX,
                          newZoomY, newAngle, colorWord, relative ? 1 : 0});
    delays->delayTexts.push_back(DelayTexts(*this, 1));
    return;
  }
  // Has to be read before framesLeft and framesTotal are overwritten at the end.
  const int32_t left = FramesLeftAfterThisFrame();
  TakeMoveOrigins(left, freeTransform);
  anchorFrom = static_cast<int16_t>(anchor);
  if (!freeTransform) {
    x = newX;
    y = newY;
    // Relative moves count from the position shown now, not from the old target: a picture at 60
    // on its way to 100, moved by 10, goes to 70.
    if (relative) {
      x += xFrom;
      y += yFrom;
    }
  } else {
    // The corners move as one and keep their shape. An absolute position becomes the shift that
    // brings their mean there: with a mean of 150.5 and newX 200 the shift is 50.
    double dx = newX, dy = newY;
    if (!relative) {
      dx = newX - std::trunc(freeCorners->OriginMeanX());
      dy = newY - std::trunc(freeCorners->OriginMeanY());
    }
    freeCorners->TargetsAtOriginsPlus(dx, dy);
  }
  KeepZoomsTogether(newZoomX, newZoomY);
  SetMoveTargets(newPattern, newOpacity, flags, newZoomX, newZoomY, newAngle, colorWord);
  if (isText) text->Measure(cellWidth, cellHeight);
  if (ReportPatternTooLarge()) return;
  // With both counts equal the interpolation gives the origin, and it reaches the target when
  // framesLeft is 0.
  framesLeft = framesTotal = frames;
}

// Returns left, right, top, bottom, in that order; MoveFreeTransform unpacks it so.
std::array<double, 4> Vizu_Picture::OnScreenRectangle() const {
  // At scale 1 the half pixel makes the right and bottom edges round to the nearest pixel for
  // positive values, where they would otherwise be cut off.
  const double r = g_screenScale == 1 ? 0.5 : 0.0;
  double ax = 0, ay = 0;
  // -1 marks a picture at rest, so the targets alone decide the box.
  if (framesLeft == -1) {
    const double w = cellWidth * zoomX / 100, h = cellHeight * zoomY / 100;
    PictureAnchorOffset(anchor, w, h, ax, ay);
    return {std::trunc(x - ax), std::trunc(w + r + (x - ax)), std::trunc(y - ay), std::trunc(h + r + (y - ay))};
  }
  const int32_t left = std::max(0, framesLeft), total = std::max(1, framesTotal);
  double oax = 0, oay = 0;
  PictureAnchorOffset(anchor, cellWidth * zoomX / 100, cellHeight * zoomY / 100, ax, ay);
  // The start corner uses the anchor, cell size and zoom the move began with. The corner is then
  // interpolated as a whole, so a change of anchor does not make the picture jump.
  PictureAnchorOffset(anchorFrom, cellWidthFrom * zoomXFrom / 100, cellHeightFrom * zoomYFrom / 100, oax, oay);
  const double ex = x - ax, ox = xFrom - oax, ey = y - ay, oy = yFrom - oay;
  // The size follows the zoom between start and target: a 100 pixel cell going from 100 to 200
  // percent is 150 wide halfway.
  const float zx = static_cast<float>(zoomX + (zoomXFrom - zoomX) * left / total);
  const float zy = static_cast<float>(zoomY + (zoomYFrom - zoomY) * left / total);
  const double l = ex + (ox - ex) * left / total, t = ey + (oy - ey) * left / total;
  return {std::trunc(l), std::trunc(l + cellWidth * zx / 100 + r), std::trunc(t),
          std::trunc(t + cellHeight * zy / 100 + r)};
}

void Vizu_Picture::MoveFreeTransform(const std::array<int32_t, 8>& corners, int32_t newPattern, int32_t newOpacity,
                                     int32_t flags, int32_t frames, int32_t newZoomX, int32_t newZoomY,
                                     int32_t newAngle, int32_t colorWord, int32_t delay, bool relative) {
  if (delay >= 1) {
    // The eight corner values sit between the command and the rest, which makes 19 numbers against
    // the 13 of an ordinary move.
    std::vector<int32_t> entry{delay, PICTURE_CMD_MOVE_FREE_TRANSFORM};
    entry.insert(entry.end(), corners.begin(), corners.end());
    entry.insert(entry.end(),
                 {newPattern, newOpacity, flags, frames, newZoomX, newZoomY, newAngle, colorWord, relative ? 1 : 0});
    delays->delayQueue.push_back(std::move(entry));
    delays->delayTexts.push_back(DelayTexts(*this, 1));
    return;
  }
  // Texts and windows take no free corners, so they move to the first corner instead. The delay is
  // passed as 0 because it has been dealt with above.
  if (isText || isWindow) {
    Move(corners[0], corners[1], newPattern, newOpacity, flags, frames, newZoomX, newZoomY, newAngle, colorWord, 0,
         relative);
    return;
  }
  const bool wasFree = freeTransform;
  // An ordinary picture starts from the box it is drawn in now, which must be measured before the
  // origins and targets below change.
  if (!wasFree) {
    drawnBounds = OnScreenRectangle();
    const auto [l, r, t, b] = drawnBounds;
    freeCorners->OnBox(l, r, t, b);
  }
  const int32_t left = FramesLeftAfterThisFrame();
  const double keepX = x, keepXFrom = xFrom, keepY = y, keepYFrom = yFrom;
  // A picture that was ordinary and is still moving has just had its corners put on the drawn box,
  // so they are not stepped along the old move as well.
  TakeMoveOrigins(left > 0 ? left : 0, wasFree || left <= 0);
  x = keepX;  // a four-corner move leaves the anchored position alone
  xFrom = keepXFrom;
  y = keepY;
  yFrom = keepYFrom;
  anchorFrom = static_cast<int16_t>(anchor);
  freeCorners->TargetsAt(corners, relative);
  KeepZoomsTogether(newZoomX, newZoomY);
  SetMoveTargets(newPattern, newOpacity, flags, newZoomX, newZoomY, newAngle, colorWord);
  if (ReportPatternTooLarge()) return;
  framesLeft = framesTotal = frames;
  // Set only after the pattern check, so a move refused there leaves the picture's mode as it was.
  freeTransform = true;
}

void Vizu_Picture::Erase(int32_t frames, int32_t delay, int32_t colorWord) {
  if (delay >= 1) {
    delays->delayQueue.push_back({delay, PICTURE_CMD_ERASE, frames, colorWord});
    delays->delayTexts.push_back(DelayTexts(*this, 2));
    return;
  }
  // A second erase does not restart a fade that is running. The delay is tested first, so a
  // delayed one is still queued.
  if (erasing) return;
  framesLeft = framesTotal = frames;
  colorFrom = color;
  if ((colorWord & PICTURE_COLOR_KEEP_BIT) == 0) color = DecodePictureColor(colorWord);
  erasing = true;
  // With no frames to fade the picture goes at once. The filter copy is let go before graph is set
  // to 0.
  if (frames <= 0) {
    RestoreUnfilteredGraphic();
    erased = true;
    graph = 0;
    previousGraph = 0;
  }
}

// Leaves the notes that ReleaseUnusedPictureFiles reads. The cached images are not released here,
// since other pictures may share them. If several pictures of one file are marked, the last number
// stays as owner, and the trim ignores that picture while it is still in the list.
void Vizu_Picture::MarkErased() {
  if (!fileName.empty()) {
    g_erasedPictureFiles[fileName] = 1;
    g_pictureFileOwners[fileName] = number;
  }
  RestoreUnfilteredGraphic();
  erased = true;
  hidden = true;
  previousGraph = 0;
  graph = 0;
}
