/*
 * Counts drawn frames and keeps the window caption up to date, with DrawDebugInfo as the entry
 * point for each drawn frame. It takes a new rate once a second has passed, then asks
 * ShowSizeWarning whether the size warning holds the caption; only if not do the replay clock, the
 * caption and the overlay get their turn. g_debugInfo remembers what was last shown, and a
 * lastMode of -1 matches no real mode, which is how a step asks UpdateCaption for a rewrite. The
 * mode itself lives in g_runState.debugInfoMode.
 */
#include "shell/tools/debug_info.h"

#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "platform/kit.h"
#include "runtime/input_replay.h"
#include "runtime/vizu_ini.h"
#include "shell/frame_clock.h"
#include "shell/tools/debug_overlay.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

DebugInfoState g_debugInfo;

void ResetDebugInfo() { g_debugInfo = DebugInfoState(); }

namespace {

constexpr int64_t kWarningMillis = 3500;
// Ten bars, five squares and six stars (at 30, 35 and so on to 55) make 21, so the bar is full
// from 56 ms on.
constexpr int kMaxBarSymbols = 21;
constexpr int BYTE_F5_ALLOWED = 23;

void SetCaption(const std::string& caption) {
  if (platform::HasKit()) platform::TheKit().window().SetCaption(caption);
}

std::string TitleCaption() {
  return FormatCatalogText("%s%s 　%s　 F4:画面変更 / F8:情報変更",
                           {g_vizuSettings.Text(TEXT_TITLE), g_vizuSettings.Text(TEXT_TITLE_ADDITION),
                            g_softModeFlag >= 1 ? GetCatalogText("【ソフトウェアモード】") : std::string()});
}

std::string FrameSkipName(int32_t frameSkip) {
  switch (frameSkip) {
    case 0: return GetCatalogText("高スペック用/なめらか");
    case 1: return GetCatalogText("中スペック用/ノーマル");
    default: return GetCatalogText("低スペック用/ガクガク");
  }
}

int64_t LongestUpdateMicros() {
  int64_t longest = 0;
  for (int64_t stamp : g_runState.frameStamps) longest = std::max(longest, stamp);
  return longest;
}

// The size warning of step 2; true while it takes the caption's place.
bool ShowSizeWarning(platform::Kit& kit, int64_t now) {
  DebugInfoState& s = g_debugInfo;
  const double rate = kit.window().SizeRate();
  // A further change of size during the countdown starts it again from the full time.
  if (rate != s.lastSizeRate) {
    s.lastSizeRate = rate;
    s.warningDeadline = now + kWarningMillis;
  }
  if (now >= s.warningDeadline) return false;
  // At the original size there is nothing to warn of. If a countdown was on show, lastMode is made
  // to differ so that the normal caption replaces it.
  if (rate == 1.0) {
    if (s.shownSeconds != 0) {
      s.shownSeconds = 0;
      s.lastMode = -1;
    }
    return false;
  }
  // lastMode is not updated while the warning shows, so a difference here means the mode was
  // switched meanwhile: the countdown ends early and the new mode's caption takes over.
  if (g_runState.debugInfoMode != s.lastMode) {
    s.warningDeadline = now;
    s.shownSeconds = -1;
    return false;
  }
  // Rounded down: 3500 ms left shows 3, 2999 shows 2, 1999 shows 1. From 999 on it is 0 and the
  // normal caption returns, about 2.5 s after the change.
  const int32_t seconds = static_cast<int32_t>((s.warningDeadline - now) / 1000);
  if (seconds != s.shownSeconds) {
    s.shownSeconds = seconds;
    SetCaption(FormatCatalogText(
        "画面が停止した場合は「F4:元サイズ」か「F11：全画面化」を押してプレイを続けてください。[消去まで %d 秒]",
        {seconds}));
  }
  if (seconds >= 1) return true;
  s.lastMode = -1;
  return false;
}

void DrawReplayClock(platform::Kit& kit) {
  platform::FontSystem& fonts = kit.fonts();
  fonts.DrawString(kit.renderer(), 530, 460, ReplayClockText(g_replay.framesPlayed),
                   platform::Renderer::Colour(235, 235, 255), fonts.DefaultFont());
}

void UpdateCaption(int32_t mouseX, int32_t mouseY) {
  DebugInfoState& s = g_debugInfo;
  int32_t& mode = g_runState.debugInfoMode;
  // -10 forces the title even when it was the last thing shown, and is then normalised to 0.
  if ((mode == 0 && s.lastMode != 0) || mode == -10) {
    SetCaption(TitleCaption());
    mode = 0;
  } else if ((mode == 1 || mode == -11) && g_testPlay) {
    // The figures are refreshed on every fifth frame only. The count is back at 0 on the frame
    // that sets a new rate, so that rate shows at once.
    if (s.drawnCount % 5 != 0) return;
    mode = 1;
    s.commandRing[s.ringNext] = g_runState.commandCounter;
    s.ringNext = (s.ringNext + 1) % s.commandRing.size();
    // The peak of the last five samples, so a short burst of commands stays readable for several
    // refreshes.
    const int32_t load = *std::max_element(s.commandRing.begin(), s.commandRing.end());
    const int64_t images = platform::HasKit() ? static_cast<int64_t>(platform::TheKit().renderer().ImageCount()) : 0;
    SetCaption(TestPlayRateCaption(s.drawnRate, g_runState.drawTime, g_system.frameSkip, TickFrameClock(false), mouseX,
                                   mouseY, images, load, LoadBarText(LongestUpdateMicros())));
  } else if (mode == 1 || mode == -11) {
    const int32_t inner = TickFrameClock(false);
    // Outside a test play the caption is written only when one of its values has changed.
    if (mode == s.lastMode && s.drawnRate == s.lastDrawnRate && inner == s.lastInnerRate &&
        g_system.frameSkip == s.lastFrameSkip)
      return;
    SetCaption(FormatCatalogText("[描画FPS%d/内部FPS%d] [%s%s]　 F8:情報変更",
                                 {s.drawnRate, inner, FrameSkipName(g_system.frameSkip),
                                  g_vizuSettings.Byte(BYTE_F5_ALLOWED) >= 1 ? GetCatalogText("(F5で変更)")
                                                                           : std::string()}));
    s.lastDrawnRate = s.drawnRate;
    s.lastInnerRate = inner;
    s.lastFrameSkip = g_system.frameSkip;
  }
}

}  // namespace

std::string LoadBarText(int64_t longestMicros) {
  const int64_t micros = std::max<int64_t>(0, longestMicros);
  const int64_t millis = micros / 1000;
  std::string bar = FormatText("%I64d.%I64dms", {millis, (micros % 1000) / 100});
  const std::string square = GetCatalogText("■"), star = GetCatalogText("★");
  int symbols = 0;
  // i counts from 0 and stops below millis, so 30.0 ms ends at i = 29 without a star; the first
  // needs 31 ms. Skipped milliseconds add nothing to symbols.
  for (int64_t i = 0; i < millis && symbols < kMaxBarSymbols; ++i) {
    if (i < 10) {
      bar += "|";
    } else if (i <= 25) {
      if (i % 3 != 0) continue;
      bar += square;
    } else {
      if (i % 5 != 0) continue;
      bar += star;
    }
    ++symbols;
  }
  return bar;
}

std::string ReplayClockText(int64_t frames) {
  // At 60 frames a second an hour is 216000 frames and a minute 3600: frame 223265 gives 01:02:01.
  return FormatText("%.2i:%.2i:%.2i", {frames / 216000, (frames % 216000) / 3600, (frames % 3600) / 60});
}

std::string TestPlayRateCaption(int32_t drawnRate, int64_t drawMicros, int32_t frameSkip, int32_t innerRate,
                                int32_t mouseX, int32_t mouseY, int64_t imageCount, int32_t commandLoad,
                                const std::string& loadBar) {
  const char* skip = frameSkip == 0 ? "NoSkip" : frameSkip == 1 ? "Skipx2" : "Skipx3";
  // Tenths are cut, not rounded: 16789 microseconds read 16.7ms, and a load of 12345 reads 12.3k.
  return FormatCatalogText(
      "FPS[描画%d=%I64d.%I64dms<%s>/内部%d]ﾏｳｽX%d Y%d/ｽﾌﾟﾗｲﾄ%d枚 [(%d.%dk)Ev処理]=%s",
      {drawnRate, drawMicros / 1000, (drawMicros % 1000) / 100, skip, innerRate, mouseX, mouseY, imageCount,
       commandLoad / 1000, (commandLoad % 1000) / 100, loadBar});
}

void DrawDebugInfo() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  DebugInfoState& s = g_debugInfo;
  const int64_t now = kit.clock().NowMillis();
  if (s.stampMillis < 0) s.stampMillis = now;
  ++s.drawnCount;
  // The count is not scaled to the time passed, so a frame that overruns the second still yields
  // the plain number of frames.
  if (now - s.stampMillis >= 1000) {
    s.drawnRate = s.drawnCount;
    s.drawnCount = 0;
    s.stampMillis = now;
  }
  if (!ShowSizeWarning(kit, now)) {
    if (g_replayPlaying != 0) DrawReplayClock(kit);
    // The kit's mouse in the screen's pixels, divided by the scale once.
    const int32_t scale = std::max(1, g_screenScale);
    int mouseX = 0, mouseY = 0;
    kit.input().PeekMouse(mouseX, mouseY);
    UpdateCaption(mouseX / scale, mouseY / scale);
    if (g_testPlay && g_input.fkeyDown[FKEY_F8]) DrawDebugOverlay();
    // Taken after UpdateCaption, which may have turned -10 or -11 into the plain mode.
    s.lastMode = g_runState.debugInfoMode;
  }
  g_system.drawnFps = s.drawnRate;
}
