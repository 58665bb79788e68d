#include "shell/system_keys.h"

#include "net/download.h"
#include "picture/pictures.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/font_cache.h"

SystemKeyRequests g_systemKeyRequests;

void RequestSystemKey(int32_t functionKey) {
  if (functionKey == 11) g_systemKeyRequests.f11 = 1;
  if (functionKey == 12) g_systemKeyRequests.f12 = 1;
}

void HandleSystemKeys() {
  const bool f12 = g_systemKeyRequests.f12 != 0 || g_input.fkeyPressed[FKEY_F12] != 0;
  g_systemKeyRequests = SystemKeyRequests();
  if (f12 && g_f12Reset != 0 && g_runState.sceneNumber == SCENE_GAME) {
    g_returnToTitleCause = 1;
    g_download.Stop();
    ReleaseGraphCache();
    g_fontCache.Clear();
    g_runState.sceneNumber = SCENE_RESTART;
  }
}
