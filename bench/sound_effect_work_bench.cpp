// The load as a sound effect (decoded whole) of Ogg Opus files that make
// their decoding cost far more than the sound they give, each against the
// load of a plain stereo effect in the same run:
// - BM_SoundEffectOfManyStreams: 8 channels drawn from 255 streams, in N
//   links of one 20 ms packet each, laid out alike (each a reset of the one
//   decoder): a few hundred bytes a link that cost as much to decode as 255
//   channels. Against 10 s of stereo ("x_stereo_10s").
// - BM_SoundEffectOfCostlyFrames: one link of 20 s of packets whose every
//   stream holds the costliest frames of a kind (real CELT, SILK or hybrid
//   frames of noise at the most bytes they take, in mono or stereo, of 2.5
//   to 60 ms), one packet repeated, so that an archive packs them to a few
//   KB. Against 20 s of stereo ("x_stereo_20s"), with the CPU time of the
//   load ("cpu_s") and the baseline's ("stereo_cpu_s").
// - BM_SoundEffectOfVorbisLinksOfLargeSetups: a chained Ogg Vorbis file of
//   N links of a few silent short blocks, each with a setup header of three
//   books of 65,536 entries (one a lattice expanded to 1,048,576 values),
//   within the bounds a setup header is held to, about 2.4 KB a link: what
//   a decode that sets the library up for each link costs, refused past
//   the bound. Against 20 s of stereo Opus.
// Each reports "refused" (1 where the load was refused for its decoding's
// work) and the file's KB: past the bound on a whole decode's work the load
// is refused after about the same time, whatever the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "chained_opus.h"
#include "opus_file_writer.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/sound_mixer.h"
#include "vorbis_headers.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench_opus::Chained;
using bench_opus::ManyStreamsLink;

// A plain stereo Opus effect of `packets` packets of 20 ms.
std::vector<uint8_t> StereoOpus(int packets, int bitrate) {
  testing_support::OpusPlan plan;
  plan.channels = 2;
  plan.coupled = 1;
  plan.mapping = {0, 1};
  plan.packets = packets;
  plan.bitrate = bitrate;
  return testing_support::MakeOpusFile(plan);
}

const std::vector<uint8_t>& StereoTenSeconds() {
  static const std::vector<uint8_t> file = StereoOpus(500, testing_support::OpusPlan{}.bitrate);
  return file;
}

// The thread's CPU time in seconds.
double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds for a load as a sound effect; `refused` set where it was.
double LoadSeconds(const std::vector<uint8_t>& file, bool& refused, double* cpu = nullptr) {
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, 44100);
  mixer.SetLoadOptions(platform::SoundStorage::Decoded, true);
  const auto start = Clock::now();
  const double startCpu = CpuSeconds();
  const int handle = mixer.LoadFromMemory(file.data(), file.size());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (cpu != nullptr) *cpu = CpuSeconds() - startCpu;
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

// The kinds of costliest frames: 20 s of packets, 8 channels drawn from
// streams of those frames (255 in mono, 127 in stereo and one in mono).
struct CostlyKind {
  int mode;
  bool stereo;
  int packetFrames;
  int bitrate;  // a stream's: the most bytes its frames take
};
constexpr CostlyKind kCostlyKinds[] = {
    {testing_support::kCeltOnly, false, 960, 256000},  // 640-byte frames
    {testing_support::kCeltOnly, false, 960, 510000},
    {testing_support::kCeltOnly, false, 120, 510000},
    {testing_support::kCeltOnly, true, 960, 510000},
    {testing_support::kCeltOnly, true, 2880, 510000},
    {testing_support::kSilkOnly, false, 2880, 510000},
    {testing_support::kSilkOnly, true, 2880, 510000},
    {testing_support::kHybrid, false, 480, 510000},
    {testing_support::kHybrid, true, 960, 510000},
    {testing_support::kHybrid, true, 480, 510000},
};

std::vector<uint8_t> CostlyFile(const CostlyKind& kind) {
  testing_support::OpusPlan plan = testing_support::EightChannelsOf(255);
  if (kind.stereo) {
    plan.streams = 128;
    plan.coupled = 127;
    plan.encodedChannels = 255;
  }
  plan.bitrate = kind.bitrate * plan.streams;
  plan.mode = kind.mode;
  plan.noise = true;
  plan.packetFrames = kind.packetFrames;
  plan.packets = 20 * 48000 / kind.packetFrames;
  plan.distinctPackets = 1;
  return testing_support::MakeOpusFile(plan);
}

const std::vector<uint8_t>& StereoTwentySeconds() {
  static const std::vector<uint8_t> file = StereoOpus(1000, 128000);
  return file;
}

// Loads the plain stereo effect, then `file`, at each iteration, and tells
// the CPU time the file's load took against the stereo effect's.
void CountAgainstStereo(benchmark::State& state, const std::vector<uint8_t>& file) {
  double cpu = 0, baselineCpu = 0;
  bool refused = false;
  for (auto _ : state) {
    bool plays = false;
    double once = 0;
    LoadSeconds(StereoTwentySeconds(), plays, &once);
    baselineCpu += once;
    LoadSeconds(file, refused, &once);
    cpu += once;
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["x_stereo_20s"] = cpu / baselineCpu;
  state.counters["cpu_s"] = cpu / iterations;
  state.counters["stereo_cpu_s"] = baselineCpu / iterations;
  state.counters["refused"] = refused ? 1 : 0;
  state.counters["KB"] = static_cast<double>(file.size()) / 1024;
}

// Arg: the kind (kCostlyKinds).
void BM_SoundEffectOfCostlyFrames(benchmark::State& state) {
  const CostlyKind& kind = kCostlyKinds[state.range(0)];
  const std::vector<uint8_t> file = CostlyFile(kind);
  if (file.empty() || StereoTwentySeconds().empty()) throw std::runtime_error("libopus could not encode");
  const char* mode = kind.mode == testing_support::kCeltOnly   ? "celt"
                     : kind.mode == testing_support::kSilkOnly ? "silk"
                                                               : "hybrid";
  state.SetLabel(std::string(mode) + (kind.stereo ? " stereo " : " mono ") +
                 std::to_string(kind.packetFrames / 48.0).substr(0, 4) + " ms " + std::to_string(kind.bitrate / 1000) +
                 " kbit/s a stream");
  CountAgainstStereo(state, file);
}
BENCHMARK(BM_SoundEffectOfCostlyFrames)
    ->DenseRange(0, std::size(kCostlyKinds) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::vector<uint8_t> VorbisLinksOfLargeSetups(int links) {
  using namespace testing_support;
  const std::vector<uint8_t> setup = VorbisSetupHeader({{65536, 16, 1}, {65536}, {65536}});
  std::vector<uint8_t> file;
  for (int i = 0; i < links; ++i) {
    const std::vector<uint8_t> link = OggVorbisStream(setup, static_cast<uint32_t>(100 + i));
    file.insert(file.end(), link.begin(), link.end());
  }
  return file;
}

// Arg: the links.
void BM_SoundEffectOfVorbisLinksOfLargeSetups(benchmark::State& state) {
  CountAgainstStereo(state, VorbisLinksOfLargeSetups(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SoundEffectOfVorbisLinksOfLargeSetups)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
