#pragma once
// What the download job needs of the subsystems above it: storing a text
// result in a string variable with its escape codes expanded, and the
// location of the running command for reports. The default host stores
// nothing and gives no location; the game installs one wired to the
// variable store, processed text and the interpreter, tests install fakes.
#include <cstdint>
#include <memory>
#include <string>

// Where the download command ran: its self variables are the expansion's.
struct DownloadLocation {
  int32_t mapEventId = -1;
  int32_t commonEventId = -1;
  int32_t mapId = -1;
};

class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  // Expands the escape codes of `text` (UTF-8) at `location` and stores it
  // in string variable `variableId`; the text is the host's to move.
  virtual void StoreTextResult(int32_t variableId, std::string text, const DownloadLocation& location) {
    (void)variableId, (void)text, (void)location;
  }
  virtual std::string BuildErrorLocation() { return {}; }
};

DownloadHost& TheDownloadHost();
// Installs `host`; nullptr goes back to the default host.
void InstallDownloadHost(std::unique_ptr<DownloadHost> host);
