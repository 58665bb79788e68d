#pragma once
// A font-cache host whose kit operations are the kit's fonts. The settings
// and system fields stay the default host's until the game derives from it
// to wire them to the basic settings and the system state.
#include "platform/font/font_system.h"
#include "text/font_cache_host.h"

class KitFontCacheHost : public FontCacheHost {
 public:
  explicit KitFontCacheHost(platform::FontSystem& fonts) : fonts_(fonts) {}

  void SetDefaultFontSize(int32_t size) override { fonts_.SetDefaultFontSize(size); }
  void SetDefaultFontThickness(int32_t thickness) override { fonts_.SetDefaultFontThickness(thickness); }
  void SetDefaultFontFace(const std::string& face) override { fonts_.SetDefaultFace(face); }
  bool IsFaceInstalled(const std::string& face) override { return fonts_.IsFaceInstalled(face); }
  int32_t CreateFont(const platform::FontSpec& spec) override { return fonts_.CreateFont(spec); }
  bool LastFontFailedForMemory() override { return fonts_.LastFailedForMemory(); }
  void DeleteAllFonts() override { fonts_.DeleteAllFonts(); }

 private:
  platform::FontSystem& fonts_;
};
