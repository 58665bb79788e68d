// The per-frame step of the picture list: each picture once (delayed
// commands, text reveal, effect counters, movies, fades), then the removal
// of erased pictures with nothing queued and the trim of unused files.
#include <algorithm>

#include "picture/picture_files.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "runtime/char_code_types.h"
#include "runtime/error_log.h"
#include "runtime/error_report_host.h"
#include "runtime/saturate.h"
#include "runtime/text_conversion.h"
#include "state/startup_globals.h"

namespace {

// The fewest entries a queued row needs before RunDueCommands reads it. Each is larger than the
// highest index used there: 14 covers e[13] of a text show. A shorter row is removed without
// running.
constexpr size_t kShowEntrySize = 16;
constexpr size_t kShowTextEntrySize = 14;
constexpr size_t kMoveEntrySize = 13;
constexpr size_t kEraseEntrySize = 4;
constexpr size_t kShowFreeEntrySize = 24;
constexpr size_t kMoveFreeEntrySize = 19;

// The effects' counters and values come from effect commands and saves,
// which may hold any int32: a step stops at the end of the range instead of
// wrapping.
int32_t Plus(int32_t value, int64_t step) { return SaturateToInt32(int64_t{value} + step); }
int32_t StepDown(int32_t& counter) { return counter = Plus(counter, -1); }
// Doubled in 64 bits, so a huge period ends at the int32 limit and does not turn negative.
int32_t Twice(int32_t period) { return SaturateToInt32(int64_t{2} * period); }

// Steps a counter of frames left once; true when it just ran out.
bool CountDown(int32_t& left) {
  // Only the step from 1 to 0 returns true. At 0 or below nothing changes and the answer is false,
  // so callers copy a target into its origin once, not on every later frame.
  if (left <= 0) return false;
  --left;
  return left <= 0;
}

// Does not check the length: the caller must have made sure that e holds from + 8 entries.
std::array<int32_t, 8> Corners(const std::vector<int32_t>& e, size_t from) {
  std::array<int32_t, 8> corners{};
  for (size_t i = 0; i < 8; ++i) corners[i] = e[from + i];
  return corners;
}

}  // namespace

// Walks the queue by index. A row whose first entry is above 0 loses g_frameMultiplier and waits;
// the others are taken out and run. With a multiplier of 1, a delay of 3 is lowered by three calls
// and runs in the fourth.
void Vizu_Picture::RunDueCommands() {
  if (!delays.Made()) return;  // nothing was ever queued
  // The commands run may queue more on this picture: the lists stay where
  // they are, only their entries move.
  std::vector<std::vector<int32_t>>& queue = delays->delayQueue;
  std::vector<std::vector<std::string>>& queuedTexts = delays->delayTexts;
  for (size_t i = 0; i < queue.size();) {
    if (queue[i][0] > 0) {
      queue[i][0] -= g_frameMultiplier;
      ++i;
      continue;
    }
    // The row is moved out and erased before it runs, because a command that queues another may
    // reallocate the list. The index stays, as the next row has moved into this place.
    const std::vector<int32_t> e = std::move(queue[i]);
    const std::vector<std::string> texts = i < queuedTexts.size() ? std::move(queuedTexts[i]) : std::vector<std::string>{};
    queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < queuedTexts.size()) queuedTexts.erase(queuedTexts.begin() + static_cast<std::ptrdiff_t>(i));
    const std::string name = texts.empty() ? std::string() : texts[0];
    const int32_t kind = e.size() >= 2 ? e[1] : -1;
    if ((kind == PICTURE_CMD_SHOW || kind == PICTURE_CMD_SHOW_WINDOW) && e.size() >= kShowEntrySize) {
      PictureShowArgs a;
      a.divX = e[2], a.divY = e[3], a.x = e[4], a.y = e[5], a.pattern = e[6], a.opacity = e[7], a.flags = e[8];
      a.frames = e[9], a.zoomX = e[10], a.zoomY = e[11], a.angle = e[12], a.anchor = e[13], a.color = e[14];
      a.relative = e[15] != 0;
      a.delay = 0;
      a.kind = kind;
      Show(a, name);
    } else if (kind == PICTURE_CMD_SHOW_TEXT && e.size() >= kShowTextEntrySize) {
      // The literal 0 is the delay; passing a positive one would queue the command again instead
      // of running it.
      ShowText(e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], 0, e[13] != 0, name);
    } else if (kind == PICTURE_CMD_MOVE && e.size() >= kMoveEntrySize) {
      Move(e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], e[10], e[11], 0, e[12] != 0);
    } else if (kind == PICTURE_CMD_ERASE && e.size() >= kEraseEntrySize) {
      Erase(e[2], 0, e[3]);
    } else if (kind == PICTURE_CMD_SHOW_FREE_TRANSFORM && e.size() >= kShowFreeEntrySize) {
      ShowFreeTransform(e[2], e[3], Corners(e, 4), e[12], e[13], e[14], e[15], e[16], e[17], e[18], e[19], e[20], 0,
                        e[21] != 0, kind, name);
    } else if (kind == PICTURE_CMD_MOVE_FREE_TRANSFORM && e.size() >= kMoveFreeEntrySize) {
      MoveFreeTransform(Corners(e, 2), e[10], e[11], e[12], e[13], e[14], e[15], e[16], e[17], 0, e[18] != 0);
    }
    // The watch line was written when the command was queued but is logged only now, when it runs.
    // It is empty if the picture was not watched then.
    if (g_testPlay == 1 && ThePictureHost().DebugWindowOpen() && texts.size() >= 2 && !texts[1].empty()) {
      g_errorLogText += Utf8ToAnsi(texts[1], GameLocaleName()) + "\r\n";
      TheErrorReportHost().RefreshDebugWindow();
    }
  }
}

// Moves fx8Current one step towards its goal, in either direction. From 2 to 4, mode 0 gives 2, 3,
// 4 and ends; mode 1 gives 2, 3, 4, 2; mode 2 gives 2, 3, 4, 3, 2, 3, with -2 marking the way
// back.
void Vizu_Picture::StepPattern() {
  const int64_t d = int64_t{effects->fx8To} - effects->fx8From;
  const int32_t unit = d > 0 ? 1 : (d < 0 ? -1 : 0);
  switch (effects->fx8Mode) {
    case 0:
      if (effects->fx8Current == effects->fx8To) {
        // A period of 0 is what ends the effect, since StepEffects steps the pattern only while it
        // is positive.
        effects->fx8Period = 0;
      } else {
        effects->fx8Counter = effects->fx8Period;
        effects->fx8Current = Plus(effects->fx8Current, unit);
        pattern = effects->fx8Current;
      }
      break;
    case 1:
      effects->fx8Counter = effects->fx8Period;
      effects->fx8Current = effects->fx8Current == effects->fx8To ? effects->fx8From : Plus(effects->fx8Current, unit);
      break;
    case 2:
      effects->fx8Counter = effects->fx8Period;
      if (effects->fx8Current == effects->fx8To) {
        effects->fx8Mode = -2;
        effects->fx8Current = Plus(effects->fx8Current, -unit);
      } else {
        effects->fx8Current = Plus(effects->fx8Current, unit);
      }
      break;
    case -2:
      effects->fx8Counter = effects->fx8Period;
      if (effects->fx8Current == effects->fx8From) {
        effects->fx8Mode = 2;
        effects->fx8Current = Plus(effects->fx8Current, unit);
      } else {
        effects->fx8Current = Plus(effects->fx8Current, -unit);
      }
      break;
    default:
      break;
  }
}

void Vizu_Picture::StepEffects() {
  if (!effects.Made()) return;  // no effect was ever applied: nothing to step
  CountDown(effects->fx0Left);
  CountDown(effects->fx17Left);
  CountDown(effects->fx1Left);
  CountDown(effects->fx2Left);
  if (effects->fx3State > 0) {
    if (StepDown(effects->fx3Counter) <= 0) {
      // Below 100000 the state falls by one each time until it stops at 0. From 100000 up, even
      // goes up and odd goes down, so 100000 and 100001 alternate without end.
      effects->fx3State = effects->fx3State >= 100000 && effects->fx3State % 2 == 0 ? effects->fx3State + 1 : effects->fx3State - 1;
      effects->fx3Counter = Twice(effects->fx3Period);
    }
  }
  if (CountDown(effects->fx4Left)) effects->fx4OriginC = effects->fx4TargetC;
  if (effects->fx5Period > 0) {
    // Mode 0 has a cycle of twice the period: with 30 the phase runs from 0 to 59, in other modes
    // from 0 to 29.
    const int64_t period = effects->fx5Mode == 0 ? int64_t{2} * effects->fx5Period : effects->fx5Period;
    effects->fx5Phase = static_cast<int32_t>((int64_t{effects->fx5Phase} + 1) % period);
  }
  if (effects->fx7Period > 0) {
    // The counter runs on below zero before it restarts: period 10 and fx7ParamC 3 take it from 20
    // down to -3.
    if (StepDown(effects->fx7Counter) <= -int64_t{effects->fx7ParamC}) effects->fx7Counter = Twice(effects->fx7Period);
  }
  if (effects->fx8Period > 0) {
    if (StepDown(effects->fx8Counter) == 0) StepPattern();
  }
  // Stays active through the frame in which the count runs out, and goes off on the next one if
  // both targets are 0. The fx12 block does the same with 100 as its resting value.
  effects->fx11Active = true;
  if (effects->fx11Left > 0) {
    if (CountDown(effects->fx11Left)) {
      effects->fx11OriginA = effects->fx11TargetA;
      effects->fx11OriginB = effects->fx11TargetB;
    }
  } else if (effects->fx11TargetA == 0 && effects->fx11TargetB == 0) {
    effects->fx11Active = false;
  }
  effects->fx12Active = true;
  if (effects->fx12Left > 0) {
    if (CountDown(effects->fx12Left)) {
      effects->fx12OriginA = effects->fx12TargetA;
      effects->fx12OriginB = effects->fx12TargetB;
    }
  } else if (effects->fx12TargetA == 100 && effects->fx12TargetB == 100) {
    effects->fx12Active = false;
  }
  effects->fx13Active = true;
  if (CountDown(effects->fx13Left)) effects->fx13Origin = effects->fx13Target;
  if (CountDown(effects->fx14Left)) effects->fx14Origin = effects->fx14Target;
  // One flag serves both counters, so it goes off only when both have ended and both targets are
  // 0.
  if (effects->fx13Left == 0 && effects->fx14Left == 0 && effects->fx13Target == 0 && effects->fx14Target == 0) effects->fx13Active = false;
}

void Vizu_Picture::StepMovie() {
  PictureHost& host = ThePictureHost();
  // A pending restore puts position, rate and volume back into the player before its state is read
  // below. Speed is a percentage here: 150 becomes a rate of 1.5.
  if (movie.Read().restorePending == 1) {
    movie->restorePending = 0;
    host.SeekMovie(graph, movie->position);
    host.SetMovieRate(graph, movie->speed * 0.01);
    host.SetMovieVolume(graph, MovieKitVolume());
    if (movie->playing == 1) {
      host.PlayMovie(graph);
    } else {
      host.PauseMovie(graph);
    }
  }
  if (isMovie != 1) return;
  PictureMovieState& state = *movie;
  const int32_t wasPlaying = state.playing;
  state.position = static_cast<int32_t>(std::clamp<int64_t>(host.MoviePosition(graph), INT32_MIN, INT32_MAX));
  state.playing = host.MovieIsPlaying(graph) ? 1 : 0;
  // A movie that was playing at the last step and has now stopped is taken to have ended, so it
  // restarts from 0. wasPlaying must be read before the state is overwritten; a movie already
  // marked as not playing is left alone.
  if (state.loop == 1 && wasPlaying == 1 && state.playing == 0) {
    host.SeekMovie(graph, 0);
    state.position = 0;
    host.PlayMovie(graph);
    state.playing = 1;
  }
}

// Due commands run first, so what they change already counts in this frame's reveal, effects and
// fade.
void Vizu_Picture::Update() {
  RunDueCommands();
  if (isText && text->waitingForKey == 0 && text->pauseFrames <= 0) {
    // At speed 60 and a multiplier of 1 the position grows by 2 a frame.
    text->revealPos = std::min(text->revealPos + g_frameMultiplier * text->speed / 30, 50000000.0);
  }
  // Lowered after the reveal test, so the frame that uses up the pause still reveals nothing.
  if (isText && text->pauseFrames >= 1) text->pauseFrames -= g_frameMultiplier;
  StepEffects();
  StepMovie();
  // An erasing picture is marked erased once its frames run out. Otherwise the count rests at -1,
  // however long the picture stays.
  const int64_t left = int64_t{framesLeft} - g_frameMultiplier;
  if (erasing) {
    framesLeft = static_cast<int32_t>(std::max<int64_t>(left, INT32_MIN));
    if (framesLeft <= 0) MarkErased();
  } else {
    framesLeft = static_cast<int32_t>(std::max<int64_t>(left, -1));
  }
}

// Updates and compacts the list in one pass that keeps its order: if the second of three pictures
// goes, the third moves into its slot and the tail is cut. An erased picture stays while its queue
// holds commands, as one of them may show it again. The index is rebuilt last because positions
// have shifted.
void UpdatePictures() {
  ThePictureHost().UpdateMovies();
  std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
  size_t kept = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    pictures[i].Update();
    const bool removable = pictures[i].erased && pictures[i].delays.Read().delayQueue.empty();
    if (removable) continue;
    if (kept != i) pictures[kept] = std::move(pictures[i]);
    ++kept;
  }
  pictures.erase(pictures.begin() + static_cast<std::ptrdiff_t>(kept), pictures.end());
  g_pictureList.RebuildIndex();
  ReleaseUnusedPictureFiles();
}
