/*
 * Gives the download tests one loopback server per suite and a fresh game folder per test, and
 * points the global job g_download at them. A test starts a job, polls it until it ends, then
 * compares the progress values, the files on disk and what the two recording hosts wrote into one
 * shared Recorded. The state is global to the process, so SetUp puts it into a known condition and
 * TearDown stops the job before it takes the hosts away.
 */
#pragma once
// A game folder, the loopback server, and hosts that record what the download
// job stores and reports, for the tests of the job.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "net/download.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "temp_folder.h"

namespace net_testing {

// Both hosts hold a reference to it, so it must stay alive until TearDown has uninstalled them.
struct Recorded {
  std::vector<std::string> reports;
  std::vector<std::pair<int32_t, std::string>> texts;
};

class RecordingDownloadHost final : public DownloadHost {
 public:
  explicit RecordingDownloadHost(Recorded& recorded) : recorded_(recorded) {}
  void StoreTextResult(int32_t variableId, std::string text, const DownloadLocation&) override {
    recorded_.texts.emplace_back(variableId, text);
  }
  std::string BuildErrorLocation() override { return "at the command"; }

 private:
  Recorded& recorded_;
};

class RecordingReportHost final : public ErrorReportHost {
 public:
  explicit RecordingReportHost(Recorded& recorded) : recorded_(recorded) {}
  void SetLastErrorText(const std::string& text) override { recorded_.reports.push_back(text); }

 private:
  Recorded& recorded_;
};

class DownloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<LoopbackServer>(); }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    ASSERT_TRUE(server_->Running());
    g_vizuFolder = game_.path().string() + "/";
    g_download = Vizu_Download();
    g_download.settings.preReadWaitMs = 0;
    g_download.settings.stallTimeoutMs = 5'000;
    // Forces the direct route, so an http_proxy in the environment of the test run cannot divert
    // the requests.
    g_proxy = "NO";
    g_proxyPort.clear();
    g_testPlay = 0;
    g_runState.httpStatus.value = 0;
    InstallDownloadHost(std::make_unique<RecordingDownloadHost>(recorded_));
    InstallErrorReportHost(std::make_unique<RecordingReportHost>(recorded_));
  }

  void TearDown() override {
    // Stop comes first, while the hosts are still installed and the game folder is still set.
    g_download.Stop();
    g_download = Vizu_Download();
    InstallDownloadHost(nullptr);
    InstallErrorReportHost(nullptr);
    g_vizuFolder.clear();
    g_proxy.clear();
    g_testPlay = 0;
  }

  static std::string Url(const std::string& path) { return server_->Url(path); }

  // Polls as the frames do until the job has ended.
  static void PollUntilEnded() {
    // A bound, so that a job that does not end fails the checks instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_download.Running() && std::chrono::steady_clock::now() < deadline) {
      g_download.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Also runs when the loop did not, as after a Start that refused its destination and left no
    // job running.
    g_download.Poll();
  }

  // Returns what Start returned, which is true even for a download that then fails; the outcome is
  // in progress[5].
  bool Get(const std::string& path, const std::string& destination, int32_t resultVariable = 0,
           bool keepInMemory = false) {
    const bool started =
        g_download.Start(Url(path), destination, keepInMemory, resultVariable, nullptr, false, "", false);
    PollUntilEnded();
    return started;
  }

  // Every regular file below `folder` (relative path to size), the error
  // log left out.
  static std::map<std::string, uintmax_t> FilesIn(const std::filesystem::path& folder) {
    std::map<std::string, uintmax_t> files;
    // With the error code, a missing folder gives an empty map where the throwing form would raise
    // an exception.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file() || it->is_symlink()) continue;
      const std::string name = std::filesystem::relative(it->path(), folder).string();
      if (name == "Vizu_ErrorLog.txt") continue;
      files[name] = it->file_size();
    }
    return files;
  }
  std::map<std::string, uintmax_t> GameFiles() const { return FilesIn(game_.path()); }

  static std::unique_ptr<LoopbackServer> server_;
  testing_support::TempFolder game_;
  Recorded recorded_;
};

}  // namespace net_testing
