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
#include <ogg/ogg.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "opus_file_writer.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/sound_mixer.h"

namespace {

using Clock = std::chrono::steady_clock;

// `link` `links` times, each under a serial of its own (libogg sets the
// pages' checksums again).
std::vector<uint8_t> Chained(const std::vector<uint8_t>& link, int links) {
  std::vector<uint8_t> out;
  out.reserve(link.size() * static_cast<size_t>(links));
  for (int i = 0; i < links; ++i) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(link.size()));
    std::memcpy(buffer, link.data(), link.size());
    ogg_sync_wrote(&sync, static_cast<long>(link.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
      for (int b = 0; b < 4; ++b) page.header[14 + b] = static_cast<unsigned char>((100 + i) >> (8 * b));
      ogg_page_checksum_set(&page);
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
  }
  return out;
}

const std::vector<uint8_t>& ManyStreamsLink() {
  static const std::vector<uint8_t> link = [] {
    testing_support::OpusPlan plan = testing_support::EightChannelsOf(255);
    plan.packets = 1;
    return testing_support::MakeOpusFile(plan);
  }();
  return link;
}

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
