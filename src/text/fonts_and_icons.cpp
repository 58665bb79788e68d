/*
 * Defines a cache object and two functions with empty effect.
 */
#include "text/fonts_and_icons.h"

Vizu_FontCache g_fontCache;

void SelectDefaultFonts(Vizu_FontCache& fontCache) { (void)fontCache; }

void LoadTextIcons() {}
