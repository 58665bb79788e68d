// Showing a text as a picture: the text block starts over, the picture
// always fades in from nothing, and its size is the measured text.
#include <algorithm>

#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_record.h"
#include "runtime/error_report_host.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

// With a delay of 1 or more nothing on the picture changes: the arguments go into a row that
// RunDueCommands later replays with delay 0. The order in the row is fixed by the indexes read
// there, from newX at e[2] to relative at e[13].
void Vizu_Picture::ShowText(int32_t newX, int32_t newY, int32_t newPattern, int32_t newOpacity, int32_t flags,
                            int32_t frames, int32_t newZoomX, int32_t newZoomY, int32_t newAngle, int32_t newAnchor,
                            int32_t colorWord, int32_t delay, bool relative, const std::string& shownText) {
  if (delay >= 1) {
    delays->delayQueue.push_back({delay, PICTURE_CMD_SHOW_TEXT, newX, newY, newPattern, newOpacity, flags, frames, newZoomX,
                          newZoomY, newAngle, newAnchor, colorWord, relative ? 1 : 0});
    // Entry 0 is the text to show, entry 1 the optional watch line. Both lists grow together, as
    // RunDueCommands pairs them by index.
    std::vector<std::string> texts{shownText};
    if (g_testPlay == 1 && ThePictureHost().DebugWindowOpen()) texts.push_back(DescribeForWatch(0));
    delays->delayTexts.push_back(std::move(texts));
    return;
  }
  erased = hidden = erasing = false;
  isText = true;
  isWindow = false;
  shape = PICTURE_SHAPE_NONE;
  shapeFilled = 1;
  RestoreUnfilteredGraphic();
  screenshotKind = -1;
  EndCut();
  nearestSampling = g_system.systemValue123;

  // Position, origins and the text's origin all derive from px and py, so the scroll rule has to
  // be applied first.
  double px = newX, py = newY;
  ApplyScrollRule(flags, relative, px, py);

  const RunningLocation location = TheErrorReportHost().Location();
  text->showAtOnce = 0;
  text->sourceText = shownText;
  text->begunText.clear();
  text->keepNearestSampling = nearestSampling;
  text->sourceMapEventId = location.mapEventId;
  text->sourceCommonEventId = location.commonEventId;
  text->sourceLine = location.line;

  // The old file is marked before its name is cleared, since the name is the key.
  if (!lastFileName.empty()) g_erasedPictureFiles[lastFileName] = 1;
  lastFileName.clear();
  fileName.clear();
  previousGraph = 0;
  graph = 0;

  const int32_t left = FramesLeftAfterThisFrame();
  framesLeft = left;
  TakeCurrentAsOrigins(left);
  anchorFrom = static_cast<int16_t>(anchor);
  // A relative show adds the origins before they are overwritten below: xFrom 100 and px 20 give x
  // 120.
  x = px + (relative ? xFrom : 0);
  y = py + (relative ? yFrom : 0);
  SetMoveTargets(newPattern, newOpacity, flags, newZoomX, newZoomY, newAngle, colorWord);
  anchor = static_cast<uint16_t>(newAnchor);

  // Always the fresh branch: a text picture holds no graphic to re-show.
  angleFrom = angle;
  opacityFrom = 0;
  xFrom = px;
  yFrom = py;
  zoomXFrom = zoomX;
  zoomYFrom = zoomY;
  anchorFrom = static_cast<int16_t>(anchor);
  colorFrom = color;
  // Replaces the count set from `left` above, so the show runs its own full length.
  framesLeft = framesTotal = frames;

  text->originX = static_cast<float>(xFrom);
  text->originY = static_cast<float>(yFrom);
  text->speed = static_cast<double>(g_system.systemValue11);
  text->Measure(cellWidth, cellHeight);
  // Copied only after Measure, so that the size does not glide from that of the previous content.
  cellWidthFrom = cellWidth;
  cellHeightFrom = cellHeight;
  drawOffsetX = drawOffsetY = 0;
}
