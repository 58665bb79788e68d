// The open of an Ogg Vorbis music followed by N MiB of zeros (bytes after
// its last page), loose (a file on disk) and packed (a compressed archived
// file decoded as it is read, its decoded bytes kept on disk), against the
// open of the same music without them, in the same run and the same way.
// Reports "x_plain", the time of the open over that of the plain one, and
// "x_one_read", over the time of one read of the whole file through the
// same kind of stream (for a packed one, a decode of it all): the bytes
// after the last page are read about once (the last ones from the end, then
// all from the start when no page ends among them), so x_one_read stays near
// 1 to 3 whatever N, where a search stepping back from the end and reading
// on to it each time would grow as N.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "music_files.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<uint8_t>& Music() {
  static const std::vector<uint8_t> music = [] {
    ToneSpec tone;
    tone.seconds = 20;
    tone.amplitude = 0.3;
    return WriteOggVorbis(SynthTone(tone, 22050), 22050);
  }();
  return music;
}

std::vector<uint8_t> MusicWithZeros(int64_t mib) {
  std::vector<uint8_t> bytes = Music();
  bytes.resize(bytes.size() + static_cast<size_t>(mib << 20), 0);
  return bytes;
}

// `bytes` as the kit opens a music: loose, a file on disk; packed, its LZ
// run decoded as it is read.
platform::SoundFile MusicFile(const std::vector<uint8_t>& bytes, bool packed, const std::filesystem::path& folder) {
  return packed ? bench_support::PackedMusic(bytes, folder).Open() : bench_support::LooseMusicFile(bytes, folder);
}

// The open of a decoder, or (`oneRead`) one read of the whole file in
// pieces, on a file made anew.
double OpenSeconds(const std::vector<uint8_t>& bytes, bool packed, const std::filesystem::path& folder, bool oneRead) {
  const platform::SoundFile file = MusicFile(bytes, packed, folder);
  const auto start = Clock::now();
  if (oneRead) {
    std::vector<uint8_t> piece(64 * 1024);
    for (int64_t at = 0; at < file->Size(); at += static_cast<int64_t>(piece.size())) {
      if (file->ReadAt(at, piece.data(), static_cast<int64_t>(piece.size())) < 0) throw std::runtime_error("a read failed");
    }
    benchmark::DoNotOptimize(piece.data());
  } else {
    std::string error;
    const auto decoder = platform::OpenDecoder(file, error);
    if (!decoder) throw std::runtime_error(error);
    benchmark::DoNotOptimize(decoder->Info().frames);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double MedianSeconds(const std::vector<uint8_t>& bytes, bool packed, const std::filesystem::path& folder,
                     bool oneRead = false) {
  std::vector<double> passes;
  for (int pass = 0; pass < 3; ++pass) passes.push_back(OpenSeconds(bytes, packed, folder, oneRead));
  std::sort(passes.begin(), passes.end());
  return passes[1];
}

// Args: MiB of zeros after the last page, and whether the music is packed.
void BM_OpenWithBytesAfterTheLastPage(benchmark::State& state) {
  const testing_support::TempFolder folder;
  const bool packed = state.range(1) != 0;
  const std::vector<uint8_t> bytes = MusicWithZeros(state.range(0));
  double seconds = 0;
  double plain = 0;
  double oneRead = 0;
  for (auto _ : state) {
    plain += MedianSeconds(Music(), packed, folder.path());
    seconds += MedianSeconds(bytes, packed, folder.path());
    oneRead += MedianSeconds(bytes, packed, folder.path(), true);
  }
  state.counters["x_plain"] = seconds / plain;
  state.counters["x_one_read"] = seconds / oneRead;
  state.counters["tail_MiB"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_OpenWithBytesAfterTheLastPage)
    ->ArgNames({"tail_MiB", "packed"})
    ->ArgsProduct({{0, 16, 64, 256}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
