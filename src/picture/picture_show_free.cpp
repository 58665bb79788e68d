// Showing a picture through four corners. The show follows the ordinary
// show's steps (limits, loading, name bookkeeping); the corners take the
// place of the anchored position.
#include <algorithm>
#include <cmath>

#include "data/basic_settings.h"
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

// Shows the picture on four corner points given as x, y pairs. A delayed call only queues its
// arguments. Otherwise the corners pass through the scroll rule into c and become the targets of
// freeCorners, while the remaining values go through SetMoveTargets. The ordinary origins are
// updated too, since opacity, colour, zoom and angle still use them.
void Vizu_Picture::ShowFreeTransform(int32_t newDivX, int32_t newDivY, const std::array<int32_t, 8>& corners,
                                     int32_t newPattern, int32_t newOpacity, int32_t flags, int32_t frames,
                                     int32_t newZoomX, int32_t newZoomY, int32_t newAngle, int32_t newAnchor,
                                     int32_t colorWord, int32_t delay, bool relative, int32_t kind,
                                     const std::string& name) {
  if (delay >= 1) {
    // The row begins like that of an ordinary show, but eight corner values stand in place of x
    // and y, and two zeros close it: 4 + 8 + 10 + 2 = 24 values against 16.
    std::vector<int32_t> entry{delay, kind, newDivX, newDivY};
    entry.insert(entry.end(), corners.begin(), corners.end());
    entry.insert(entry.end(), {newPattern, newOpacity, flags, frames, newZoomX, newZoomY, newAngle, newAnchor,
                               colorWord, relative ? 1 : 0, 0, 0});
    delays->delayQueue.push_back(std::move(entry));
    std::vector<std::string> texts{name};
    if (g_testPlay == 1 && ThePictureHost().DebugWindowOpen()) texts.push_back(DescribeForWatch(0));
    delays->delayTexts.push_back(std::move(texts));
    return;
  }
  erased = hidden = erasing = false;
  isText = isWindow = false;
  shape = PICTURE_SHAPE_NONE;
  screenshotKind = -1;
  EndCut();
  nearestSampling = g_system.systemValue123;
  if (!freeTransform) {
    // Targets and origins alike start on the box drawn last, so that a show
    // in mid-move never reads corners that were never set.
    const auto [l, r, t, b] = drawnBounds;
    freeCorners->OnBox(l, r, t, b);
  }
  // Carries the values into the checks and loading shared with the ordinary show. The kind is
  // fixed, so loading does not take the window path, and x and y stay unset because the corners
  // give the position.
  PictureShowArgs a;
  a.divX = newDivX, a.divY = newDivY, a.pattern = newPattern, a.opacity = newOpacity, a.flags = flags;
  a.frames = frames, a.zoomX = newZoomX, a.zoomY = newZoomY, a.angle = newAngle, a.anchor = newAnchor;
  a.color = colorWord, a.relative = relative, a.kind = PICTURE_CMD_SHOW;
  if (!CheckLimits(a)) return;

  std::array<double, 8> c{};
  for (size_t i = 0; i < 4; ++i) {
    double px = corners[2 * i], py = corners[2 * i + 1];
    const bool follows = followsScroll;
    ApplyScrollRule(flags, relative, px, py);
    // Suppose a relative show stops following a scroll of 100. If the first corner's call left the
    // switch changed, only that corner would lose 100 and the shape would be distorted.
    if (i < 3) followsScroll = follows;  // the rule's switch is made once, for the last corner
    c[2 * i] = px;
    c[2 * i + 1] = py;
  }
  previousGraph = graph;
  RestoreUnfilteredGraphic();
  std::string shown = name;
  if (!LoadForShow(a, shown)) {
    erased = true;
    return;
  }
  if (fileName != shown && !lastFileName.empty()) {
    g_erasedPictureFiles[lastFileName] = 1;
    g_pictureFileOwners[lastFileName] = number;
  }
  fileName = shown;
  lastFileName = fileName;
  g_erasedPictureFiles.erase(fileName);

  const int32_t left = FramesLeftAfterThisFrame();
  framesLeft = left;
  // Corner and ordinary origins are both taken with the old framesTotal and the old targets, so
  // this must precede TargetsAt and SetMoveTargets.
  freeCorners->OriginsAtCurrent(left, framesTotal);
  const int32_t opacityBefore = opacityFrom;
  TakeCurrentAsOrigins(left);
  if (left >= 1) opacityFrom = opacityBefore;
  anchorFrom = static_cast<int16_t>(anchor);
  freeCorners->TargetsAt(c, relative);
  if (previousGraph != 0) {
    double oldX = 0, oldY = 0, newX = 0, newY = 0;
    PictureAnchorOffset(anchor, cellWidth, cellHeight, oldX, oldY);
    PictureAnchorOffset(newAnchor, cellWidth, cellHeight, newX, newY);
    xFrom -= std::trunc(zoomXFrom / 100 * (oldX - newX));
    yFrom -= std::trunc(zoomYFrom / 100 * (oldY - newY));
  }
  // From data version 312 a free-transform show neither turns nor zooms.
  const bool plain = g_editorVersion >= 312;
  SetMoveTargets(newPattern, newOpacity, flags, plain ? 100 : newZoomX, plain ? 100 : newZoomY, plain ? 0 : newAngle,
                 colorWord);
  anchor = static_cast<uint16_t>(newAnchor);
  if (previousGraph != 0) {
    anchorFrom = static_cast<int16_t>(anchor);
    cellWidthFrom = cellWidth;
    cellHeightFrom = cellHeight;
  } else {
    // A first appearance has no earlier corners to add to, so c is used as absolute even for a
    // relative show, replacing the targets set above. Origins equal to targets mean the corners do
    // not slide in; only opacity rises, from 0.
    freeCorners->TargetsAt(c, false);
    freeCorners->OriginsAtTargets();
    opacityFrom = 0;
    // With keep there is no earlier angle to hold on a first appearance, so it starts at 0.
    angleFrom = newAngle == PICTURE_KEEP ? 0 : newAngle;
    zoomXFrom = zoomX;
    zoomYFrom = zoomY;
    cellWidthFrom = cellWidth;
    cellHeightFrom = cellHeight;
    anchorFrom = static_cast<int16_t>(anchor);
    if ((colorWord & PICTURE_COLOR_KEEP_BIT) == 0) colorFrom = color;
  }
  if (ReportPatternTooLarge()) return;
  // Switched on only here, so a show refused earlier leaves the previous mode, which the next call
  // reads to decide whether the corners must first be placed on the drawn box.
  freeTransform = true;
  drawOffsetX = drawOffsetY = 0;
  framesLeft = framesTotal = frames;
}
