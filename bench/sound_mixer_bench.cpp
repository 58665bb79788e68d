// The mixer: 32 looping voices at different frequencies whose volumes move
// every block (fades in progress), against a plain loop that sums the same
// number of samples. Both report a real-time factor at 48 kHz: seconds of
// audio made per second of CPU. And a streamed Ogg Vorbis music whose loop
// is one frame long against the same music played through, in the same
// run: "x_plain" (goal: under 2), a loop costs no more than playing. And
// the same music played from storage where every read waits 200 us, against
// the file in memory: "x_memory", and the reads made per second of music.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "builder/sound_writer.h"
#include "platform/files/file_stream.h"
#include "platform/sound/sound_mixer.h"

namespace {

constexpr int kOutputRate = 48000;
constexpr int kVoices = 32;
constexpr int kBlockFrames = 1024;

std::vector<float> Noise(int frames, uint32_t seed) {
  std::vector<float> samples(2 * static_cast<size_t>(frames));
  for (float& v : samples) v = static_cast<float>(static_cast<int32_t>(seed = seed * 1664525u + 1013904223u)) / 4.3e9f;
  return samples;
}

void ReportRealTime(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kBlockFrames);
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(kBlockFrames) / kOutputRate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mix32VoicesWithRamps(benchmark::State& state) {
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, kOutputRate);
  const int sourceRates[] = {22050, 32000, 44100, 48000};
  std::vector<int> voices;
  for (int i = 0; i < kVoices; ++i) {
    const int rate = sourceRates[i % 4];
    const int sound = mixer.LoadFromSamples(Noise(2 * rate, 7u + i), 2, rate);
    mixer.SetFrequency(sound, rate * (80 + 3 * i) / 100);  // 80% .. 173%
    mixer.Play(sound, platform::PlayMode::Loop, true);
    voices.push_back(sound);
  }
  std::vector<float> out(2 * kBlockFrames);
  int volume = 0;
  for (auto _ : state) {
    volume = (volume + 7) % 256;
    for (int i = 0; i < kVoices; ++i) mixer.SetVolume(voices[i], (volume + 8 * i) % 256);
    mixer.Render(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_Mix32VoicesWithRamps);

// A 16-bit stereo WAV file image of noise, `seconds` long.
std::vector<uint8_t> WavImage(int rate, int seconds) {
  const uint32_t frames = static_cast<uint32_t>(rate * seconds), dataBytes = frames * 4;
  std::vector<uint8_t> image;
  auto text = [&](const char* s) { image.insert(image.end(), s, s + 4); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { image.push_back(v & 0xFF), image.push_back(v >> 8); };
  text("RIFF"), u32(36 + dataBytes), text("WAVE"), text("fmt "), u32(16), u16(1), u16(2), u32(rate),
      u32(rate * 4), u16(4), u16(16), text("data"), u32(dataBytes);
  uint32_t seed = 3;
  for (uint32_t i = 0; i < 2 * frames; ++i) u16(static_cast<uint16_t>((seed = seed * 1664525u + 1013904223u) >> 20));
  return image;
}

// Music and ambience: four streamed voices (the BGM, the BGM fading out, the
// BGS and the BGS fading out), decoded while they play and resampled by the
// sinc filter, with their volumes moving.
void BM_Mix4StreamedVoices(benchmark::State& state) {
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, kOutputRate);
  mixer.SetLoadOptions(platform::SoundStorage::Streamed, true);
  const std::vector<uint8_t> image = WavImage(44100, 4);
  std::vector<int> voices;
  for (int i = 0; i < 4; ++i) {
    const int sound = mixer.LoadFromMemory(image.data(), image.size());
    mixer.SetFrequency(sound, 44100 * (90 + 10 * i) / 100);
    mixer.Play(sound, platform::PlayMode::Loop, true);
    voices.push_back(sound);
  }
  std::vector<float> out(2 * kBlockFrames);
  int volume = 0;
  for (auto _ : state) {
    volume = (volume + 7) % 256;
    for (int sound : voices) mixer.SetVolume(sound, volume);
    mixer.Render(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_Mix4StreamedVoices);

// Seconds to render `blocks` blocks of `image` streamed, looping from
// `loopStart` for `loopLength` frames (0: the whole sound).
// With `file`, the sound is read from there instead of from `image` in memory.
double StreamedSeconds(const std::vector<uint8_t>& image, int64_t loopStart, int64_t loopLength, int blocks,
                       platform::SoundFile file = nullptr) {
  platform::HandleRegistry handles;
  platform::SoundMixer mixer(handles, 44100);
  mixer.SetLoadOptions(platform::SoundStorage::Streamed, true);
  const int sound = file ? mixer.Load(std::move(file)) : mixer.LoadFromMemory(image.data(), image.size());
  mixer.SetLoopStartFrames(sound, loopStart);
  mixer.SetLoopEndFrames(sound, loopLength > 0 ? loopStart + loopLength : 0);
  mixer.Play(sound, platform::PlayMode::Loop, true);
  std::vector<float> out(2 * kBlockFrames);
  const auto start = std::chrono::steady_clock::now();
  for (int block = 0; block < blocks; ++block) {
    mixer.Render(out.data(), kBlockFrames);
    benchmark::DoNotOptimize(out.data());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_StreamedVorbisOneFrameLoop(benchmark::State& state) {
  const std::vector<uint8_t> image = WriteOggVorbis(SynthNoise(4.0, 0.5, 4000.0, 5, 44100), 44100);
  constexpr int kBlocks = 150;  // 3.5 s: the loop of one frame starts at 1 s
  double looped = 0.0, plain = 0.0;
  for (auto _ : state) {
    plain += StreamedSeconds(image, 0, 0, kBlocks);
    looped += StreamedSeconds(image, 44100, 1, kBlocks);
  }
  state.counters["x_plain"] = looped / std::max(plain, 1e-9);
}
BENCHMARK(BM_StreamedVorbisOneFrameLoop)->Unit(benchmark::kMillisecond);

// Bytes on storage where each read waits before it gives them.
class SlowStorage final : public platform::ByteSource {
 public:
  SlowStorage(const std::vector<uint8_t>& bytes, std::atomic<int64_t>& reads) : bytes_(bytes), reads_(reads) {}
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override {
    reads_.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::memcpy(buffer, bytes_.data() + offset, static_cast<size_t>(bytes));
    return bytes;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  std::atomic<int64_t>& reads_;
};

void BM_StreamedVorbisFromSlowStorage(benchmark::State& state) {
  const std::vector<uint8_t> image = WriteOggVorbis(SynthNoise(4.0, 0.5, 4000.0, 5, 44100), 44100);
  constexpr int kBlocks = 150;  // 3.5 s of music
  double slow = 0.0, memory = 0.0;
  std::atomic<int64_t> reads{0};
  for (auto _ : state) {
    memory += StreamedSeconds(image, 0, 0, kBlocks);
    const auto size = static_cast<int64_t>(image.size());
    slow += StreamedSeconds(image, 0, 0, kBlocks,
                            platform::FileStream::FromSource(std::make_unique<SlowStorage>(image, reads), size));
  }
  state.counters["x_memory"] = slow / std::max(memory, 1e-9);
  const double musicSeconds = static_cast<double>(kBlocks) * kBlockFrames / 44100.0;
  state.counters["reads_per_music_second"] =
      static_cast<double>(reads.load()) / (musicSeconds * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StreamedVorbisFromSlowStorage)->Unit(benchmark::kMillisecond);

// The baseline: the same 32 x 1024 stereo frames summed with a fixed gain.
void BM_Sum32VoicesPlainLoop(benchmark::State& state) {
  std::vector<std::vector<float>> sources;
  for (int i = 0; i < kVoices; ++i) sources.push_back(Noise(kBlockFrames, 7u + i));
  std::vector<float> out(2 * kBlockFrames);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& source : sources)
      for (size_t j = 0; j < out.size(); ++j) out[j] += source[j] * 0.5f;
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealTime(state);
}
BENCHMARK(BM_Sum32VoicesPlainLoop);

}  // namespace
