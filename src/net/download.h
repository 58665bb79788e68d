#pragma once
// The download job (g_download) and the merge of previously downloaded data
// at start-up. Until the download subsystem is built no job ever runs.
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::string_view DOWNLOAD_FOLDER_NAME = "_NetDownloadData";

class Vizu_Download {
 public:
  // The per-frame poll of the running job.
  void Poll() {}
  // Stops a running job; its status (progress value 5) becomes -1.
  void Stop() { progress[5] = -1; }
  bool Running() const { return false; }

  // What the poll publishes: received bytes, total bytes (-1 unknown), bytes
  // per second, elapsed seconds, remaining seconds, status.
  std::array<int32_t, 6> progress = {0, 0, 0, 0, 0, 0};
};

extern Vizu_Download g_download;

// Moves the contents of the data folder's "_NetDownloadData" into the data
// folder and removes it; nothing when it does not exist.
void MergeDownloadFolder();
