#pragma once
// The state of one download, shared by the game thread and its worker. A
// new download makes a new state, so a worker that Stop gave up on can only
// ever write into its own. The inputs are written before the worker starts;
// the progress values, the status and the cancel flag are atomics; the
// results are read only after the worker has said it has finished.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "net/download_files.h"
#include "platform/http/http_request.h"

// The total of a reply that announced no length, as the job keeps it.
inline constexpr int32_t DOWNLOAD_UNKNOWN_TOTAL = 100'000'000;

// Most bytes a text result may hold: a string variable is not the place for
// more (the body goes to a file whatever its size).
inline constexpr int64_t DOWNLOAD_TEXT_LIMIT_BYTES = 16 * 1024 * 1024;

// Limits and waits of the worker; tests shorten them.
struct DownloadSettings {
  int32_t preReadWaitMs = 500;
  int64_t connectTimeoutMs = 30'000;
  int64_t stallTimeoutMs = 60'000;
  // Most bytes of a reply that announced no length.
  int64_t maxUnannouncedBytes = DOWNLOAD_UNKNOWN_TOTAL;
  // Most bytes of a text result; above it the download fails with a report.
  int64_t maxTextBytes = DOWNLOAD_TEXT_LIMIT_BYTES;
  // Trusted certificates in place of the system's store (tests only).
  std::string caFile;
  // The worker's real sleep; tests may make it return at once.
  std::function<void(int32_t ms)> sleep;
};

struct DownloadState {
  // --- Inputs, written by Start before the worker starts.
  std::string url;
  std::string destination;
  std::string fileName;
  std::string requestText;
  std::string gameFolder;  // absolute, ending in "/"
  std::string proxy;
  std::string proxyPort;
  bool post = false;
  bool keepInMemory = false;
  bool localUrl = false;
  int32_t resultVariable = 0;
  int32_t afterTransferDelayMs = 0;
  int64_t startSteadyMs = 0;
  DownloadSettings settings;

  // --- Shared while the worker runs.
  std::atomic<int32_t> receivedBytes{0};
  std::atomic<int32_t> totalBytes{0};
  std::atomic<int32_t> bytesPerSecond{0};
  std::atomic<int32_t> elapsedSeconds{0};
  std::atomic<int32_t> remainingSeconds{0};
  std::atomic<int32_t> status{0};
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  platform::HttpRequest request;  // Cancel() from the game thread

  // --- Results, read after `finished`.
  std::string errorText1;
  std::string errorText2;
  // The temporary file the worker made (its path empty when none is left);
  // the worker closes it before it ends.
  TemporaryFile tempFile;
  std::string textResult;  // the body up to its first NUL byte, when a variable takes it
};

// The worker's transfer: folders, temporary file, request, body, delivery.
// Sets `finished` last.
void RunDownload(DownloadState& job);
