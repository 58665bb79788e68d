/*
 * Keeps the newest-first list of download starts and adds up waits from the entries still recent,
 * with one cost table for the start and another for the time after a transfer.
 */
#include "net/download_throttle.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int64_t kRecentSeconds = 30;

int32_t WaitFor(const DownloadStamps& stamps, int32_t now, const std::array<int32_t, 6>& costs) {
  int32_t total = 0;
  for (size_t i = 1; i < stamps.size(); ++i) {
    // Widened to 64 bits so that subtracting 30 cannot overflow for a very low play time.
    if (static_cast<int64_t>(stamps[i]) >= static_cast<int64_t>(now) - kRecentSeconds) total += costs[i];
  }
  return total;
}

}  // namespace

void RecordDownloadStart(DownloadStamps& stamps, int32_t now) {
  // Runs from the end down, so each stamp is copied before it is overwritten.
  for (size_t i = stamps.size() - 1; i > 0; --i) stamps[i] = stamps[i - 1];
  stamps[0] = now;
}

int32_t StartThrottleMs(const DownloadStamps& stamps, int32_t now) {
  return WaitFor(stamps, now, {0, 200, 200, 0, 1000, 1000});
}

int32_t AfterTransferDelayMs(const DownloadStamps& stamps, int32_t now) {
  return 900 + WaitFor(stamps, now, {0, 100, 100, 0, 300, 400});
}
