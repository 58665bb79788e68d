// Opening an Ogg Vorbis file whose setup header asks the Vorbis library for
// tables far past any real encoder's (64 residues, each classified by one
// phrase book in 2^16 words: 1,094 bytes), beside a legitimate encoder's
// file measured in the same run (half a second of tone, 5.8 KB), each opened
// and decoded to its end as a sound effect is. "x_legit_peak" and
// "x_legit_time" are the hostile file's peak memory and time over the
// legitimate one's: goal about 1 or less, as the hostile header is refused
// before the library builds anything from it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "peak_memory.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "vorbis_headers.h"

namespace {

using bench_memory::PeakGrowth;
using Bytes = std::vector<uint8_t>;

constexpr int kRate = 44100;

Bytes HostileFile() {
  using namespace testing_support;
  VorbisLayout layout;
  layout.residues.assign(64, VorbisResidue{2, 0, -1});
  return OggVorbisStream(VorbisSetupHeader({{65536, 16, 1}}, layout));
}

// Opens and decodes `file` to its end; the frames decoded (0 when refused).
int64_t OpenAndDecode(const Bytes& file) {
  std::string error;
  auto decoder = platform::OpenDecoder(platform::FileStream::FromMemory(file), error);
  if (!decoder) return 0;
  std::vector<float> stereo(2 * 4096);
  int64_t frames = 0;
  for (int got; (got = decoder->Read(stereo.data(), 4096)) > 0;) frames += got;
  return frames;
}

double SecondsOf(const Bytes& file, int64_t& frames) {
  const auto start = std::chrono::steady_clock::now();
  frames = OpenAndDecode(file);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HostileVorbisSetupBesideALegitimateFile(benchmark::State& state) {
  const Bytes legit = WriteOggVorbis(SynthTone(ToneSpec{440.0, 0.5, 0.5}, kRate), kRate);
  const Bytes hostile = HostileFile();
  double legitSeconds = 0, hostileSeconds = 0;
  int64_t legitFrames = 0, hostileFrames = 0;
  for (auto _ : state) {
    legitSeconds += SecondsOf(legit, legitFrames);
    hostileSeconds += SecondsOf(hostile, hostileFrames);
  }
  if (legitFrames == 0) state.SkipWithError("the legitimate file did not decode");
  const int64_t legitPeak = PeakGrowth([&] { benchmark::DoNotOptimize(OpenAndDecode(legit)); });
  const int64_t hostilePeak = PeakGrowth([&] { benchmark::DoNotOptimize(OpenAndDecode(hostile)); });
  state.counters["legit_bytes"] = static_cast<double>(legit.size());
  state.counters["hostile_bytes"] = static_cast<double>(hostile.size());
  state.counters["legit_peak_MB"] = static_cast<double>(legitPeak) / (1 << 20);
  state.counters["hostile_peak_MB"] = static_cast<double>(hostilePeak) / (1 << 20);
  state.counters["x_legit_peak"] = static_cast<double>(std::max<int64_t>(hostilePeak, 1)) /
                                   static_cast<double>(std::max<int64_t>(legitPeak, 1));
  state.counters["x_legit_time"] = hostileSeconds / legitSeconds;
  state.counters["hostile_refused"] = hostileFrames == 0 ? 1 : 0;
}
BENCHMARK(BM_HostileVorbisSetupBesideALegitimateFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
