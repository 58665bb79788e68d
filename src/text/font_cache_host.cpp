/*
 * Holds the single host through which the font cache reaches everything else.
 */
#include "text/font_cache_host.h"

namespace {

std::unique_ptr<FontCacheHost>& InstalledHost() {
  static std::unique_ptr<FontCacheHost> host = std::make_unique<FontCacheHost>();
  return host;
}

}  // namespace

FontCacheHost& TheFontCacheHost() { return *InstalledHost(); }

// The previous host is destroyed here, so references taken from it earlier dangle.
void InstallFontCacheHost(std::unique_ptr<FontCacheHost> host) {
  InstalledHost() = host ? std::move(host) : std::make_unique<FontCacheHost>();
}
