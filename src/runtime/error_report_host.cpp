/*
 * Keeps the one installed host in a function-local static, made on first use, so a host is there
 * before any is installed.
 */
#include "runtime/error_report_host.h"

namespace {

std::unique_ptr<ErrorReportHost>& InstalledHost() {
  static std::unique_ptr<ErrorReportHost> host = std::make_unique<ErrorReportHost>();
  return host;
}

}  // namespace

ErrorReportHost& TheErrorReportHost() { return *InstalledHost(); }

// The former host is destroyed here, so a reference taken earlier from TheErrorReportHost must not
// be used afterwards.
void InstallErrorReportHost(std::unique_ptr<ErrorReportHost> host) {
  InstalledHost() = host ? std::move(host) : std::make_unique<ErrorReportHost>();
}
