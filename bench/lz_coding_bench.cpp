// The archives' LZ coder against zlib's deflate at level 6 (a general
// compressor's usual setting) on the same bytes in the same run: 16 MiB of
// a dithered sine tone as a WAV file holds it (16-bit stereo: bytes that
// repeat, but mostly far apart), and of text that repeats with changes. Each reports "x_zlib",
// its time over deflate's, and "size_x_zlib", its stream's size over
// deflate's. The coder keeps no entropy stage (the archive's optional
// Huffman pass is apart), so text comes out larger than deflate's.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "builder/lz_encoder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kBytes = size_t{16} << 20;

// A 440 Hz tone at half the full scale, 44.1 kHz, the same in both
// channels, dithered by a step up or down now and then as a tone made by a
// sound editor is.
std::vector<uint8_t> SineWaveBytes(size_t size) {
  std::mt19937 random(9);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  const double step = 2 * 3.14159265358979 * 440 / 44100;
  for (size_t frame = 0; bytes.size() + 4 <= size; ++frame) {
    const long dither = static_cast<long>(random() % 3) - 1;
    const auto sample =
        static_cast<int16_t>(std::lround(16383 * std::sin(step * static_cast<double>(frame))) + dither);
    for (int channel = 0; channel < 2; ++channel) {
      bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
      bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
  }
  bytes.resize(size, 0);
  return bytes;
}

std::vector<uint8_t> TextBytes(size_t size) {
  std::mt19937 random(5);
  const char* words[] = {"the ", "hero ", "walks ", "to ", "town ", "and ", "opens ", "a ", "chest ", "\r\n"};
  std::vector<uint8_t> bytes;
  bytes.reserve(size + 16);
  while (bytes.size() < size) {
    const std::string word = words[random() % 10] + (random() % 7 == 0 ? std::to_string(random() % 1000) : "");
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  bytes.resize(size);
  return bytes;
}

// Seconds and size of deflate at level 6 over `bytes` (the median of three).
std::pair<double, size_t> Deflate(const std::vector<uint8_t>& bytes) {
  std::vector<double> passes;
  uLongf size = 0;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<uint8_t> out(compressBound(bytes.size()));
    size = out.size();
    const auto start = Clock::now();
    compress2(out.data(), &size, bytes.data(), bytes.size(), 6);
    passes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(passes.begin(), passes.end());
  return {passes[1], size};
}

void CodeBytes(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  const auto [deflateSeconds, deflateSize] = Deflate(bytes);
  double total = 0;
  size_t size = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::vector<uint8_t> stream = builder::EncodeArchiveLz(bytes);
    total += std::chrono::duration<double>(Clock::now() - start).count();
    size = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["x_zlib"] = total / static_cast<double>(state.iterations()) / deflateSeconds;
  state.counters["size_x_zlib"] = static_cast<double>(size) / static_cast<double>(deflateSize);
}

void BM_LzSineWave16MB(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = SineWaveBytes(kBytes);
  CodeBytes(state, bytes);
}
BENCHMARK(BM_LzSineWave16MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LzText16MB(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = TextBytes(kBytes);
  CodeBytes(state, bytes);
}
BENCHMARK(BM_LzText16MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
