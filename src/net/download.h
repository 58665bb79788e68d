#pragma once
// The download job (g_download): one download at a time, its transfer on a
// worker thread while the game runs. Start, Poll, Fail and Stop run on the
// game thread; Poll publishes the progress values the system values read
// and, once the worker has ended, delivers its text result or its failure.
// Network failures are never reported: scripts see them in the status and
// the HTTP status. And the merge of downloaded data at start-up.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "net/download_host.h"
#include "net/download_state.h"
#include "net/download_throttle.h"
#include "net/download_wait.h"

inline constexpr std::string_view DOWNLOAD_FOLDER_NAME = "_NetDownloadData";

// The job's state: -1 idle or failed, 0 running, 1 done.
enum DownloadStatus : int32_t {
  DOWNLOAD_IDLE_OR_FAILED = -1,
  DOWNLOAD_RUNNING = 0,
  DOWNLOAD_DONE = 1,
};

class Vizu_Download {
 public:
  Vizu_Download() = default;
  Vizu_Download(Vizu_Download&& other) noexcept;
  Vizu_Download& operator=(Vizu_Download&& other) noexcept;
  // A worker still running at the end is left to finish on its own state.
  ~Vizu_Download();

  // Starts fetching `url` into `destination` (relative to the game folder:
  // a folder when it ends in "/" or "\", else the file's own path). False,
  // with nothing changed, while a download runs; true otherwise, also when
  // the start was refused (and the refusal handled here). `waitFlag`, when
  // given, reads 1 until the job ends. `resultVariable` > 0 receives the body
  // as text; -2 keeps the download in its "_tmp" file. The caller sets
  // `location` first.
  bool Start(std::string url, std::string destination, bool keepInMemory, int32_t resultVariable,
             DownloadWaitToken waitFlag, bool post, std::string requestText, bool resultInVizuCodePage);
  // Reports the texts when any is non-empty, then ends the job as failed.
  void Fail(const std::string& text1, const std::string& text2, const std::string& text3);
  // Once per frame.
  void Poll();
  // Cancels a running download; the status reads -1 at once. Waits for the
  // worker at most 5 + 300 ms, then leaves it to end on its own.
  void Stop();
  bool Running() const { return running_; }

  // What the poll publishes (system values 43 to 48): received bytes, total
  // bytes (-1 unknown), bytes per second, elapsed seconds, remaining
  // seconds, status. Written only on the game thread.
  std::array<int32_t, 6> progress = {0, 0, 0, 0, 0, 0};
  // The download command's place, for the text result's escape codes.
  DownloadLocation location;
  // Play time of the latest non-local starts; kept for the process's life.
  DownloadStamps startStamps = NO_DOWNLOAD_STAMPS;
  DownloadSettings settings;

 private:
  struct Values {
    int32_t received = 0;
    int32_t total = 0;
    int32_t perSecond = 0;
    int32_t elapsed = 0;
    int32_t remaining = 0;
    int32_t status = DOWNLOAD_IDLE_OR_FAILED;
  };
  // Ends the job: forgets its state and worker and clears the wait flag.
  void EndJob();
  void Snapshot();
  void DeliverText();

  bool running_ = false;
  std::shared_ptr<DownloadState> job_;
  std::thread worker_;
  DownloadWaitToken waitFlag_;
  int32_t resultVariable_ = 0;
  bool resultInVizuCodePage_ = false;
  Values values_;
};

extern Vizu_Download g_download;

// Moves the contents of the data folder's "_NetDownloadData" into the data
// folder and removes it; nothing when it does not exist.
void MergeDownloadFolder();
