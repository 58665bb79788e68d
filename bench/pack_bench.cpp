// Packing 16 MB into an archive, against copying the same bytes in the same
// run: random bytes (as images and music are: they do not compress) and a
// typical mix of text, noise as in PNG data, and zeros. Each benchmark
// reports "x_copy", its time per pass over the time of one copy of the
// bytes into memory in use (goal for random bytes: below 20), and
// "x_fresh_copy", the same over a copy into a new buffer (after the first
// pass the allocator hands back memory already in use, so on machines where
// first touching a page is dear this is no dearer than the other copy).
//
// And one large file (256 MiB) packed from disk into an archive on disk, as
// vizu-pack does, beside zlib's deflate at level 6 (what gzip -6 does) of
// the same file read the same way, in the same run: "x_deflate6" is the
// packing's time over deflate's (goal: a small multiple), "peak_MiB" and
// "deflate_peak_MiB" the memory each took above where the process stood
// (goal for the packing: some tens of MiB, whatever the file's size).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "builder/archive_writer.h"
#include "peak_memory.h"
#include "platform/files/owned_descriptor.h"
#include "temp_folder.h"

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
    // The bytes are handed to the writer in memory; reading them is not
    // packing, so the buffer is made before the clock starts.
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

constexpr size_t kLargeBytes = size_t{256} << 20;
constexpr size_t kPieceBytes = size_t{1} << 20;
constexpr double kMiB = 1 << 20;

enum class LargeKind { Random, Pattern };

// Written a MiB at a time, so the benchmark does not hold it either.
void WriteLargeFile(const std::string& file, LargeKind kind) {
  std::ofstream out(file, std::ios::binary);
  std::mt19937 random(5);
  std::vector<char> piece(kPieceBytes);
  const char pattern[] = "a short pattern, ";
  for (size_t at = 0; at < kLargeBytes; at += piece.size()) {
    for (size_t i = 0; i < piece.size(); ++i)
      piece[i] = kind == LargeKind::Random ? static_cast<char>(random()) : pattern[(at + i) % (sizeof pattern - 1)];
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
}

// Deflate at level 6 of the file, read a MiB at a time; its output is dropped.
double DeflateSeconds(const std::string& file) {
  const auto start = Clock::now();
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> input(kPieceBytes);
  std::vector<unsigned char> output(kPieceBytes);
  z_stream stream{};
  deflateInit(&stream, 6);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    in.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(input.size()));
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(in.gcount());
    const int flush = in ? Z_NO_FLUSH : Z_FINISH;
    do {
      stream.next_out = output.data();
      stream.avail_out = static_cast<uInt>(output.size());
      status = deflate(&stream, flush);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void PackLargeFile(benchmark::State& state, LargeKind kind, bool huffman) {
  testing_support::TempFolder temp;
  const std::string file = (temp.path() / "big.bin").string();
  WriteLargeFile(file, kind);
  double deflate = 0;
  const int64_t deflatePeak = bench_memory::PeakGrowth([&] { deflate = DeflateSeconds(file); });
  builder::ArchiveWriteOptions options;
  options.paddingText = "BenchPad";
  options.huffman = huffman;
  double total = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    const std::string archive = (temp.path() / "Data.tesk").string();
    peak = std::max(peak, bench_memory::PeakGrowth([&] {
      const auto start = Clock::now();
      builder::ArchiveWriter writer;
      writer.AddFileSource("Movie/big.bin", builder::OpenerOfFile(file));
      platform::OwnedDescriptor out(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      builder::DescriptorArchiveSink sink(out.get(), archive);
      std::string error;
      if (!writer.Build(options, sink, error)) state.SkipWithError(error.c_str());
      total += std::chrono::duration<double>(Clock::now() - start).count();
    }));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLargeBytes));
  state.counters["x_deflate6"] = total / static_cast<double>(state.iterations()) / deflate;
  state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
  state.counters["deflate_peak_MiB"] = static_cast<double>(deflatePeak) / kMiB;
}

BENCHMARK_CAPTURE(PackLargeFile, Random256MB, LargeKind::Random, false)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(PackLargeFile, Pattern256MB, LargeKind::Pattern, false)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(PackLargeFile, Random256MBHuffman, LargeKind::Random, true)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(PackLargeFile, Pattern256MBHuffman, LargeKind::Pattern, true)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
