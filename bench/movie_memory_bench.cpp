// Peak memory of a movie whose sound track is long, played from its file on
// disk (opened, then two seconds of picture and sound), beside a baseline
// measured in the same run: the peak of holding the track's bytes once.
// "x_track" is the play's peak over that baseline's: goal well under 1, and
// falling as the track grows ("peak_MB" stays put), since the track is read
// from the file as it plays and only its headers and restart points are held.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "platform/files/file_stream.h"
#include "platform/handles/handle_registry.h"
#include "platform/movie/movie_player.h"
#include "platform/render/renderer.h"
#include "platform/sound/sound_mixer.h"
#include "platform/time/clock.h"
#include "theora_fixture.h"

namespace {

namespace fs = std::filesystem;

using bench_memory::PeakGrowth;

constexpr int kRate = 44100;

// A movie of `seconds` of small flat frames and of a noisy tone, written to
// a file of its own; the bytes of its sound track's pages.
class MovieFile {
 public:
  explicit MovieFile(int seconds)
      : path_(fs::temp_directory_path() / ("vizu_movie_bench_" + std::to_string(getpid()) + ".ogv")) {
    render_testing::MovieLayout layout;
    layout.width = 32;
    layout.height = 32;
    layout.frameColours.assign(static_cast<size_t>(seconds) * 10, 0x808080);
    layout.soundRate = kRate;
    layout.sound.resize(static_cast<size_t>(seconds) * kRate);
    for (size_t i = 0; i < layout.sound.size(); ++i) {
      const double tone = 0.4 * std::sin(2 * 3.14159265358979 * 440.0 * static_cast<double>(i) / kRate);
      layout.sound[i] = static_cast<float>(tone + static_cast<double>((i * 2654435761u >> 16) % 1000) / 4000.0 - 0.125);
    }
    const std::vector<uint8_t> movie = render_testing::EncodeTheoraMovie(layout);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    trackBytes_ = static_cast<int64_t>(render_testing::SoundTrackPages(movie).size());
  }
  ~MovieFile() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  const fs::path& Path() const { return path_; }
  int64_t TrackBytes() const { return trackBytes_; }

 private:
  fs::path path_;
  int64_t trackBytes_ = 0;
};

int64_t HoldBytesOnce(int64_t size) {
  return PeakGrowth([size] {
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 1);
    benchmark::DoNotOptimize(bytes.data());
  });
}

// Opens the movie and plays two seconds of it, a game frame and a block of
// sound at a time; false when it did not open with its sound.
bool OpenAndPlay(const fs::path& file) {
  platform::HandleRegistry handles;
  platform::Renderer renderer(handles, 8, 8);
  platform::VirtualClock clock;
  platform::SoundMixer mixer(handles, kRate);
  platform::MoviePlayer player(renderer, clock, mixer);
  std::string error;
  const int movie = player.Open(platform::MovieSourceOfStream(platform::FileStream::OpenOnDisk(file, error)));
  if (movie < 0 || !player.HasSound(movie)) return false;
  player.Play(movie, false);
  std::vector<float> out(2 * 735);
  for (int frame = 0; frame < 120; ++frame) {
    clock.Advance(16667);
    player.Update();
    mixer.Render(out.data(), 735);
  }
  return true;
}

void BM_MovieWithALongSoundTrack(benchmark::State& state) {
  const MovieFile file(static_cast<int>(state.range(0)));
  int64_t baseline = 0;
  int64_t peak = 0;
  bool played = false;
  for (auto _ : state) {
    baseline = HoldBytesOnce(file.TrackBytes());
    peak = PeakGrowth([&] { played = OpenAndPlay(file.Path()); });
  }
  state.counters["x_track"] = static_cast<double>(peak) / static_cast<double>(std::max<int64_t>(baseline, 1));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["track_MB"] = static_cast<double>(file.TrackBytes()) / (1 << 20);
  state.counters["played"] = played ? 1 : 0;
}

// Seconds of movie: about 2.5 and 10 MB of sound track.
BENCHMARK(BM_MovieWithALongSoundTrack)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
