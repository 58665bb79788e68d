/*
 * The default sound and variable calls forward to the sound manager and data host, while one
 * lazily made, owned host serves TheMapHost.
 */
#include "map/map_host.h"

#include <utility>

#include "data/data_host.h"
#include "sound/sound_manager.h"

int32_t MapHost::GetNumber(int32_t variableId) { return TheDataHost().GetNumber(variableId); }

int32_t MapHost::PlayNamedSound(int32_t kind, int32_t fade, const std::string& name) {
  return g_soundManager.PlayNamed(kind, fade, 0, 100, 100, 0, name);
}

void MapHost::PlaySound(int32_t kind, int32_t id, int32_t fade) { g_soundManager.Play(kind, id, fade, 0, -1); }

namespace {

std::unique_ptr<MapHost>& InstalledHost() {
  static std::unique_ptr<MapHost> host = std::make_unique<MapHost>();
  return host;
}

}  // namespace

MapHost& TheMapHost() { return *InstalledHost(); }

void InstallMapHost(std::unique_ptr<MapHost> host) {
  // Assigning destroys the previous host, so a reference kept from TheMapHost must not be used
  // after this.
  InstalledHost() = host ? std::move(host) : std::make_unique<MapHost>();
}
