// A compressed archived file too large to hold, read as a player reads it
// (64 KiB at a time: in order, looping back, searching from the end), against
// the same run decoded whole into memory in the same run. Reports "x_whole",
// the time of the reads over the time of one whole decode (goal: near 1
// whatever the reading; the file is decoded once, and reads behind come from
// what it kept).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

#include "builder/huffman_encoder.h"
#include "builder/lz_encoder.h"
#include "data/archive/archive_header.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/stored_contents.h"
#include "platform/files/unnamed_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kContentsBytes = size_t{48} << 20;
constexpr int64_t kReadBytes = 64 * 1024;

// Contents like a long WAV: a slowly changing wave with some noise, which
// the LZ stage shrinks a little and the Huffman stage more.
std::vector<uint8_t> SoundLikeContents() {
  std::mt19937 random(9);
  std::vector<uint8_t> bytes(kContentsBytes);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>((i / 16) % 64 + (i % 512 < 64 ? random() % 4 : 0));
  return bytes;
}

struct Coded {
  std::vector<uint8_t> run;
  archive::StoredLayout layout;
};

const Coded& CodedRun(bool huffman) {
  static const std::vector<uint8_t> contents = SoundLikeContents();
  static const auto code = [](bool withHuffman) {
    Coded coded;
    coded.run = builder::EncodeArchiveLz(contents);
    coded.layout.lz = true;
    if (withHuffman) {
      coded.layout.huffman = true;
      coded.layout.huffmanInput = coded.run.size();
      coded.run = builder::EncodeArchiveHuffman(coded.run);
    }
    coded.layout.storedLength = coded.run.size();
    return coded;
  };
  static const Coded lz = code(false);
  static const Coded lzAndHuffman = code(true);
  return huffman ? lzAndHuffman : lz;
}

double WholeDecodeSeconds(const Coded& coded) {
  std::vector<double> passes;
  for (int pass = 0; pass < 3; ++pass) {
    const auto start = Clock::now();
    const auto decoded = archive::DecodeStoredRun(coded.run, coded.layout, kContentsBytes);
    if (!decoded) throw std::runtime_error("the whole decode failed");
    benchmark::DoNotOptimize(decoded->data());
    passes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(passes.begin(), passes.end());
  return passes[1];
}

// How a player's reads go over the file.
enum Reading : int64_t {
  kInOrder = 0,    // from the start to the end
  kLoopsBack = 1,  // to the end, then three loops from the middle back to it
  kFromTheEnd = 2, // a search for the last page: the last 2 MiB, stepping back
};

void ReadPiece(benchmark::State& state, const archive::DecodedEntrySource& source, int64_t at,
               std::vector<uint8_t>& window) {
  if (source.ReadAt(at, window.data(), kReadBytes) != kReadBytes) state.SkipWithError("a read failed");
}

void ReadAsAPlayerDoes(benchmark::State& state, const archive::DecodedEntrySource& source, Reading reading,
                       std::vector<uint8_t>& window) {
  const auto size = static_cast<int64_t>(kContentsBytes);
  if (reading == kFromTheEnd) {
    for (int64_t at = size - kReadBytes; at >= size - (int64_t{2} << 20); at -= kReadBytes) ReadPiece(state, source, at, window);
    return;
  }
  for (int64_t at = 0; at < size; at += kReadBytes) ReadPiece(state, source, at, window);
  if (reading != kLoopsBack) return;
  for (int loop = 0; loop < 3; ++loop)
    for (int64_t at = size / 2; at < size; at += kReadBytes) ReadPiece(state, source, at, window);
}

// Args: the reading, whether the decoded bytes are kept in a temporary file
// (0: only the last ones in memory, as where no file can be made), and
// whether the run is Huffman-coded over its LZ stream.
void BM_DecodedAsRead(benchmark::State& state) {
  const Coded& coded = CodedRun(state.range(2) != 0);
  const double whole = WholeDecodeSeconds(coded);
  const archive::StoredRunReader read = [&coded](uint64_t offset, std::span<uint8_t> out) {
    std::copy_n(coded.run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    return true;
  };
  const auto reading = static_cast<Reading>(state.range(0));
  const std::filesystem::path spoolFolder = state.range(1) != 0 ? platform::SystemTemporaryFolder() : "";
  std::vector<uint8_t> window(kReadBytes);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const archive::DecodedEntrySource source(
        [&](bool&) { return archive::PullStoredRun(read, coded.layout, kContentsBytes); }, kContentsBytes,
        spoolFolder);
    if (!source.Start()) state.SkipWithError("the decode did not start");
    ReadAsAPlayerDoes(state, source, reading, window);
    benchmark::DoNotOptimize(window.data());
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kContentsBytes));
  state.counters["x_whole"] = seconds / static_cast<double>(state.iterations()) / whole;
}
BENCHMARK(BM_DecodedAsRead)
    ->ArgNames({"reading", "spooled", "huffman"})
    ->ArgsProduct({{kInOrder, kLoopsBack, kFromTheEnd}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
