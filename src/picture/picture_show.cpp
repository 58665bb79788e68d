// Showing pictures: the range show that creates the records a range lacks,
// and Vizu_Picture::Show, which queues a delayed show or shows at once.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_interpolation.h"
#include "picture/picture_list.h"
#include "picture/picture_name_forms.h"
#include "picture/picture_shows.h"
#include "runtime/error_report_host.h"
#include "runtime/error_reporter.h"
#include "runtime/saturate.h"
#include "state/command_step_stop.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

std::string Location() { return TheDataHost().BuildErrorLocation(); }

// Marks `picture` with the map and the command that showed it.
void StampShownBy(Vizu_Picture& picture) {
  const RunningLocation location = TheErrorReportHost().Location();
  picture.shownByMap = ThePictureHost().MapNumber();
  picture.shownByEvent = location.mapEventId;
  picture.shownByCommonEvent = location.commonEventId;
  picture.shownAtLine = location.line;
}

// The records made between two asks whether the program is to end.
constexpr size_t kRecordsBetweenStops = 4096;

// Gives every number of first..last a record at `position` on, in order,
// making the ones the list lacks. Which of the range's records are new, by
// offset from `position`; empty when a termination signal stopped the
// making (the records made by then are left erased, the list in order).
//
// The list is sorted without repeats; whatever it holds, only the run of
// records from `position` whose numbers rise strictly within the range
// counts as the range's own, so no index leaves its buffer. The list is
// built anew in one allocation of its exact size: each record is made in
// its place once and every old one moved once, with no copy between.
std::vector<bool> InsertMissingRecords(size_t position, int32_t first, int32_t last) {
  std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
  // An empty result makes the caller's loop run zero times, so a reversed range such as 5..3
  // changes no record.
  if (last < first || position > pictures.size()) return {};
  const size_t count = static_cast<size_t>(int64_t{last} - first + 1);
  std::vector<bool> fresh(count, true);
  size_t existing = 0;
  // previous starts one below first, so a record numbered first itself is accepted, and 64 bits
  // keep that start from wrapping at the lowest int32. For the range 3..6 with 4, 6, 9 in the list
  // from position on, 4 and 6 clear fresh[1] and fresh[3], 9 ends the run, and existing is 2.
  for (int64_t previous = int64_t{first} - 1; position + existing < pictures.size(); ++existing) {
    const int32_t number = pictures[position + existing].number;
    if (number <= previous || number > last) break;
    fresh[static_cast<size_t>(int64_t{number} - first)] = false;
    previous = number;
  }
  if (existing == count) return fresh;

  std::vector<Vizu_Picture> grown;
  // With 5 old records, a range of 4 numbers and 2 of them present, this reserves 5 + 4 - 2 = 7
  // places, so none of the appends below reallocates.
  grown.reserve(pictures.size() + count - existing);
  const auto moveFrom = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) grown.push_back(std::move(pictures[i]));
  };
  moveFrom(0, position);
  size_t next = position, made = 0;  // the next old record to place
  bool stopped = false;
  // Merges old and new by number: each offset k takes either the next old record or a new one
  // numbered first + k. Only new records count towards the stop test, and the record whose turn
  // triggers a stop is not made.
  for (size_t k = 0; k < count && !stopped; ++k) {
    if (!fresh[k]) {
      grown.push_back(std::move(pictures[next++]));
    } else if (++made % kRecordsBetweenStops == 0 && StopCommandBeforeStep()) {
      stopped = true;
    } else {
      grown.emplace_back().number = static_cast<int32_t>(first + static_cast<int64_t>(k));
    }
  }
  // This has to run before the rest of the old list is appended. Up to here every record from
  // position on lies in the range, so number - first is a valid index into fresh; a later record's
  // number could lie past its end.
  if (stopped) {
    for (size_t i = position; i < grown.size(); ++i)
      if (fresh[static_cast<size_t>(int64_t{grown[i].number} - first)]) grown[i].erased = true;
  }
  // next is the first old record not yet placed, whether the loop finished or stopped, so no old
  // record is lost. Its number is above those already placed, which keeps the list sorted.
  moveFrom(next, pictures.size());
  pictures = std::move(grown);
  if (stopped) return {};
  return fresh;
}

}  // namespace

// Gives the anchor's distance from the top-left corner of a w x h box; any unlisted anchor counts
// as top-left. Halves drop their fraction, so a width of 5 gives a centre at 2.
void PictureAnchorOffset(int32_t anchor, double w, double h, double& dx, double& dy) {
  const double halfW = std::trunc(w / 2), halfH = std::trunc(h / 2);
  switch (anchor) {
    case PICTURE_ANCHOR_CENTER: dx = halfW, dy = halfH; return;
    case PICTURE_ANCHOR_BOTTOM_LEFT: dx = 0, dy = h; return;
    case PICTURE_ANCHOR_TOP_RIGHT: dx = w, dy = 0; return;
    case PICTURE_ANCHOR_BOTTOM_RIGHT: dx = w, dy = h; return;
    case PICTURE_ANCHOR_TOP_CENTER: dx = halfW, dy = 0; return;
    case PICTURE_ANCHOR_BOTTOM_CENTER: dx = halfW, dy = h; return;
    default: dx = 0, dy = 0; return;
  }
}

// Unpacks three percents from base-256 digits and turns each into a signed offset, 100 being no
// change. The word 200 * 65536 + 100 * 256 + 50 gives 255, 0 and -127, since -127.5 is truncated
// towards zero.
std::array<int32_t, 3> DecodePictureColor(int32_t c) {
  const int32_t percents[3] = {c / 65536, (c % 65536) / 256, c % 256};
  std::array<int32_t, 3> offsets{};
  // (percent - 100) x 2.55 truncated, in whole numbers: in floating point
  // 100 x 2.55 comes out just below 255.
  for (size_t i = 0; i < 3; ++i) offsets[i] = static_cast<int32_t>((int64_t{percents[i]} - 100) * 255 / 100);
  return offsets;
}

// The result never falls below -1: with 1 frame left and a multiplier of 3 it is -1, not -2.
// Callers treat anything below 1 as a finished move.
int32_t Vizu_Picture::FramesLeftAfterThisFrame() const {
  return static_cast<int32_t>(std::max<int64_t>(-1, int64_t{framesLeft} - g_frameMultiplier));
}

// Moves the origins to where the picture stands now, so that a new show starts from there without
// a jump. A finished move stands on its targets; a running one is interpolated with the old
// framesTotal, so callers must not overwrite the targets or framesTotal before this call.
void Vizu_Picture::TakeCurrentAsOrigins(int32_t left) {
  if (left < 1) {
    xFrom = x;
    yFrom = y;
    opacityFrom = opacity;
    zoomXFrom = zoomX;
    zoomYFrom = zoomY;
    angleFrom = angle;
    colorFrom = color;
    return;
  }
  xFrom = std::trunc(Between(x, xFrom, left, framesTotal));
  yFrom = std::trunc(Between(y, yFrom, left, framesTotal));
  zoomXFrom = Between(zoomX, zoomXFrom, left, framesTotal);
  zoomYFrom = Between(zoomY, zoomYFrom, left, framesTotal);
  // A save may hold any frames left and total: the whole-number values are
  // held to their range instead of wrapping.
  angleFrom = SaturateToInt32(WholeBetween(angle, angleFrom, left, framesTotal));
  for (size_t i = 0; i < 3; ++i) colorFrom[i] = SaturateToInt32(WholeBetween(color[i], colorFrom[i], left, framesTotal));
}

// Stores the arguments as one row of integers and the strings in a parallel queue. Both queues
// must grow together, since a row and its texts are paired by position.
void Vizu_Picture::QueueShow(const PictureShowArgs& a, const std::string& name) {
  delays->delayQueue.push_back({a.delay, a.kind, a.divX, a.divY, a.x, a.y, a.pattern, a.opacity, a.flags, a.frames, a.zoomX,
                        a.zoomY, a.angle, a.anchor, a.color, a.relative ? 1 : 0});
  std::vector<std::string> texts{name};
  if (g_testPlay == 1 && ThePictureHost().DebugWindowOpen()) texts.push_back(DescribeForWatch(0));  // every show kind is a show to the watch
  delays->delayTexts.push_back(std::move(texts));
}

// Raises divisions below 1 in the caller's arguments, so the later load uses the corrected values:
// 0 x 5 becomes 1 x 5. The two upper limits refuse the show instead and leave the picture erased.
bool Vizu_Picture::CheckLimits(PictureShowArgs& a) {
  if (a.divX < 1 || a.divY < 1) {
    if (g_testPlay == 1) {
      ReportError(true,
                  FormatCatalogText("[ﾃｽﾄ時専用ｴﾗｰ] ﾋﾟｸﾁｬ %d が分割数(ｻｲｽﾞ)0以下です！ > 横%d 縦%d", {number, a.divX, a.divY}),
                  GetCatalogText("ディレイを使用していた場合は↓と位置が変わることがあります"), Location());
    }
    a.divX = std::max(a.divX, 1);
    a.divY = std::max(a.divY, 1);
  }
  // Multiplied in 64 bits, so that huge divisions cannot wrap to a small product and pass. 99 x
  // 101 = 9999 is accepted, 100 x 100 is refused.
  const int64_t divisions = int64_t{a.divX} * a.divY;
  if (divisions >= 10000) {
    ReportError(true, FormatCatalogText("【エラー】ﾋﾟｸﾁｬ %d の分割数が10000個以上です！ > 横%d 縦%d", {number, a.divX, a.divY}),
                GetCatalogText("このピクチャは表示されません。分割数は1万個以内にしてください！"), Location());
    erased = true;
    return false;
  }
  if (divisions + ThePictureHost().LiveImageCount() >= 32000) {
    ReportError(true,
                GetCatalogText("総スプライト数が32000を超えました！　これ以上は正常に表示されません。"
                               "表示中のピクチャや、ピクチャの分割数を減らしてください"),
                Location(), "");
    erased = true;
    return false;
  }
  return true;
}

// Loads the graphic for both kinds of show. shown is rewritten when it has a cut form, and callers
// must keep the rewritten name, because they compare it with fileName and store it. On false the
// caller marks the picture erased.
bool Vizu_Picture::LoadForShow(const PictureShowArgs& a, std::string& shown) {
  if (a.kind == PICTURE_CMD_SHOW_WINDOW) {
    freeTransform = false;
    if (!shown.empty() && shown[0] == '<') {
      // A window graphic is either a shape or an image cut into 3 x 3 cells. The divisions given
      // by the command do not cut it; they are only stored on the picture.
      if (!ReadShapeSpec(*this, shown)) return false;
    } else if (!LoadGraphic(3, 3, shown)) {
      return false;
    }
    divX = a.divX;
    divY = a.divY;
    return true;
  }
  if (IsCutForm(shown)) {
    shown = ReadCutForm(*this, shown);
    if (shown.empty() || shown[0] != '<') {
      if (!LoadGraphic(a.divX, a.divY, shown)) return false;
      cellWidth = std::min(cellWidth, cut.Read().width);
      cellHeight = std::min(cellHeight, cut.Read().height);
    }
  }
  if (shown.size() >= 12 && shown.rfind("<SCREENSHOT>", 0) == 0) {
    screenshotKind = 2;
    g_system.screenshotGraph.screenRequested = 1;
    // The screenshot is taken before the load that follows. A failed load does not end the show
    // here, unlike in the branch below.
    if (g_system.TakeScreenshot(2) == 1) RefreshPicturesOfFile(shown);
    LoadGraphic(a.divX, a.divY, shown);
  } else if (!LoadGraphic(a.divX, a.divY, shown)) {
    return false;
  }
  if (cut.Read().enabled == 1) ClampCutToCell(*this);
  return true;
}

// Reduces four corners to one position, their mean. The corner origins are first brought to the
// present moment, and target and origin get the same value, so nothing of the corner move is left
// over. It needs framesLeft and framesTotal of the old move.
void Vizu_Picture::LeaveFreeTransform() {
  freeTransform = false;
  freeCorners->OriginsAtCurrent(framesLeft, framesTotal);
  x = xFrom = freeCorners->OriginMeanX();
  y = yFrom = freeCorners->OriginMeanY();
}

// A delayed show is only queued and changes nothing else on the picture. An immediate one clears
// the old state, loads, takes the present look as origins, sets the new targets and finally starts
// the frame count.
void Vizu_Picture::Show(const PictureShowArgs& given, const std::string& name) {
  if (given.delay >= 1) {
    QueueShow(given, name);
    return;
  }
  PictureShowArgs a = given;
  erased = hidden = erasing = false;
  isText = false;
  isWindow = a.kind == PICTURE_CMD_SHOW_WINDOW;
  shapeFilled = 1;
  screenshotKind = -1;
  EndCut();
  RestoreUnfilteredGraphic();
  nearestSampling = g_system.systemValue123;
  if (!isWindow && !CheckLimits(a)) return;

  PictureHost& host = ThePictureHost();
  double px = a.x, py = a.y;
  ApplyScrollRule(a.flags, a.relative, px, py);
  const int32_t blendArg = a.flags & 15;
  windowDrawMode = (a.flags & PICTURE_FLAG_WINDOW_DRAW_MODE) != 0;
  // Kept before loading, which can replace graph. Below, a nonzero value means the picture already
  // had a graphic and moves on from it; zero means a first appearance.
  previousGraph = graph;

  std::string shown = name;
  if (!LoadForShow(a, shown)) {
    erased = true;
    return;
  }
  if (host.PlayMovie(graph)) {
    host.SeekMovie(graph, 0);
    host.PlayMovie(graph);
  }
  // The old file is listed as erased before the new name is taken off that list. If both names are
  // the same, the entry is thus removed again and the file in use is not left listed.
  if (fileName != shown) {
    if (!lastFileName.empty()) {
      g_erasedPictureFiles[lastFileName] = 1;
      g_pictureFileOwners[lastFileName] = number;
    }
    // Only a change of file ends the free transform; showing the same file again keeps the corners
    // and moves them below.
    if (freeTransform) LeaveFreeTransform();
  }
  fileName = shown;
  lastFileName = fileName;
  g_erasedPictureFiles.erase(fileName);

  const int32_t left = FramesLeftAfterThisFrame();
  framesLeft = left;
  const bool keepColor = (a.color & PICTURE_COLOR_KEEP_BIT) != 0;
  if (freeTransform) {
    freeCorners->OriginsAtCurrent(left, framesTotal);
    const int32_t opacityBefore = opacityFrom;
    TakeCurrentAsOrigins(left);
    if (left >= 1) opacityFrom = opacityBefore;
    anchorFrom = static_cast<int16_t>(anchor);
    if (a.relative) {
      freeCorners->TargetsAtOriginsPlus(px, py);
    } else {
      // An absolute show shifts all corners equally so that their mean lands on the given point
      // and the shape is kept. With a mean x of 150 and px of 200, each corner moves by 50.
      freeCorners->TargetsAtOriginsPlus(px - std::trunc(freeCorners->OriginMeanX()),
                                        py - std::trunc(freeCorners->OriginMeanY()));
    }
  } else {
    const int32_t opacityBefore = opacityFrom;
    TakeCurrentAsOrigins(left);
    if (left >= 1) opacityFrom = opacityBefore;
    anchorFrom = static_cast<int16_t>(anchor);
    // A relative show counts from where the picture is now, not from its old target: at 120 on the
    // way to 200, a px of 10 gives 130.
    x = px + (a.relative ? xFrom : 0);
    y = py + (a.relative ? yFrom : 0);
    // Re-expresses the origin for the new anchor so the image does not jump. For a cell 40 wide
    // going from centre to top-left at zoom 100, an xFrom of 100 becomes 80, the left edge; at
    // zoom 200 it becomes 60. anchor must still hold the old value here.
    if (previousGraph != 0) {
      double oldX = 0, oldY = 0, newX = 0, newY = 0;
      PictureAnchorOffset(anchor, cellWidth, cellHeight, oldX, oldY);
      PictureAnchorOffset(a.anchor, cellWidth, cellHeight, newX, newY);
      xFrom -= std::trunc(zoomXFrom / 100 * (oldX - newX));
      yFrom -= std::trunc(zoomYFrom / 100 * (oldY - newY));
    }
  }
  // These overwrite the targets, so they have to come after the origins were interpolated from the
  // old ones. A keep value leaves the earlier target standing.
  if (a.pattern != PICTURE_KEEP) pattern = a.pattern;
  if (a.opacity != PICTURE_KEEP) opacity = a.opacity;
  if (a.zoomX != PICTURE_KEEP) zoomX = a.zoomX;
  if (a.zoomY != PICTURE_KEEP) zoomY = a.zoomY;
  if (a.angle != PICTURE_KEEP) angle = a.angle;
  if (blendArg != PICTURE_BLEND_KEEP) blend = blendArg;
  anchor = static_cast<uint16_t>(a.anchor);
  if (!keepColor) color = DecodePictureColor(a.color);

  if (previousGraph != 0) {
    anchorFrom = static_cast<int16_t>(anchor);
    cellWidthFrom = cellWidth;
    cellHeightFrom = cellHeight;
  } else {
    // On a first appearance angle and zoom start at their targets, so the picture does not turn or
    // grow into place. Opacity starts at 0 and rises over the given frames.
    angleFrom = angle;
    cellWidthFrom = cellWidth;
    cellHeightFrom = cellHeight;
    opacityFrom = 0;
    xFrom = px;
    yFrom = py;
    zoomXFrom = zoomX;
    zoomYFrom = zoomY;
    anchorFrom = static_cast<int16_t>(anchor);
    if (!keepColor) colorFrom = color;
  }
  if (ReportPatternTooLarge()) return;
  drawOffsetX = drawOffsetY = 0;
  // Set last, because the interpolation above still needs the old total.
  framesLeft = framesTotal = a.frames;
}

// Converts a position between screen and map coordinates and records the mode in followsScroll, so
// a second call in the same show can give another result. With a scroll of 100 and px of 20: an
// absolute following show gives 120, a relative one on a picture already following stays 20, and a
// relative one that stops following gives -80.
void Vizu_Picture::ApplyScrollRule(int32_t flags, bool relative, double& px, double& py) {
  PictureHost& host = ThePictureHost();
  const int32_t scrollX = host.DisplayOriginX() / 4, scrollY = host.DisplayOriginY() / 4;
  if ((flags & PICTURE_FLAG_FOLLOWS_SCROLL) != 0) {
    if (!(relative && followsScroll)) {
      px += scrollX;
      py += scrollY;
    }
    followsScroll = true;
  } else if (followsScroll) {
    followsScroll = false;
    if (relative) {
      px -= scrollX;
      py -= scrollY;
    }
  }
}

bool Vizu_Picture::ReportPatternTooLarge() const {
  // A pattern equal to the number of cells is still accepted: with 12 cells, 12 passes and 13 is
  // reported. Texts, windows and pictures without cells are exempt.
  if (isText || isWindow || cells.empty() || pattern <= static_cast<int32_t>(cells.size())) return false;
  ReportError(true,
              FormatCatalogText("ｴﾗｰ【ピクチャ】パターン番号が大きすぎます！ >ID%d パターン%d(Max%d)",
                                {number, pattern, static_cast<int32_t>(cells.size())}),
              GetCatalogText("※ディレイが設定されていた場合は、↓の位置とは異なります"), Location());
  return true;
}

// One set of arguments serves the whole range; Show corrects its own copy, so one picture's
// clamping does not reach the next.
void ShowPictures(int32_t first, int32_t last, const std::string& name, const PictureShowArgs& args, bool windowKind) {
  PictureShowArgs passed = args;
  passed.kind = windowKind ? PICTURE_CMD_SHOW_WINDOW : PICTURE_CMD_SHOW;
  ForEachPictureOfRange(first, last, [&](Vizu_Picture& picture) { picture.Show(passed, name); });
}

void ForEachPictureOfRange(int32_t first, int32_t last, const std::function<void(Vizu_Picture&)>& show) {
  // This only warns; the range is still shown. The difference is taken in 64 bits so that extreme
  // numbers cannot overflow.
  if (std::abs(int64_t{first} - last) > 9999) {
    ReportError(true,
                GetCatalogText("[ピクチャ表示] 10000枚以上のピクチャを同時表示しようとしています！　"
                               "クラッシュの危険性があります！"),
                std::to_string(first) + " - " + std::to_string(last), Location());
  }
  int32_t position = 0;
  FindPictureIndex(first, position);
  const std::vector<bool> fresh = InsertMissingRecords(static_cast<size_t>(position), first, last);
  std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
  for (size_t k = 0; k < fresh.size(); ++k) {
    // Records are referenced only after the insertion, which may have moved them all to a new
    // buffer.
    Vizu_Picture& picture = pictures[static_cast<size_t>(position) + k];
    // The first picture is shown without asking. On a stop, only records made for this range are
    // erased; those that existed before keep their state.
    if (k > 0 && StopCommandBeforeStep()) {
      // The program ends: the records made for the rest go at the next update.
      for (size_t rest = k; rest < fresh.size(); ++rest)
        if (fresh[rest]) pictures[static_cast<size_t>(position) + rest].erased = true;
      break;
    }
    show(picture);
    StampShownBy(picture);
  }
  // Insertion shifts the positions of later records, so the index is rebuilt even when the loop
  // was stopped.
  g_pictureList.RebuildIndex();
}
