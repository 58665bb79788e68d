/*
 * Moves the game window between framed sizes and a borderless maximised one. WindowSizeStep and
 * FullScreenToggle both look at g_windowModeFlag first, where a value other than 1 means full
 * screen, and then at whether the window is maximised. Leaving full screen is the one path here
 * that also reloads the system graphics.
 */
#include "shell/tools/window_steps.h"

#include <algorithm>

#include "picture/graph_cache.h"
#include "picture/picture_files.h"
#include "platform/kit.h"
#include "runtime/vizu_ini.h"
#include "shell/vizu_scene.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "text/text_icons.h"

namespace {

// Either sign is enough: the setting or the window's own state.
bool IsMaximized(platform::Window& window) { return g_windowMaximized == 1 || window.IsMaximized(); }

// Framed at `rate`: set twice, since a rate equal to the current one may be
// ignored.
void FramedAtRate(platform::Window& window, double rate) {
  window.SetMode(platform::WindowMode::Windowed);
  window.SetSizeRate(rate + 0.001);
  window.SetMode(platform::WindowMode::Windowed);
  window.SetSizeRate(rate);
}

void BorderlessMaximized(platform::Window& window) {
  window.SetMode(platform::WindowMode::Borderless);
  window.Maximize();
}

platform::Rect UsableScreen(platform::Window& window) {
  const std::vector<platform::MonitorInfo> monitors = window.Monitors();
  // With no monitor known the game's own size is returned, so no larger size fits and the size
  // step maximises instead.
  if (monitors.empty()) return {0, 0, g_screenWidth, g_screenHeight};
  const int under = window.MonitorUnderMouse();
  // An index outside the list falls back to the first monitor.
  return monitors[static_cast<size_t>(under >= 0 && under < static_cast<int>(monitors.size()) ? under : 0)].usable;
}

}  // namespace

void WindowSizeStep() {
  if (!platform::HasKit()) return;
  platform::Window& window = platform::TheKit().window();
  if (g_windowModeFlag != 1) {
    window.SetSizeRate(1.0);
    KeepTopOnScreen(window);
    g_runState.ClipMouseCursor(-1);
    return;
  }
  const platform::Rect usable = UsableScreen(window);
  // The 0.01 keeps a rate just under a whole number, such as 1.995, from being cut down to 1.
  const int n = static_cast<int>(window.SizeRate() + 0.01);
  // Tested before the fit, so a maximised window goes back to size 1 even where a larger size
  // would fit.
  if (IsMaximized(window)) {
    window.Restore();
    FramedAtRate(window, 1.0);
    KeepTopOnScreen(window);
  } else if (usable.w >= g_screenWidth * (n + 1.01) && usable.h >= g_screenHeight * (n + 1.01)) {
    window.Restore();
    FramedAtRate(window, n + 1);
    KeepTopOnScreen(window);
  } else {
    BorderlessMaximized(window);
  }
  window.SetCursorVisible(g_system.cursorVisible != 0);
  g_runState.ClipMouseCursor(-1);
}

void FullScreenToggle(Vizu_Scene* scene) {
  if (!platform::HasKit()) return;
  platform::Window& window = platform::TheKit().window();
  if (g_windowModeFlag != 1) {
    // The mode changes before the reload, so the graphics are loaded for the windowed mode; the
    // flag is set last, and the next press takes one of the window branches.
    window.SetMode(platform::WindowMode::Windowed);
    ReloadSystemResources(scene);
    window.SetCursorVisible(g_system.cursorVisible != 0);
    FramedAtRate(window, 1.0);
    g_windowModeFlag = 1;
  } else if (IsMaximized(window)) {
    window.Restore();
    FramedAtRate(window, 1.0);
    g_windowModeFlag = 1;
  } else {
    BorderlessMaximized(window);
  }
}

void ReloadSystemResources(Vizu_Scene* scene) {
  if (scene != nullptr) {
    scene->choiceWindow.LoadCursorImage();
    scene->messageWindow.LoadWindowImage();
  }
  ReloadGraphCached(1);
  LoadTextIcons();
  ReloadPictureFiles(1);
  g_runState.MakeWorkGraphs();
  g_runState.LoadTransitionRule(-2, 0, 0);
  g_runState.tilesetRefresh = 1;
}

void KeepTopOnScreen(platform::Window& window) {
  const platform::Point position = window.Position();
  // Only the top is corrected: a window at y -30 moves to 0 and keeps its x.
  if (position.y < 0) window.SetPosition(position.x, 0);
}
