// Peak memory of downloads from the loopback server (tests/net), each against
// a baseline measured in the same run: the peak of holding the body once in
// a string. "x_body" is a download's peak over that baseline's.
// - a text result (kept in memory, converted from the game's code page and
//   stored in a string variable): goal at most 3x, for ASCII and for
//   Japanese text (two bytes that become three);
// - a file download: goal a peak that does not grow with the body (its
//   "peak_MB" stays put while the body grows, so "x_body" falls).
// The peak is the process's resident peak (VmHWM, reset before each
// measurement), so memory the HTTP library or the conversion take counts
// too; the server is another process.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "interpreter/variable_store.h"
#include "loopback_server.h"
#include "peak_memory.h"
#include "net/download.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/game_folders.h"
#include "runtime/vizu_ini.h"
#include "shell/game_hosts.h"
#include "state/startup_globals.h"

namespace {

using bench_memory::PeakGrowth;

constexpr int32_t kTextVariable = 3000005;

int64_t HoldBodyOnce(int64_t size) {
  return PeakGrowth([size] {
    std::string body(static_cast<size_t>(size), 'a');
    benchmark::DoNotOptimize(body.data());
  });
}

class DownloadRun {
 public:
  DownloadRun() : folder_(std::filesystem::temp_directory_path() / ("vizu_download_bench_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
    // Large blocks always come from the system and go back to it when freed,
    // so that memory freed by one measurement is not reused unseen by the next.
    mallopt(M_MMAP_THRESHOLD, 1 << 17);
    g_vizuFolder = folder_.string() + "/";
    g_proxy = "NO";
    g_testPlay = 0;
    g_charCodeIndex = 1;  // Japanese: a text result is converted from code page 932
    // The game's hosts, on the kit under the headless backend.
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    InstallGameHosts();
  }
  ~DownloadRun() {
    RemoveGameHosts();
    platform::RemoveKit();
    g_download = Vizu_Download();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  bool Ready() const { return server_.Running(); }

  // Downloads `path` and polls as the frames do until it has ended; true
  // when it succeeded.
  bool Run(const std::string& path, bool textResult) {
    g_download = Vizu_Download();
    g_download.settings.preReadWaitMs = 0;
    const bool started = g_download.Start(server_.Url(path), "", textResult, textResult ? kTextVariable : 0, nullptr,
                                          false, "", true);
    while (started && g_download.Running()) {
      g_download.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    g_download.Poll();
    return started && g_download.progress[5] == DOWNLOAD_DONE;
  }

  void Forget() {
    g_variables.SetString(kTextVariable, nullptr, std::string());
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
      std::filesystem::remove(entry.path(), ignored);
    }
  }

 private:
  std::filesystem::path folder_;
  LoopbackServer server_;
};

// unit: what the body repeats ("%82%A0" is a Japanese character in code page 932).
void MeasureDownload(benchmark::State& state, const std::string& kind, const std::string& unit, bool textResult) {
  const int64_t size = state.range(0) << 20;
  DownloadRun run;
  if (!run.Ready()) {
    state.SkipWithError("the loopback server did not start");
    return;
  }
  const std::string path = "/repeat/" + kind + "?size=" + std::to_string(size) + "&unit=" + unit;
  int64_t baseline = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    baseline = HoldBodyOnce(size);
    bool ok = false;
    peak = PeakGrowth([&] { ok = run.Run(path, textResult); });
    run.Forget();
    if (!ok) {
      state.SkipWithError("the download failed");
      return;
    }
  }
  state.counters["x_body"] = static_cast<double>(peak) / static_cast<double>(std::max<int64_t>(baseline, 1));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["body_MB"] = static_cast<double>(baseline) / (1 << 20);
}

void BM_DownloadTextAscii(benchmark::State& state) { MeasureDownload(state, "a.txt", "abcdefgh", true); }
void BM_DownloadTextJapanese(benchmark::State& state) { MeasureDownload(state, "j.txt", "%82%A0", true); }
void BM_DownloadFile(benchmark::State& state) { MeasureDownload(state, "f.bin", "abcdefgh", false); }

BENCHMARK(BM_DownloadTextAscii)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadTextJapanese)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadFile)->Arg(16)->Arg(128)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
