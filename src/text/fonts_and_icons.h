#pragma once
// The font cache and the text icons. Until the text subsystem is built the
// cache holds no fonts and no icons are loaded.
class Vizu_FontCache {
 public:
  void Clear() {}
};

extern Vizu_FontCache g_fontCache;

// Chooses the default face for the language and fills the empty slots.
void SelectDefaultFonts(Vizu_FontCache& fontCache);
void LoadTextIcons();
