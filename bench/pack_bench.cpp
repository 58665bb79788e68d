// Packing 16 MB into an archive, against copying the same bytes in the same
// run: random bytes (as images and music are: they do not compress) and a
// typical mix of text, noise as in PNG data, and zeros. Each benchmark
// reports "x_copy", its time per pass over the time of one copy of the
// bytes into memory in use (goal for random bytes: below 20), and
// "x_fresh_copy", the same over a copy into a new buffer (after the first
// pass the allocator hands back memory already in use, so on machines where
// first touching a page is dear this is no dearer than the other copy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "builder/archive_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBytes = size_t{16} << 20;

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// A third each: lines of text that repeat with changes, noise, zeros.
std::vector<uint8_t> MixedBytes(size_t size) {
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  std::mt19937 random(7);
  const char* words[] = {"the ", "hero ", "walks ", "to ", "town ", "and ", "opens ", "a ", "chest ", "\r\n"};
  while (bytes.size() < size / 3) {
    const std::string word = words[random() % 10];
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  const std::vector<uint8_t> noise = RandomBytes(size / 3, 11);
  bytes.insert(bytes.end(), noise.begin(), noise.end());
  bytes.resize(size, 0);
  return bytes;
}

// The median time of copying the bytes, over a few passes: into memory
// already in use, or into fresh memory as a copy of a file lands (the
// packer's output is fresh memory too, and on some machines a fresh page
// costs far more than its copy).
double CopySeconds(const std::vector<uint8_t>& bytes, bool fresh) {
  std::vector<uint8_t> target(bytes.size());
  std::vector<double> passes;
  for (int pass = 0; pass < 9; ++pass) {
    const auto start = Clock::now();
    if (fresh) {
      std::vector<uint8_t> copy(bytes.begin(), bytes.end());
      benchmark::DoNotOptimize(copy.data());
    } else {
      std::memcpy(target.data(), bytes.data(), bytes.size());
      benchmark::DoNotOptimize(target.data());
    }
    benchmark::ClobberMemory();
    passes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::nth_element(passes.begin(), passes.begin() + 4, passes.end());
  return passes[4];
}

void PackBytes(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  const double copy = CopySeconds(bytes, false);
  const double freshCopy = CopySeconds(bytes, true);
  builder::ArchiveWriteOptions options;
  options.paddingText = "BenchPad";
  double total = 0;
  size_t archiveSize = 0;
  for (auto _ : state) {
    // The packer reads each file into its own buffer and moves it into the
    // writer; reading is not packing, so the buffer is made before the clock starts.
    std::vector<uint8_t> contents = bytes;
    const auto start = Clock::now();
    builder::ArchiveWriter writer;
    writer.AddFile("Picture/file.bin", std::move(contents));
    const std::vector<uint8_t> archive = writer.Build(options);
    archiveSize = archive.size();
    total += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["x_copy"] = total / static_cast<double>(state.iterations()) / copy;
  state.counters["x_fresh_copy"] = total / static_cast<double>(state.iterations()) / freshCopy;
  state.counters["stored_ratio"] = static_cast<double>(archiveSize) / static_cast<double>(bytes.size());
}

void BM_PackRandom16MB(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = RandomBytes(kBytes, 3);
  PackBytes(state, bytes);
}
BENCHMARK(BM_PackRandom16MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackMixed16MB(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = MixedBytes(kBytes);
  PackBytes(state, bytes);
}
BENCHMARK(BM_PackMixed16MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
