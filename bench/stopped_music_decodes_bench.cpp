// Long packed musics played in turn, each kept loaded after it stops (its
// stream open, as the sound cache keeps it): what their decodes keep on
// disk once the last one plays. Beside it, in the same run, the same turns
// with streams that never go quiet (every music still read, as a keeper
// that did not tell a stopped music from a playing one saw them).
// "x_never_quiet" is the disk kept over that (goal: well below 1);
// "kept_MB" must stay within what plays plus the idle bound ("bound_MB").
// The bounds are scaled down (256 MiB idle, files of 96 MiB) so the run
// writes some hundreds of MB, not gigabytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "builder/lz_encoder.h"
#include "data/archive/decoded_entry_source.h"
#include "data/archive/kept_decodes.h"
#include "data/archive/stored_contents.h"
#include "platform/files/unnamed_file.h"

namespace {

constexpr int kMusics = 7;
constexpr size_t kMusicBytes = size_t{96} << 20;
constexpr uint64_t kIdleBound = uint64_t{256} << 20;

struct CodedMusic {
  std::vector<uint8_t> run;
  CodedMusic() {
    std::vector<uint8_t> contents(kMusicBytes);
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>((i / 16) % 64 + i % 7);
    run = builder::EncodeArchiveLz(contents);
  }
};

archive::KeptDecodes::Make Maker(const CodedMusic& music) {
  return [&music](bool onDisk) -> std::shared_ptr<archive::DecodedEntrySource> {
    archive::StoredLayout layout;
    layout.lz = true;
    layout.storedLength = music.run.size();
    auto source = std::make_shared<archive::DecodedEntrySource>(
        [&music, layout](bool&) {
          const archive::StoredRunReader read = [&music](uint64_t offset, std::span<uint8_t> out) {
            std::copy_n(music.run.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
            return true;
          };
          return archive::PullStoredRun(read, layout, kMusicBytes);
        },
        kMusicBytes, onDisk ? platform::TemporaryFolders() : std::vector<std::filesystem::path>{});
    return source->Start() ? source : nullptr;
  };
}

// The bytes kept on disk once the last music started; each music plays
// (is read whole) for `playMs` of the keeper's clock before the next.
uint64_t KeptAfterTurns(const CodedMusic& music, int64_t playMs) {
  int64_t now = 0;
  archive::KeptDecodes keeper([&now] { return now; }, {3, kIdleBound, 100});
  const uint64_t before = archive::DecodedEntrySource::AllKeptBytes();
  std::vector<std::unique_ptr<platform::ByteSource>> loaded;
  std::vector<uint8_t> piece(1 << 20);
  for (int turn = 0; turn < kMusics; ++turn) {
    loaded.push_back(keeper.Open(1, turn, Maker(music)));
    for (int64_t at = 0; at < static_cast<int64_t>(kMusicBytes); at += static_cast<int64_t>(piece.size()))
      loaded.back()->ReadAt(at, piece.data(), static_cast<int64_t>(piece.size()));
    now += playMs;
  }
  return archive::DecodedEntrySource::AllKeptBytes() - before;
}

void BM_StoppedMusicDecodesOnDisk(benchmark::State& state) {
  const CodedMusic music;
  uint64_t quiet = 0, neverQuiet = 0;
  for (auto _ : state) {
    quiet = KeptAfterTurns(music, archive::KeptDecodes::kQuietMs);
    neverQuiet = KeptAfterTurns(music, 0);
  }
  state.counters["x_never_quiet"] = static_cast<double>(quiet) / static_cast<double>(std::max<uint64_t>(neverQuiet, 1));
  state.counters["kept_MB"] = static_cast<double>(quiet) / (1 << 20);
  state.counters["never_quiet_MB"] = static_cast<double>(neverQuiet) / (1 << 20);
  state.counters["bound_MB"] = static_cast<double>(kMusicBytes + kIdleBound) / (1 << 20);
}
BENCHMARK(BM_StoppedMusicDecodesOnDisk)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
