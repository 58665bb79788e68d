#pragma once
// The download the download command asks of the network job. The default
// services hand it to g_download; a test installs its own to record what
// the command prepared.
#include <cstdint>
#include <memory>
#include <string>

#include "net/download_host.h"
#include "net/download_wait.h"

// Everything the command prepared for one download.
struct DownloadRequest {
  std::string url;
  std::string destination;
  bool keepInMemory = false;
  int32_t resultVariable = 0;
  DownloadWaitToken waitFlag;  // empty: the interpreter does not wait
  bool post = false;
  std::string body;
  bool resultInVizuCodePage = false;  // the received text is in the game's code page
  DownloadLocation location;          // the command's place, for the job's reports
};

class DownloadServices {
 public:
  virtual ~DownloadServices() = default;
  // Starts the download; false while an earlier one still runs.
  virtual bool Start(DownloadRequest request);
};

DownloadServices& TheDownloadServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallDownloadServices(std::unique_ptr<DownloadServices> services);
