/*
 * Holds the one current download host, a default one made on first use, never null.
 */
#include "net/download_host.h"

namespace {

std::unique_ptr<DownloadHost>& InstalledHost() {
  static std::unique_ptr<DownloadHost> host = std::make_unique<DownloadHost>();
  return host;
}

}  // namespace

DownloadHost& TheDownloadHost() { return *InstalledHost(); }

void InstallDownloadHost(std::unique_ptr<DownloadHost> host) {
  // Destroys the replaced host, ending references taken earlier from TheDownloadHost.
  InstalledHost() = host ? std::move(host) : std::make_unique<DownloadHost>();
}
