/*
 * Unpacks a prepared request into g_download: the location is set as a field, the rest goes in as
 * arguments of its Start, whose answer returns to the caller.
 */
#include "interpreter/services/download_services.h"

#include <utility>

#include "interpreter/services/service_slot.h"
#include "net/download.h"

bool DownloadServices::Start(DownloadRequest request) {
  g_download.location = request.location;
  // The request came in by value, so its strings and wait token can be moved out instead of
  // copied.
  return g_download.Start(std::move(request.url), std::move(request.destination), request.keepInMemory,
                          request.resultVariable, std::move(request.waitFlag), request.post, std::move(request.body),
                          request.resultInVizuCodePage);
}

DownloadServices& TheDownloadServices() { return ServiceSlot<DownloadServices>::Get(); }

void InstallDownloadServices(std::unique_ptr<DownloadServices> services) {
  ServiceSlot<DownloadServices>::Install(std::move(services));
}
