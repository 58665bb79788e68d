// Picture effects: what each operation stores in the record (the update
// steps the counters, the drawing reads them), the range walks, copies, and
// the colour filters on a private copy of the picture's image.
#include "picture/picture_effects.h"

#include <algorithm>
#include <cmath>

#include "data/data_host.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "picture/picture_record.h"
#include "platform/kit.h"
#include "runtime/error_report_host.h"
#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"

namespace {

// 100 (0x64) in each of the three bytes, which is what PackEffectColour gives for the parameters
// 0, 0, 0.
constexpr int32_t kNeutralColour = 0x646464;

// A colour effect's channels come as -200..200; each becomes a percentage
// (100 neutral, half the parameter added, limited to 0..200) and the three
// are packed red, green, blue into one word, as the drawing reads them.
int32_t PackEffectColour(int32_t red, int32_t green, int32_t blue) {
  // Red ends up in the highest of the three bytes: 200, 0, -200 become 200, 100, 0, packed as
  // 0xC86400.
  int32_t packed = 0;
  for (const int32_t channel : {red, green, blue}) packed = packed << 8 | std::clamp(channel / 2 + 100, 0, 200);
  return packed;
}

// The present value of an eased run, moving in a straight line from origin to target as `left`
// falls to 0. With target 200, origin 100 and 5 of 10 frames left it is 200 - 100 * 5 / 10 = 150.
// At 0 left it is exactly the target, also for a run never started, where the total of 0 is raised
// to 1 to avoid dividing by zero. The difference is taken in 64 bits so that distant int32 values
// do not overflow.
int32_t Current(int32_t target, int32_t origin, int32_t left, int32_t total) {
  return static_cast<int32_t>(int64_t{target} - (int64_t{target} - origin) * left / std::max(1, total));
}

// Puts each field back to the default given in PictureEffectState, so a field added there needs a
// line here too. Filters and movie settings live outside `effects` and are left alone.
void ResetEffects(Vizu_Picture& p) {
  p.effects->fx0Value = p.effects->fx0Total = p.effects->fx0Left = 0;
  p.effects->fx17Value = p.effects->fx17Total = p.effects->fx17Left = 0;
  p.effects->fx1Target = p.effects->fx1Origin = kNeutralColour;
  p.effects->fx1Total = p.effects->fx1Left = 0;
  p.effects->fx2TargetA = p.effects->fx2OriginA = p.effects->fx2TargetB = p.effects->fx2OriginB = p.effects->fx2Total = p.effects->fx2Left = 0;
  p.effects->fx3ParamA = p.effects->fx3ParamB = p.effects->fx3State = p.effects->fx3Period = p.effects->fx3Counter = 0;
  p.effects->fx4TargetA = p.effects->fx4OriginA = p.effects->fx4TargetB = p.effects->fx4OriginB = p.effects->fx4Total = p.effects->fx4Left = 0;
  // The zoom percentage rests at 100, not 0; operation 4 tests for exactly 100 to see that no zoom
  // is in force.
  p.effects->fx4TargetC = p.effects->fx4OriginC = 100;
  p.effects->fx5Value = p.effects->fx5Period = p.effects->fx5Phase = p.effects->fx5Mode = 0;
  p.effects->fx7ParamA = p.effects->fx7ParamB = p.effects->fx7Counter = p.effects->fx7Period = p.effects->fx7ParamC = 0;
  p.effects->fx8From = p.effects->fx8To = p.effects->fx8Counter = p.effects->fx8Period = p.effects->fx8Mode = p.effects->fx8Current = 0;
  p.effects->fx11TargetA = p.effects->fx11OriginA = p.effects->fx11TargetB = p.effects->fx11OriginB = p.effects->fx11Total = p.effects->fx11Left = 0;
  p.effects->fx12TargetA = p.effects->fx12OriginA = p.effects->fx12TargetB = p.effects->fx12OriginB = 100;
  p.effects->fx12Total = p.effects->fx12Left = 0;
  p.effects->fx13Target = p.effects->fx13Origin = p.effects->fx13Total = p.effects->fx13Left = 0;
  p.effects->fx14Target = p.effects->fx14Origin = p.effects->fx14Total = p.effects->fx14Left = 0;
  p.effects->fx11Active = p.effects->fx12Active = p.effects->fx13Active = false;
}

// Cuts rows x columns cells of the picture's cell size from `graph`.
void CutCellsFromGraph(Vizu_Picture& p, int32_t columns, int32_t rows) {
  PictureHost& host = ThePictureHost();
  p.cells.clear();
  // With the cut enabled the whole image counts as a single cell, whatever the rows and columns
  // asked for.
  if (p.cut.Read().enabled == 1) {
    p.cells.push_back(host.DeriveImage(p.graph, 0, 0, p.imageWidth, p.imageHeight));
    return;
  }
  // Cells are stored row by row, so a cell's index is row * columns + column: with 3 columns, row
  // 1 and column 2 give index 5.
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      p.cells.push_back(host.DeriveImage(p.graph, j * p.cellWidth, i * p.cellHeight, p.cellWidth, p.cellHeight));
    }
  }
}

}  // namespace

// Gives the picture an image of its own to filter, keeping the former image and cells in `filter`
// for restoring. It does nothing when a copy already exists, so later filters build on earlier
// ones. On failure filter->graph stays -1, which ApplyFilter checks afterwards.
void Vizu_Picture::PrepareFilterCopy() {
  if (filter.Read().graph != -1 || !platform::HasKit()) return;
  // A window picture is cut as a 3 by 3 grid, other pictures by their own divisions.
  const int32_t columns = isWindow ? 3 : divX, rows = isWindow ? 3 : divY;
  platform::Renderer& kit = platform::TheKit().renderer();
  const bool software = g_softModeFlag != 0;
  // In software mode a picture that is neither a screenshot nor a shape gets its private image by
  // loading the file again, instead of drawing the old image into a new one.
  if (software && screenshotKind < 1 && shape < 0) {
    filter->unfilteredGraph = graph;
    filter->unfilteredCells = cells;
    if (!LoadSourceGraphic(columns, rows, fileName)) {
      // The load failed, so the old image and cells go back and the saved ones are emptied,
      // leaving the picture unfiltered.
      graph = filter->unfilteredGraph;
      cells = filter->unfilteredCells;
      filter->unfilteredGraph = -1;
      filter->unfilteredCells.clear();
      return;
    }
    filter->graph = graph;
    return;
  }
  const int copy = kit.MakeImage(imageWidth, imageHeight, !software);
  // Nothing has been changed yet at this point, so leaving here keeps the picture as it was.
  if (copy < 0) return;
  // The draw target and state are shared with the rest of the drawing, so both are saved before
  // the copy is drawn and put back right after it.
  const platform::DrawState saved = kit.State();
  const int target = kit.DrawTarget();
  kit.SetDrawTarget(copy);
  // Blend and brightness are set explicitly so that settings left by earlier drawing do not tint
  // or fade the copy.
  kit.SetBlendMode(0, 255);
  kit.SetDrawBrightness(255, 255, 255);
  kit.DrawImage(0, 0, graph, true);
  kit.SetDrawTarget(target);
  kit.SetState(saved);
  filter->graph = copy;
  filter->unfilteredGraph = graph;
  // A software screenshot's cells belong to the screenshot state: they are
  // kept (not released) and put back when the filter copy goes.
  filter->unfilteredCells = cells;
  graph = copy;
  // The cells must be cut again from the copy, or they would still show the unfiltered image. This
  // clears `cells`, so it has to come after they are saved and after `graph` is switched.
  CutCellsFromGraph(*this, columns, rows);
}

PictureBlur PictureBlurOfLevel(int32_t level) {
  // Held to the int range: the kit's blur has reached its widest long before.
  const int64_t strength = int64_t{std::clamp(level, 0, 16)} * (int64_t{level} + 1) * 10;
  // Level 5 gives width 8 and strength 5 * 6 * 10 = 300; level 20 gives width 32 and 16 * 21 * 10
  // = 3360. A negative level has its first factor held at 0, so the strength is 0 and only the
  // upper bound needs a check.
  return {level <= 7 ? 8 : level <= 11 ? 16 : 32, static_cast<int>(std::min<int64_t>(strength, INT32_MAX))};
}

// Runs one recorded filter on the private image in place. An entry is the kind (operation minus
// 21), p1 to p3 and the length, hence the five values required. Without a private image it
// returns, so the shared original is not altered.
void Vizu_Picture::ApplyFilter(const std::vector<int32_t>& entry) {
  if (shape >= 0 || isText || entry.size() < 5) return;
  PrepareFilterCopy();
  if (filter.Read().graph == -1 || !platform::HasKit()) return;
  platform::Renderer& kit = platform::TheKit().renderer();
  const int32_t p1 = entry[1], p2 = entry[2], p3 = entry[3];
  switch (entry[0]) {
    // Brings a hue of 0 or more into -180..179: 270 becomes -90.
    case 0: kit.FilterHsb(graph, 0, ((p1 % 360) + 180) % 360 - 180, p2, p3); break;
    case 1: kit.FilterHsb(graph, 1, p1, p2, p3); break;
    case 2: {
      const PictureBlur blur = PictureBlurOfLevel(p1);
      kit.FilterBlur(graph, blur.pixelWidth, blur.strength);
      break;
    }
    case 3: kit.FilterInvert(graph); break;
    case 5:
      // The entry's last value, passed in as the operation's length, serves here as a level and
      // not as a time.
      kit.FilterLevels(graph, std::clamp(p1, 0, 255), std::clamp(p2, 0, 255), 100, std::clamp(p3, 0, 255),
                       std::clamp(entry[4], 0, 255));
      break;
    default: break;
  }
}

// Starts one operation on this picture. Eased operations first turn the present value into the new
// origin, using the old target, left and total, and only then overwrite those; the other order
// would make the picture jump.
void Vizu_Picture::ApplyEffect(int32_t op, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
  // Lengths of 2 or more are divided by the frame multiplier, so 60 frames at a multiplier of 2
  // become 30; 0, 1 and negative lengths pass unchanged.
  const int32_t d = frames >= 2 ? frames / std::max(1, g_frameMultiplier) : frames;
  PictureHost& host = ThePictureHost();
  switch (op) {
    case 0: effects->fx0Value = PackEffectColour(p1, p2, p3), effects->fx0Total = effects->fx0Left = d; break;
    case 1: {
      int32_t packed = 0;
      // Each channel is eased on its own, since easing the packed word would carry from one colour
      // into the next.
      for (int shift = 16; shift >= 0; shift -= 8) {
        const int32_t now = Current((effects->fx1Target >> shift) & 0xff, (effects->fx1Origin >> shift) & 0xff, effects->fx1Left, effects->fx1Total);
        packed |= std::clamp(now, 0, 200) << shift;
      }
      effects->fx1Origin = packed;
      effects->fx1Target = PackEffectColour(p1, p2, p3);
      effects->fx1Total = effects->fx1Left = d;
      break;
    }
    case 2:
      effects->fx2OriginA = Current(effects->fx2TargetA, effects->fx2OriginA, effects->fx2Left, effects->fx2Total);
      effects->fx2OriginB = Current(effects->fx2TargetB, effects->fx2OriginB, effects->fx2Left, effects->fx2Total);
      effects->fx2TargetA = p1, effects->fx2TargetB = p2, effects->fx2Total = effects->fx2Left = d;
      break;
    case 3:
      effects->fx3ParamA = p1, effects->fx3ParamB = p2, effects->fx3State = p3;
      effects->fx3Period = std::max(1, d);
      // The counter starts at two periods: a length of 10 gives a period of 10 and a counter of
      // 20.
      effects->fx3Counter = 2 * effects->fx3Period;
      break;
    case 4: {
      const int32_t percent = Current(effects->fx4TargetC, effects->fx4OriginC, effects->fx4Left, effects->fx4Total);
      // At 100 percent the zoom point has no visible influence, so the origin can go straight to
      // the new point. During a zoom it must start from the present point, or the picture would
      // leap sideways.
      if (percent == 100) {
        effects->fx4OriginA = p1, effects->fx4OriginB = p2;
      } else {
        effects->fx4OriginA = Current(effects->fx4TargetA, effects->fx4OriginA, effects->fx4Left, effects->fx4Total);
        effects->fx4OriginB = Current(effects->fx4TargetB, effects->fx4OriginB, effects->fx4Left, effects->fx4Total);
      }
      effects->fx4OriginC = percent;
      effects->fx4TargetA = p1, effects->fx4TargetB = p2, effects->fx4TargetC = p3, effects->fx4Total = effects->fx4Left = d;
      break;
    }
    case 5:
    // Operations 5 and 6 share these fields and differ only in the mode, 0 or 1.
    case 6: effects->fx5Value = PackEffectColour(p1, p2, p3), effects->fx5Period = d, effects->fx5Phase = 0, effects->fx5Mode = op - 5; break;
    case 7: effects->fx7ParamA = p1, effects->fx7ParamB = p2, effects->fx7ParamC = p3, effects->fx7Period = d, effects->fx7Counter = 2 * d; break;
    case 8:
    case 9:
    // Operations 8, 9 and 10 become modes 0, 1 and 2, with the current value starting at p1.
    case 10: effects->fx8From = p1, effects->fx8To = p2, effects->fx8Counter = effects->fx8Period = d, effects->fx8Current = p1, effects->fx8Mode = op - 8; break;
    case 11:
      effects->fx11OriginA = Current(effects->fx11TargetA, effects->fx11OriginA, effects->fx11Left, effects->fx11Total);
      effects->fx11OriginB = Current(effects->fx11TargetB, effects->fx11OriginB, effects->fx11Left, effects->fx11Total);
      effects->fx11TargetA = p1, effects->fx11TargetB = p2, effects->fx11Total = effects->fx11Left = d;
      effects->fx11Active = true;
      break;
    case 12:
      effects->fx12OriginA = Current(effects->fx12TargetA, effects->fx12OriginA, effects->fx12Left, effects->fx12Total);
      effects->fx12OriginB = Current(effects->fx12TargetB, effects->fx12OriginB, effects->fx12Left, effects->fx12Total);
      effects->fx12TargetA = p1, effects->fx12TargetB = p2, effects->fx12Total = effects->fx12Left = d;
      effects->fx12Active = true;
      break;
    case 13:
      effects->fx13Origin = Current(effects->fx13Target, effects->fx13Origin, effects->fx13Left, effects->fx13Total);
      effects->fx13Target = p1, effects->fx13Total = effects->fx13Left = d;
      effects->fx13Active = true;
      break;
    case 14:
      effects->fx14Origin = Current(effects->fx14Target, effects->fx14Origin, effects->fx14Left, effects->fx14Total);
      effects->fx14Target = p1, effects->fx14Total = effects->fx14Left = d;
      effects->fx13Active = true;
      break;
    case 17: effects->fx17Value = PackEffectColour(p1, p2, p3), effects->fx17Total = effects->fx17Left = d; break;
    case 18:
      // p1 is a percentage, so 150 plays at a rate of 1.5. Zero or less pauses the movie and is
      // recorded as speed 0.
      if (p1 > 0) {
        host.SetMovieRate(graph, p1 * 0.01);
        host.PlayMovie(graph);
        movie->speed = p1;
        movie->playing = 1;
      } else {
        host.PauseMovie(graph);
        movie->speed = 0;
        movie->playing = 0;
      }
      break;
    case 19:
      host.SeekMovie(graph, p1);
      movie->position = p1;
      break;
    case 20:
      // Stored before the call below, because MovieKitVolume takes no argument and has to work
      // from the record.
      movie->volume = p1;
      host.SetMovieVolume(graph, MovieKitVolume());
      break;
    case 21:
    case 22:
    case 23:
    case 24:
    case 26:
      if (isText || shape >= 0 || isMovie == 1) break;
      // The filter is recorded as well as run, so that CopyPictures can replay the list on another
      // picture's own image.
      filter->ops.push_back({op - 21, p1, p2, p3, d});
      ApplyFilter(filter->ops.back());
      break;
    case 25: ResetEffects(*this); break;
    case 27:
      if (filter.Read().graph == -1) break;
      RestoreUnfilteredGraphic();
      // Cells are cut anew only if the restore left none; otherwise the restored ones stay in use.
      if (cells.empty()) CutCellsFromGraph(*this, divX, divY);
      break;
    default: break;
  }
}

void ApplyPictureEffect(int32_t first, int32_t last, int32_t op, int32_t p1, int32_t p2, int32_t p3, int32_t frames) {
  // For copy and move, p1 is the source number and first..last are the destinations.
  if (op == 15 || op == 16) {
    CopyPictures(first, last, p1, op == 16);
    return;
  }
  int32_t position = 0;
  FindPictureIndex(first, position);
  auto& pictures = g_pictureList.pictures;
  // The position found is only a starting point: it is held to 0 or more, and pictures numbered
  // below `first` are skipped in the loop.
  for (size_t i = static_cast<size_t>(std::max(0, position)); i < pictures.size(); ++i) {
    Vizu_Picture& p = pictures[i];
    if (int64_t{p.number} > last) {
      if (op == 1001 || op == 1002) continue;
      // The list is in number order, so nothing after this picture can be in the range.
      break;
    }
    if (p.number < first) continue;
    if (op == 1001 || op == 1002) {
      p.useMask = op == 1001 ? 1 : 0;
    } else {
      p.ApplyEffect(op, p1, p2, p3, frames);
    }
  }
}

// Works from a copy of the source taken before the list changes, so the source may lie inside the
// destination range. The range may be given in either order, and the list stays sorted by number.
void CopyPictures(int32_t first, int32_t last, int32_t source, bool move) {
  auto& pictures = g_pictureList.pictures;
  if (pictures.empty() || (first == last && last == source)) return;
  int32_t at = 0;
  FindPictureIndex(source, at);
  at = std::clamp<int32_t>(at, 0, static_cast<int32_t>(pictures.size()) - 1);
  // The search may land on a neighbour when the number is absent, so the number itself decides
  // whether the source exists.
  if (pictures[static_cast<size_t>(at)].number != source) return;
  // Held by value, because the erase and inserts below would invalidate a reference into the list.
  const Vizu_Picture copy = pictures[static_cast<size_t>(at)];
  if (move) {
    pictures[static_cast<size_t>(at)].RestoreUnfilteredGraphic();
    pictures.erase(pictures.begin() + at);
    // The erase shifts later entries, so the index must be rebuilt before the search for `low`
    // below.
    g_pictureList.RebuildIndex();
  }
  // Counted in 64 bits so that a very wide range does not overflow; 5 to 3 gives 3 numbers, placed
  // as 3, 4, 5.
  const int64_t n = (first > last ? int64_t{first} - last : int64_t{last} - first) + 1;
  const int32_t low = std::min(first, last), high = std::max(first, last);
  const RunningLocation location = TheErrorReportHost().Location();
  const int32_t map = ThePictureHost().MapNumber();
  int32_t start = 0;
  FindPictureIndex(low, start);
  // Starts one entry early; the loop below walks forward to the place where each number belongs.
  size_t i = static_cast<size_t>(std::max(0, start - 1));
  for (int64_t k = 0; k < n; ++k) {
    const int32_t number = static_cast<int32_t>(low + k);
    while (i < pictures.size() && pictures[i].number < number && pictures[i].number <= high) ++i;
    Vizu_Picture placed = copy;
    placed.number = number;
    // Two records must not share one filtered image. The copy goes back to the unfiltered image
    // with its filter graph at -1, which makes the first replayed filter prepare a new private
    // image; the rest then apply to it in their recorded order.
    if (placed.filter.Read().graph != -1) {
      placed.graph = placed.filter->unfilteredGraph;
      placed.cells = placed.filter->unfilteredCells;
      placed.filter->graph = -1;
      placed.filter->unfilteredGraph = -1;
      placed.filter->unfilteredCells.clear();
      for (const auto& entry : placed.filter->ops) placed.ApplyFilter(entry);
    }
    // The new record is marked with the map and event line running now, not with those of the
    // source.
    placed.shownByMap = map;
    placed.shownByEvent = location.mapEventId;
    placed.shownByCommonEvent = location.commonEventId;
    placed.shownAtLine = location.line;
    if (i < pictures.size() && pictures[i].number == number) {
      // The record about to be overwritten drops its filter copy first, as its handle would be
      // lost with the assignment.
      pictures[i].RestoreUnfilteredGraphic();
      pictures[i] = std::move(placed);
    } else {
      pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(i), std::move(placed));
    }
    // Steps past the record just placed, so the next higher number goes in after it.
    ++i;
  }
  // Inserts have shifted positions, so the index is rebuilt once, after the last of them.
  g_pictureList.RebuildIndex();
}
