#include "map/map_host.h"

#include <utility>

namespace {

std::unique_ptr<MapHost>& InstalledHost() {
  static std::unique_ptr<MapHost> host = std::make_unique<MapHost>();
  return host;
}

}  // namespace

MapHost& TheMapHost() { return *InstalledHost(); }

void InstallMapHost(std::unique_ptr<MapHost> host) {
  InstalledHost() = host ? std::move(host) : std::make_unique<MapHost>();
}
