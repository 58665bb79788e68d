// A large data file's bytes as the data readers hold them (mapped, and
// watched for the file being cut short on disk), read to the end with a
// byte of every page written as the readers unscramble in place; beside a
// baseline measured in the same run: the same file read into memory and
// touched the same way. "x_read_memory" is the peak memory over the
// baseline's (goal: near 1, the mapping costs no more than the bytes once),
// "x_read_time" the time over the baseline's. With cut:1 the file is cut to
// half its size on disk while it is held, before it is touched: its lost
// pages read as zeros, and the process goes on.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "platform/files/file_bytes.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kFileBytes = size_t{48} << 20;
constexpr size_t kPage = 4096;

class DataFolder {
 public:
  DataFolder() : folder_(fs::temp_directory_path() / ("vizu_file_bytes_bench_" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    // Large blocks come from the system and go back to it when freed, so
    // that one measurement does not reuse the memory of the one before.
    mallopt(M_MMAP_THRESHOLD, 1 << 17);
  }
  ~DataFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  void WriteFile() const {
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    std::ofstream(File(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path File() const { return folder_ / "Map.mps"; }
  const fs::path& Path() const { return folder_; }

 private:
  fs::path folder_;
};

// Reads every page and writes a byte of each, as a reader that unscrambles
// the file in place and parses it to its end.
uint64_t TouchEveryPage(uint8_t* bytes, size_t size) {
  uint64_t sum = 0;
  for (size_t i = 0; i < size; i += kPage) {
    bytes[i] ^= 0x5A;
    sum += bytes[i];
  }
  return sum;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_WholeFileBytes(benchmark::State& state) {
  const bool cut = state.range(0) != 0;
  const DataFolder folder;
  folder.WriteFile();
  platform::HandleRegistry handles;
  platform::GameFiles files(folder.Path(), handles);
  int64_t mappedPeak = 0;
  int64_t readPeak = 0;
  double mappedTime = 0;
  double readTime = 0;
  bool cutShort = false;
  for (auto _ : state) {
    if (cut) folder.WriteFile();
    mappedPeak = bench_memory::PeakGrowth([&] {
      const auto start = Clock::now();
      platform::FileBytes bytes;
      if (!files.ReadWholeInto("Map.mps", bytes, UINT64_MAX) || !bytes.mapped()) state.SkipWithError("not mapped");
      if (cut) fs::resize_file(folder.File(), kFileBytes / 2);
      benchmark::DoNotOptimize(TouchEveryPage(bytes.data(), bytes.size()));
      cutShort = bytes.CutShort();
      mappedTime = Seconds(start);
    });
    if (cut) folder.WriteFile();
    readPeak = bench_memory::PeakGrowth([&] {
      const auto start = Clock::now();
      std::vector<uint8_t> bytes;
      if (!files.ReadWholeInto("Map.mps", bytes, UINT64_MAX)) state.SkipWithError("not read");
      benchmark::DoNotOptimize(TouchEveryPage(bytes.data(), bytes.size()));
      readTime = Seconds(start);
    });
  }
  state.counters["peak_MB"] = static_cast<double>(mappedPeak) / (1 << 20);
  state.counters["read_peak_MB"] = static_cast<double>(readPeak) / (1 << 20);
  state.counters["x_read_memory"] = static_cast<double>(mappedPeak) / static_cast<double>(std::max<int64_t>(readPeak, 1));
  state.counters["x_read_time"] = mappedTime / std::max(readTime, 1e-9);
  state.counters["cut_short"] = cutShort ? 1 : 0;
}

BENCHMARK(BM_WholeFileBytes)->ArgName("cut")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
