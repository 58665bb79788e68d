#pragma once
// The download job (g_download) and the merge of previously downloaded data
// at start-up. Until the download subsystem is built no job ever runs.
#include <string_view>

inline constexpr std::string_view DOWNLOAD_FOLDER_NAME = "_NetDownloadData";

class Vizu_Download {
 public:
  // The per-frame poll of the running job.
  void Poll() {}
  // Stops a running job; nothing when none runs.
  void Stop() {}
  bool Running() const { return false; }
};

extern Vizu_Download g_download;

// Moves the contents of the data folder's "_NetDownloadData" into the data
// folder and removes it; nothing when it does not exist.
void MergeDownloadFolder();
