// The numeric system values: the stored fields come from the table
// (system_value_table.cpp); here are the values that are computed on reading
// and the writes with rules or side effects.
#include <algorithm>
#include <cmath>

#include "data/basic_settings.h"
#include "data/data_paths.h"
#include "interpreter/services/program_services.h"
#include "interpreter/system_value_table.h"
#include "interpreter/variable_store.h"
#include "map/characters.h"
#include "map/map_drawing.h"
#include "map/vizu_map.h"
#include "net/download.h"
#include "platform/kit.h"
#include "platform/time/wall_clock.h"
#include "runtime/random_generator.h"
#include "runtime/vizu_ini.h"
#include "sound/sound_manager.h"
#include "state/key_config.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "text/font_cache.h"

namespace {

// Reads past this give -1 and writes are dropped before the table is asked. It equals LAST_VALUE
// in system_value_table.cpp, so a higher number needs both raised.
constexpr int32_t LAST_SYSTEM_VALUE = 146;
// The date and time values 77 to 82 read one field each.
constexpr int32_t FIRST_TIME_VALUE = 77;
constexpr int32_t LAST_TIME_VALUE = 82;
// The millisecond value 30 never reads more than this.
constexpr int64_t SECOND_MILLIS_LIMIT = 1999;
// The byte setting that value 118 gives.
constexpr int32_t VALUE_118_BYTE_SETTING = BYTE_MESSAGE_LANGUAGE;
constexpr int32_t MIN_WINDOW_PERCENT = 25;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::clamp(value, low, high); }

int32_t TileSize() { return g_tileSize; }

// Value 35: whether the player's fine position is off the half-tile grid;
// the answer is kept in the player.
int32_t PlayerOffGrid() {
  // x counts half tiles and the fine position has four units to a shift step. With 16-pixel tiles,
  // x = 5 and shiftX = 3 the expected position is 5 * 16 * 2 + 4 * 3 = 172. The sums are done in
  // 64 bits so that large coordinates do not overflow.
  const int64_t gridX = static_cast<int64_t>(g_player.x) * TileSize() * 2 + 4 * static_cast<int64_t>(g_player.shiftX);
  const int64_t gridY = static_cast<int64_t>(g_player.y) * TileSize() * 2 + 4 * static_cast<int64_t>(g_player.shiftY);
  // Being off on one axis is enough. The read changes g_player, even when a snapshot's store asks.
  g_player.offGrid = g_player.realX != gridX || g_player.realY != gridY ? 1 : 0;
  return g_player.offGrid;
}

int32_t ReadSecondMillis() {
  if (!platform::HasKit()) return 0;
  // Counts from g_runState.secondStart. A clock behind that start reads as 0 and 2500 ms reads as
  // 1999; the limit is applied before narrowing to 32 bits.
  const int64_t millis = platform::TheKit().clock().NowMillis() - g_runState.secondStart;
  return static_cast<int32_t>(std::clamp<int64_t>(millis, 0, SECOND_MILLIS_LIMIT));
}

int32_t ReadTime(int32_t n) {
  const int64_t now = platform::WallClockSeconds();
  // Daylight saving is answered for the present moment in local time, before the game's time
  // offset and its UTC choice come into play.
  if (n == 76) return platform::LocalTimeAt(now).daylightSaving ? 1 : 0;
  // The offset is added to the seconds before they are split into fields, so it carries over: 3600
  // at 23:30 gives 0:30 on the next day.
  const int64_t shifted = now + g_runState.timeOffsetSeconds;
  const platform::CivilTime time =
      g_runState.timeInUtc == 1 ? platform::UtcTimeAt(shifted) : platform::LocalTimeAt(shifted);
  switch (n) {
    case 77: return time.year;
    case 78: return time.month;
    case 79: return time.day;
    case 80: return time.hour;
    case 81: return time.minute;
    // GetSystemValue sends 76 to 82 here, so what is left is 82, the seconds.
    default: return time.second;
  }
}

// Value 84: the game's screen as one of the three standard sizes.
int32_t ScreenSizeCode() {
  // g_screenWidth and g_screenHeight include the scale: 1280 x 960 at scale 2 is 640 x 480 and
  // gives 1. A scale of 0 counts as 1, so the division cannot fail.
  const int32_t scale = std::max(1, g_screenScale);
  const int32_t width = g_screenWidth / scale, height = g_screenHeight / scale;
  if (width == 320 && height == 240) return 0;
  if (width == 640 && height == 480) return 1;
  if (width == 800 && height == 600) return 2;
  return -1;
}

// Values 71 and 72: the window's client size in game pixels, as the game
// set it (kept in the screen settings and in "Vizu.ini"); the game screen's
// size while it set none.
int32_t ReadClientSize(bool height) {
  const int32_t kept = height ? g_clientHeight : g_clientWidth;
  if (kept > 0) return kept;
  return (height ? g_screenHeight : g_screenWidth) / std::max(1, g_screenScale);
}

void WriteClientSize(bool height, int32_t value) {
  // Refuses sizes below 1 and those whose scaled pixel count does not fit 32 bits, which also
  // makes the narrowing casts further down lossless.
  if (value < 1 || static_cast<int64_t>(value) * std::max(1, g_screenScale) > INT32_MAX) return;
  (height ? g_clientHeight : g_clientWidth) = value;
  // Without a kit the size is still kept, so ReadClientSize gives it back.
  if (!platform::HasKit()) return;
  platform::Window& window = platform::TheKit().window();
  int width = 0, tall = 0;
  // The window takes both sizes at once, so the present ones are fetched first and the axis not
  // being written keeps its size.
  window.ClientSize(width, tall);
  const int64_t pixels = static_cast<int64_t>(value) * std::max(1, g_screenScale);
  if (height)
    tall = static_cast<int>(pixels);
  else
    width = static_cast<int>(pixels);
  window.SetClientSize(width, tall);
}

int32_t ReadWindowPercent() {
  if (!platform::HasKit()) return 100;
  // The small addition makes up for rates that fall just short of a whole percent: 0.29 * 100 is
  // slightly under 29 in a double and would be cut to 28.
  return static_cast<int32_t>((platform::TheKit().window().SizeRate() + 0.001) * 100);
}

// Value 137: the window scale in percent, at least 25 and at most what the
// usable area of the monitor holds.
void WriteWindowPercent(int32_t value) {
  if (!platform::HasKit()) return;
  platform::Window& window = platform::TheKit().window();
  int32_t percent = value;
  const std::vector<platform::MonitorInfo> monitors = window.Monitors();
  if (!monitors.empty() && g_screenWidth > 0 && g_screenHeight > 0) {
    // An index outside the list, such as -1, is moved to the nearest valid monitor.
    const int index = std::clamp(window.MonitorUnderMouse(), 0, static_cast<int>(monitors.size()) - 1);
    const platform::Rect& usable = monitors[static_cast<size_t>(index)].usable;
    // With a usable area of 1920 x 1040 and a 640 x 480 screen the limits are 300 and 216, so a
    // request for 400 becomes 216.
    percent = std::min({percent, usable.w * 100 / g_screenWidth, usable.h * 100 / g_screenHeight});
  }
  // Applied after the monitor limit, so 25 percent wins even where the monitor has room for less.
  percent = std::max(percent, MIN_WINDOW_PERCENT);
  const double rate = percent / 100.0;
  window.Restore();
  // Cleared along with the restore, or ScreenModeValue would go on reporting a maximised window.
  g_windowMaximized = 0;
  // Set through a different rate first, so the window is resized even at
  // the rate it already has.
  window.SetSizeRate(rate + 0.01);
  window.SetSizeRate(rate);
}

void ApplyCursorSetting(platform::Window& window) {
  // The setting of value 74 counts in the window modes; in full screen (mode flag 0) the cursor is
  // shown whatever it says. The result depends on the flag, so it is applied again after each mode
  // change.
  window.SetCursorVisible(g_windowModeFlag == 0 || g_system.cursorVisible != 0);
}

// Value 138: 0 window, 1 maximised window, 2 full screen.
void WriteScreenMode(int32_t mode) {
  if (mode < 0 || mode > 2) return;
  // Both old states are taken before the flags are overwritten; the branches below need to know
  // which mode is being left.
  const bool fromFullScreen = g_windowModeFlag == 0;
  const bool fromMaximized = g_windowMaximized == 1;
  // Set even without a kit, so value 138 can still tell full screen from a window.
  g_windowModeFlag = mode == 2 ? 0 : 1;
  if (!platform::HasKit()) return;
  platform::Window& window = platform::TheKit().window();
  ProgramServices& program = TheProgramServices();
  if (mode == 2) {
    window.SetMode(platform::WindowMode::DesktopFullscreen);
    program.ReloadSystemResources();
  } else if (mode == 1) {
    window.SetMode(platform::WindowMode::Windowed);
    window.Maximize();
    g_windowMaximized = 1;
    // Coming to a window mode, the system resources are reloaded only when full screen is being
    // left, not between a plain and a maximised window.
    if (fromFullScreen) program.ReloadSystemResources();
  } else {
    double rate = window.SizeRate();
    // The old rate is carried over only from one plain window to another. After full screen or a
    // maximised window, or with a rate of nearly nothing, the window starts at 1.0.
    if (rate <= 0.01 || fromFullScreen || fromMaximized) rate = 1.0;
    window.SetMode(platform::WindowMode::Windowed);
    window.Restore();
    g_windowMaximized = 0;
    if (fromFullScreen) program.ReloadSystemResources();
    window.SetSizeRate(rate + 0.01);
    window.SetSizeRate(rate);
    // Comes last because it has to work with the final window size.
    program.KeepWindowTopOnScreen();
  }
  ApplyCursorSetting(window);
}

int32_t WindowModeValue() {
  // Asks the window itself, while ScreenModeValue goes by the kept flags. Maximised windows are
  // also set up as Windowed, so this value does not tell them apart.
  if (platform::HasKit()) return platform::TheKit().window().Mode() == platform::WindowMode::Windowed ? 1 : 0;
  return g_windowModeFlag != 0 ? 1 : 0;
}

int32_t ScreenModeValue() {
  // Full screen is tested first because WriteScreenMode leaves g_windowMaximized as it was when it
  // enters full screen.
  if (g_windowModeFlag == 0) return 2;
  return g_windowMaximized == 1 ? 1 : 0;
}

// Values 104 and 105: the live map's view origin in pixels. Nothing without
// a map of some size (the wrap-around would divide by zero).
bool MapHasSize(bool vertical) {
  return g_map.mapId >= 0 && (vertical ? g_map.Height() : g_map.Width()) > 0 && TileSize() > 0;
}

int32_t ReadViewOrigin(bool vertical) {
  if (!MapHasSize(vertical)) return 0;
  const int64_t tile = TileSize();
  const int64_t span = (vertical ? g_map.Height() : g_map.Width()) * tile;
  // The display position is in quarter pixels. The remainder brings it within one map length and
  // keeps its sign.
  int64_t pixels = ((vertical ? g_map.displayY : g_map.displayX) / 4) % span;
  // Positions past the map's length less half a view (10 tiles across, 7.5 down) are given as
  // negative ones. On a map 30 tiles wide with 16-pixel tiles the limit is 320, so 400 becomes 400
  // - 480 = -80. A map narrower than half a view can need more than one step.
  const double limit = vertical ? (g_map.Height() - 7.5) * static_cast<double>(tile) : (g_map.Width() - 10) * static_cast<double>(tile);
  while (static_cast<double>(pixels) > limit) pixels -= span;
  return static_cast<int32_t>(pixels);
}

void WriteViewOrigin(bool vertical, int32_t value) {
  if (!MapHasSize(vertical)) return;
  const int64_t tile = TileSize();
  int64_t low = 0, high = 0;
  if (!vertical) {
    if (g_map.loopX) {
      // A looping map may start up to half a view before its edge. With 16-pixel tiles and 30
      // columns the range is -159 to 320, the same span ReadViewOrigin gives.
      low = 1 - 10 * tile;
      high = (g_map.Width() - 10) * tile;
    } else {
      // Without looping the view stays on the map: 30 columns allow 0 to 160, and a map of 20
      // columns or fewer stays at 0.
      high = std::max<int64_t>(0, (g_map.Width() - 20) * tile);
    }
  } else if (g_map.loopY) {
    low = -static_cast<int64_t>(7.5 * static_cast<double>(tile)) - 1;
    high = static_cast<int64_t>((g_map.Height() - 7.5) * static_cast<double>(tile) + 1);
  } else {
    high = std::max<int64_t>(0, (g_map.Height() - 15) * tile + 1);
  }
  // std::clamp needs a low end that is not above the high one, which the inner max secures.
  const int64_t pixels = std::clamp<int64_t>(value, low, std::max(low, high));
  // Back to the quarter pixels of the display position, held to the 32-bit range.
  const int32_t quarter = static_cast<int32_t>(std::clamp<int64_t>(pixels * 4, INT32_MIN, INT32_MAX));
  (vertical ? g_map.displayY : g_map.displayX) = quarter;
}

// Values 95 and 97: the volume of the current BGM or BGS, on the live game.
void WriteSoundVolume(int32_t kind, int32_t value) {
  // The base volume is kept beside the current one because a later change of the master volume
  // (values 100 and 101) scales that base.
  const bool bgm = kind == SOUND_BGM;
  (bgm ? g_system.currentBgmVolume : g_system.currentBgsVolume) = value;
  (bgm ? g_runState.bgmBaseVolume : g_runState.bgsBaseVolume) = value;
  const int32_t master = bgm ? g_system.bgmMasterVolume : g_system.bgsMasterVolume;
  // The sound gets the volume scaled by the master percentage: 80 with a master of 50 plays at 40.
  // The product is made in 64 bits to avoid overflow.
  g_soundManager.ChangeVolume(kind, static_cast<int32_t>(static_cast<int64_t>(value) * master / 100));
}

}  // namespace

// Computed values come first and the table last, so a case here hides a table entry of the same
// number. Most cases read the running game's globals even for a snapshot's store; the key settings
// and the table use this store's own state.
int32_t Vizu_Variables::GetSystemValue(int32_t n) {
  if (!systemState) return 0;
  if (n < 0 || n > LAST_SYSTEM_VALUE) return -1;
  // Starts one below the first time value so that 76, the daylight saving flag, goes to ReadTime
  // too.
  if (n >= FIRST_TIME_VALUE - 1 && n <= LAST_TIME_VALUE) return ReadTime(n);
  switch (n) {
    case 12: return g_runState.messageValue;
    // 1 while the main interpreter of the live system state holds a list.
    case 13: return g_system.interpreter && g_system.interpreter->Running() ? 1 : 0;
    case 20: return g_runState.choiceCursor;
    case 30: return ReadSecondMillis();
    case 35: return PlayerOffGrid();
    case 43: case 44: case 45: case 46: case 47: case 48:
      return g_download.progress[static_cast<size_t>(n - 43)];
    case 51: return g_runState.httpStatus.value.load();
    case 52: case 53: case 54: return GetKeyConfigCode(n - 52, true, systemState);
    case 55: case 56: case 57: return GetKeyConfigCode(n - 55, false, systemState);
    case 69: return g_runState.mouseClipSetting;
    case 70: return g_runState.mouseClipEnable;
    case 71: return ReadClientSize(false);
    case 72: return ReadClientSize(true);
    case 75: return g_runState.timeInUtc;
    case 83: return g_runState.timeOffsetSeconds;
    case 84: return ScreenSizeCode();
    // The drawing-state query this value mirrors does not exist in the
    // software renderer: always 0.
    case 85: return 0;
    case 96: return g_soundManager.bgmTempo;
    case 98: return g_soundManager.bgsTempo;
    case 104: return ReadViewOrigin(false);
    case 105: return ReadViewOrigin(true);
    case 108: return g_runState.commandCounter;
    case 110: return NextRandom(RANDOM_READ);
    case 111: return WindowModeValue();
    case 112: return g_testPlay;
    case 113: case 114: case 143: return 0;
    case 115: return g_runtimeVersion;
    case 116: return g_screenWidth / std::max(1, g_screenScale);
    case 117: return g_screenHeight / std::max(1, g_screenScale);
    case 118: return g_vizuSettings.SignedByte(VALUE_118_BYTE_SETTING);
    case 119: return g_screenScale;
    case 120: return g_returnToTitleCause;
    case 137: return ReadWindowPercent();
    case 138: return ScreenModeValue();
    default: break;
  }
  const StoredSystemValue* entry = FindStoredSystemValue(n);
  // A number with neither a case nor an entry, such as 34, gives -1, which cannot be told from a
  // stored -1.
  return entry ? ReadStoredValue(*entry, *systemState) : -1;
}

// A case that ends in break only adjusts the value and lets the table store it at the end; one
// that ends in return has finished the write or drops it. A new rule must pick the right ending,
// or the value is lost or stored without its side effect.
void Vizu_Variables::SetSystemValue(int32_t n, int32_t value) {
  if (!systemState || n < 0 || n > LAST_SYSTEM_VALUE) return;
  switch (n) {
    // For values 1 to 4, -1 asks for a default. With 16-pixel tiles the first three become 8, 152
    // and 160, and value 4 becomes 85 at scale 2.
    case 1: if (value == -1) value = TileSize() / 2; break;
    case 2: if (value == -1) value = static_cast<int32_t>(TileSize() * 9.5); break;
    case 3: if (value == -1) value = TileSize() * 10; break;
    case 4: if (value == -1) value = 170 / std::max(1, g_screenScale); break;
    case 15: case 16: value = std::max(value, 1); break;
    case 22: value = Clamp(value, 0, 3); break;
    case 23: value = std::max(value, 0); break;
    case 26: case 27: if (g_editorVersion < 230) return; break;
    case 30: systemState->secondMillis = value; return;
    case 33:
      ApplyFrameSkip(Clamp(value, 0, 2));
      // The skip in use is held to 0 to 2, but the field keeps the number as written: 5 runs as 2
      // and reads back as 5.
      systemState->frameSkip = value;
      return;
    case 42: value = Clamp(value, 0, 3); break;
    // Writing -1 stops the download; other numbers are ignored.
    case 48: if (value == -1) g_download.Stop(); return;
    case 52: case 53: case 54: SetKeyConfig(value, n - 52, true, systemState); return;
    case 55: case 56: case 57: SetKeyConfig(value, n - 55, false, systemState); return;
    case 71: WriteClientSize(false, value); return;
    case 72: WriteClientSize(true, value); return;
    case 74:
      // Reduced to 0 or 1 before the cast to a byte, where 256 would turn into 0.
      value = value != 0 ? 1 : 0;
      systemState->cursorVisible = static_cast<uint8_t>(value);
      // A snapshot's store keeps the setting but must not change the real window's cursor.
      if (IsLiveStore() && platform::HasKit()) ApplyCursorSetting(platform::TheKit().window());
      return;
    case 75: g_runState.timeInUtc = value; return;
    case 83: g_runState.timeOffsetSeconds = value; return;
    // On the live game the music changes at once; a snapshot's store (a
    // save being written) only keeps the value.
    case 95: if (IsLiveStore()) { WriteSoundVolume(SOUND_BGM, value); return; } break;
    case 97: if (IsLiveStore()) { WriteSoundVolume(SOUND_BGS, value); return; } break;
    case 96: g_soundManager.SetTempo(SOUND_BGM, value); return;
    case 98: g_soundManager.SetTempo(SOUND_BGS, value); return;
    case 100: case 101: {
      value = std::max(value, 0);
      const bool bgm = n == 100;
      if (IsLiveStore()) {
        // The playing sound is rescaled from its base volume, so repeated changes do not pile up:
        // base 80 with a master of 50 gives 40, and a master of 100 brings back 80. The break then
        // stores the master volume.
        const int32_t base = bgm ? g_runState.bgmBaseVolume : g_runState.bgsBaseVolume;
        g_soundManager.ApplyOwnVolume(bgm ? SOUND_BGM : SOUND_BGS,
                                      static_cast<int32_t>(static_cast<int64_t>(value) * base / 100));
      }
      break;
    }
    case 102: value = std::max(value, 0); break;
    case 104: if (IsLiveStore()) WriteViewOrigin(false, value); return;
    case 105: if (IsLiveStore()) WriteViewOrigin(true, value); return;
    case 110: NextRandom(RANDOM_SET, value); return;
    case 120: g_returnToTitleCause = Clamp(value, 0, 2); return;
    case 122: case 123: case 127: case 146: value = Clamp(value, 0, 1); break;
    case 125:
      value = Clamp(value, 1, 10);
      // Compared with the old value before the table overwrites it; after the store the two would
      // be equal and the font cache would never be emptied.
      if (value != systemState->systemValue125) g_fontCache.Clear();
      break;
    case 129: case 130: value = Clamp(value, 0, 10000); break;
    case 131: case 132: value = Clamp(value, -99999, 99999); break;
    case 134: case 135: value = value != 0 ? 1 : 0; break;
    case 137: WriteWindowPercent(value); return;
    case 138: WriteScreenMode(value); return;
    default: break;
  }
  const StoredSystemValue* entry = FindStoredSystemValue(n);
  // Read-only fields such as 31 and 32 end here without a change or an error.
  if (!entry || !entry->writable) return;
  WriteStoredValue(*entry, *systemState, value);
  // The plane is reloaded after the store so that it works with the new setting; while there is
  // none, the value is just kept.
  if (n == 61 && g_runState.fogPlane) g_runState.fogPlane->Reload();
  if (n == 66 && g_runState.panoramaPlane) g_runState.panoramaPlane->Reload();
}

// The counterpart of SetSystemValue for the fields that one refuses. Writable entries are ignored
// here, so their clamping and side effects cannot be bypassed this way.
void Vizu_Variables::StoreOwnedSystemValue(int32_t n, int32_t value) {
  if (!systemState) return;
  const StoredSystemValue* entry = FindStoredSystemValue(n);
  if (entry && !entry->writable) WriteStoredValue(*entry, *systemState, value);
}
