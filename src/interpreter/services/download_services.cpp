#include "interpreter/services/download_services.h"

#include <utility>

#include "net/download.h"

bool DownloadServices::Start(DownloadRequest request) {
  g_download.location = request.location;
  return g_download.Start(std::move(request.url), std::move(request.destination), request.keepInMemory,
                          request.resultVariable, std::move(request.waitFlag), request.post, std::move(request.body),
                          request.resultInVizuCodePage);
}

namespace {
std::unique_ptr<DownloadServices>& InstalledDownloadServices() {
  static std::unique_ptr<DownloadServices> services = std::make_unique<DownloadServices>();
  return services;
}
}  // namespace

DownloadServices& TheDownloadServices() { return *InstalledDownloadServices(); }

void InstallDownloadServices(std::unique_ptr<DownloadServices> services) {
  InstalledDownloadServices() = services ? std::move(services) : std::make_unique<DownloadServices>();
}
