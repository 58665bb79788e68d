/*
 * Holds one replaceable host, created on first use. Installing another destroys the former, so
 * references to it must not be kept.
 */
#include "data/data_host.h"

namespace {
std::unique_ptr<DataHost>& InstalledHost() {
  static std::unique_ptr<DataHost> host = std::make_unique<DataHost>();
  return host;
}
}  // namespace

DataHost& TheDataHost() { return *InstalledHost(); }

void InstallDataHost(std::unique_ptr<DataHost> host) {
  InstalledHost() = host ? std::move(host) : std::make_unique<DataHost>();
}
