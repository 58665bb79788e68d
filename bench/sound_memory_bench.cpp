// Peak memory of loading a large WAV (16-bit stereo at 44.1 kHz, its
// samples left unwritten in a sparse file: silence) from the game files,
// each beside a baseline measured in the same run: the peak of holding the
// file's bytes once. "x_file" is a load's peak over that baseline's.
// - as music (streamed): goal a peak that does not grow with the file (its
//   "peak_MB" stays put from 64 to 256 MiB, so "x_file" falls);
// - as a sound effect (decoded whole): goal the decoded samples alone, with
//   no copy of the file beside them ("x_samples", the peak over the samples
//   a sound of its length holds, near 1). A file of 256 MiB is 25 minutes,
//   longer than a sound decoded whole may be: it plays from its file as
//   music does, and its "peak_MB" is a streamed sound's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder/sound_writer.h"
#include "peak_memory.h"
#include "platform/files/game_files.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/sound_file_open.h"
#include "platform/sound/sound_mixer.h"

namespace {

namespace fs = std::filesystem;

using bench_memory::PeakGrowth;

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;

class SoundFolder {
 public:
  explicit SoundFolder(int64_t bytes)
      : folder_(fs::temp_directory_path() / ("vizu_sound_bench_" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    // Large blocks always come from the system and go back to it when freed,
    // so that memory freed by one measurement is not reused unseen by the next.
    mallopt(M_MMAP_THRESHOLD, 1 << 17);
    const auto frames = static_cast<uint32_t>((bytes - 44) / kFrameBytes);
    const std::vector<uint8_t> header = WriteWav16Header(frames, 2, kRate);
    std::ofstream(folder_ / "huge.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    fs::resize_file(folder_ / "huge.wav", static_cast<uintmax_t>(bytes));
    frames_ = frames;
  }
  ~SoundFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& Path() const { return folder_; }
  int64_t Frames() const { return frames_; }

 private:
  fs::path folder_;
  int64_t frames_ = 0;
};

int64_t HoldBytesOnce(int64_t size) {
  return PeakGrowth([size] {
    std::vector<uint8_t> bytes(static_cast<size_t>(size), 1);
    benchmark::DoNotOptimize(bytes.data());
  });
}

// Loads the file as `storage` keeps it and, when it loads, plays a second of
// it; false when the load was refused.
bool LoadAndPlay(const fs::path& folder, platform::SoundStorage storage) {
  platform::HandleRegistry handles;
  platform::GameFiles files(folder, handles);
  platform::SoundMixer mixer(handles, 48000);
  mixer.SetLoadOptions(storage, true);
  const int sound = mixer.Load(platform::OpenSoundFile(files, "huge.wav", storage));
  if (sound < 0) return false;
  mixer.Play(sound, platform::PlayMode::Loop, true);
  std::vector<float> out(2 * 1024);
  for (int block = 0; block < 48; ++block) mixer.Render(out.data(), 1024);
  return true;
}

void MeasureLoad(benchmark::State& state, platform::SoundStorage storage) {
  const int64_t size = state.range(0) << 20;
  SoundFolder folder(size);
  int64_t baseline = 0;
  int64_t peak = 0;
  bool loaded = false;
  for (auto _ : state) {
    baseline = HoldBytesOnce(size);
    peak = PeakGrowth([&] { loaded = LoadAndPlay(folder.Path(), storage); });
  }
  state.counters["x_file"] = static_cast<double>(peak) / static_cast<double>(std::max<int64_t>(baseline, 1));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["file_MB"] = static_cast<double>(baseline) / (1 << 20);
  state.counters["loaded"] = loaded ? 1 : 0;
  if (storage == platform::SoundStorage::Decoded && folder.Frames() <= platform::SoundMixer::kLongestDecodedFrames) {
    const auto samples = static_cast<double>(folder.Frames() * 2 * sizeof(float));
    state.counters["x_samples"] = static_cast<double>(peak) / samples;
  }
}

void BM_LoadWavAsMusic(benchmark::State& state) { MeasureLoad(state, platform::SoundStorage::Streamed); }
void BM_LoadWavAsSoundEffect(benchmark::State& state) { MeasureLoad(state, platform::SoundStorage::Decoded); }

BENCHMARK(BM_LoadWavAsMusic)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWavAsSoundEffect)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
