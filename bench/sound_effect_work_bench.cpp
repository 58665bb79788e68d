// The load as a sound effect (decoded whole) of an Ogg Opus file of 8
// channels drawn from 255 streams, in N links of one 20 ms packet each, laid
// out alike (each a reset of the one decoder): a few hundred bytes a link
// that cost as much to decode as 255 channels. Against the load of a real
// sound effect, 10 s of stereo, in the same run. Reports "x_stereo_10s",
// the time of the load over that one's, "refused" (1 where the load was
// refused for its decoding's work) and the file's KB: past the bound on a
// whole decode's work the load is refused after about the same time,
// whatever N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "chained_opus.h"
#include "opus_file_writer.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/sound_mixer.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench_opus::Chained;
using bench_opus::ManyStreamsLink;

const std::vector<uint8_t>& StereoTenSeconds() {
  static const std::vector<uint8_t> file = [] {
    testing_support::OpusPlan plan;
    plan.channels = 2;
    plan.coupled = 1;
    plan.mapping = {0, 1};
    plan.packets = 500;
    return testing_support::MakeOpusFile(plan);
  }();
  return file;
}

// Seconds for a load as a sound effect; `refused` set where it was.
double LoadSeconds(const std::vector<uint8_t>& file, bool& refused) {
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, 44100);
  mixer.SetLoadOptions(platform::SoundStorage::Decoded, true);
  const auto start = Clock::now();
  const int handle = mixer.LoadFromMemory(file.data(), file.size());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  refused = handle < 0;
  if (refused && mixer.LastError().find("more work") == std::string::npos) throw std::runtime_error(mixer.LastError());
  return seconds;
}

// Arg: the links.
void BM_SoundEffectOfManyStreams(benchmark::State& state) {
  if (ManyStreamsLink().empty() || StereoTenSeconds().empty()) throw std::runtime_error("libopus could not encode");
  const std::vector<uint8_t> file = Chained(ManyStreamsLink(), static_cast<int>(state.range(0)));
  double load = 0, baseline = 0;
  bool refused = false;
  for (auto _ : state) {
    bool plays = false;
    baseline += LoadSeconds(StereoTenSeconds(), plays);
    load += LoadSeconds(file, refused);
  }
  state.counters["x_stereo_10s"] = load / baseline;
  state.counters["seconds"] = load / static_cast<double>(state.iterations());
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["KB"] = static_cast<double>(file.size()) / 1024;
}
BENCHMARK(BM_SoundEffectOfManyStreams)->Arg(100)->Arg(400)->Arg(2000)->Arg(10000)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
