#pragma once
// The world the text benchmarks draw in: the game's globals at 640 x 480,
// the kit on the headless backend, its fonts behind the font cache, and a
// text host of the benchmark's own; all put back as they were when it goes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "data/basic_settings.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/kit_font_cache_host.h"
#include "text/text_host.h"

class HeadlessTextWorld {
 public:
  // `settingBytes`: bytes of the basic settings other than 0, by index.
  explicit HeadlessTextWorld(std::unique_ptr<TextHost> host, const std::map<size_t, uint8_t>& settingBytes = {}) {
    ResetStartupGlobals();
    ResetRunState();
    g_editorVersion = 330;
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_vizuSettings = VizuBasicSettings();
    g_vizuSettings.byteSettings.resize(20, 0);
    for (const auto& [index, value] : settingBytes) g_vizuSettings.byteSettings[index] = value;
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_fontCache = Vizu_FontCache();
    InstallFontCacheHost(std::make_unique<KitFontCacheHost>(platform::TheKit().fonts()));
    SelectDefaultFonts();
    InstallTextHost(std::move(host));
  }
  ~HeadlessTextWorld() {
    InstallTextHost(nullptr);
    g_fontCache = Vizu_FontCache();
    InstallFontCacheHost(nullptr);
    platform::RemoveKit();
    ResetRunState();
    ResetStartupGlobals();
  }
  HeadlessTextWorld(const HeadlessTextWorld&) = delete;
  HeadlessTextWorld& operator=(const HeadlessTextWorld&) = delete;
};
