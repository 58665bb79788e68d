// Peak memory of decoding a large TIFF beside a baseline measured in the same
// run: the peak of holding the decoded image's pixels once. Goal: "x_image",
// a decode's peak over that baseline, near 1 for every layout.
// - BM_TiffDecodePeak: RGBA (deflated, 8 bits a sample) in one strip and in
//   strips of 16 rows, read row by row (libtiff's RGBA reader held the whole
//   strip beside the image: 2 for one strip).
// - BM_TiffLayoutPeak: the layouts that go through libtiff's conversion
//   routines, each in one strip unless named otherwise (its whole-image
//   reader took 1.4 to 2.2 times the image): the image plus at most one tile
//   or a few rows.
// - BM_PngChunkBesideTheImage: the time of decoding a 1 x 1 PNG that holds
//   one unknown chunk of 16 MiB beside a legitimate PNG of the same file size
//   (a 2048 x 2048 RGBA picture stored unpacked). Goal: "x_legit", the
//   hostile file's time over the legitimate one's, well below 1 (libpng
//   held the chunk whole, growing its buffer a piece at a time: about 1.5 on
//   an idle machine, and in the square of the chunk's size).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "platform/image/image_decoder.h"
#include "test_images.h"
#include "test_tiffs.h"

namespace {

using bench_memory::PeakGrowth;

// Smooth ramps under a varying alpha: deflate packs them small, so the file
// is a small part of what is measured.
platform::FrameBuffer Ramps(int side) {
  platform::FrameBuffer frame(side, side, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      frame.pixels[static_cast<size_t>(y) * side + x] = static_cast<uint32_t>(128 + (x + y) % 128) << 24 |
                                                       static_cast<uint32_t>(x & 255) << 16 |
                                                       static_cast<uint32_t>(y & 255) << 8 |
                                                       static_cast<uint32_t>((x ^ y) & 255);
    }
  }
  return frame;
}

// The decode's peak and the baseline's, and their ratio.
void MeasureDecodePeak(benchmark::State& state, const render_testing::Bytes& file, int64_t imageBytes) {
  // Large blocks always come from the system and go back to it when freed,
  // so that memory freed by one measurement is not reused unseen by the next.
  mallopt(M_MMAP_THRESHOLD, 1 << 17);
  int64_t baseline = 0;
  int64_t peak = 0;
  bool decoded = false;
  for (auto _ : state) {
    baseline = PeakGrowth([&] {
      std::vector<uint32_t> pixels(static_cast<size_t>(imageBytes / 4), 1);
      benchmark::DoNotOptimize(pixels.data());
    });
    peak = PeakGrowth([&] {
      std::string error;
      decoded = platform::DecodeImage(file, error).has_value();
    });
  }
  state.counters["x_image"] = static_cast<double>(peak) / static_cast<double>(std::max<int64_t>(baseline, 1));
  state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["image_MB"] = static_cast<double>(baseline) / (1 << 20);
  state.counters["file_MB"] = static_cast<double>(file.size()) / (1 << 20);
  state.counters["decoded"] = decoded ? 1 : 0;
}

void BM_TiffDecodePeak(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  render_testing::TiffLayout layout;
  layout.rowsPerStrip = static_cast<int>(state.range(1));
  const render_testing::Bytes file = render_testing::EncodeTiff(Ramps(side), layout);
  const int64_t imageBytes = int64_t{side} * side * 4;
  MeasureDecodePeak(state, file, imageBytes);
}

// Arguments: the image's side, then the rows of a strip (0: one strip).
BENCHMARK(BM_TiffDecodePeak)->Args({4096, 0})->Args({4096, 16})->Iterations(1)->Unit(benchmark::kMillisecond);

struct NamedLayout {
  const char* name;
  render_testing::TiffLayout layout;
};

std::vector<NamedLayout> ConvertedLayouts(int side) {
  using render_testing::TiffAlpha;
  using render_testing::TiffColour;
  using render_testing::TiffLayout;
  const auto with = [](auto change) {
    TiffLayout layout;
    change(layout);
    return layout;
  };
  return {
      {"bottom_up", with([](TiffLayout& l) { l.bottomUp = true; })},
      {"rgba16_two_strips", with([side](TiffLayout& l) { l.bitsPerSample = 16, l.rowsPerStrip = side / 2; })},
      {"separate_planes", with([](TiffLayout& l) { l.separatePlanes = true; })},
      {"grey_alpha", with([](TiffLayout& l) { l.samples = 2; })},
      {"ycbcr", with([](TiffLayout& l) { l.samples = 3, l.alpha = TiffAlpha::None, l.colour = TiffColour::YCbCr; })},
      {"palette", with([](TiffLayout& l) { l.samples = 1, l.alpha = TiffAlpha::None, l.colour = TiffColour::Palette; })},
      {"tiles_of_a_quarter", with([side](TiffLayout& l) { l.tileSide = side / 4; })},
  };
}

void BM_TiffLayoutPeak(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const NamedLayout layout = ConvertedLayouts(side)[static_cast<size_t>(state.range(1))];
  state.SetLabel(layout.name);
  const render_testing::Bytes file = render_testing::EncodeTiff(Ramps(side), layout.layout);
  const int64_t imageBytes = int64_t{side} * side * 4;
  MeasureDecodePeak(state, file, imageBytes);
}

// Arguments: the image's side, then the layout (ConvertedLayouts).
BENCHMARK(BM_TiffLayoutPeak)->ArgsProduct({{4096}, {0, 1, 2, 3, 4, 5, 6}})->Iterations(1)->Unit(benchmark::kMillisecond);

double DecodeSeconds(const render_testing::Bytes& file, bool& decoded) {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  decoded = platform::DecodeImage(file, error).has_value();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PngChunkBesideTheImage(benchmark::State& state) {
  constexpr int kSide = 2048;
  render_testing::PngLayout hostile;
  hostile.colourType = 2, hostile.samples = {1, 2, 3};
  hostile.extraChunks.emplace_back("vpAg", render_testing::Bytes(size_t{16} << 20, 0));
  const render_testing::Bytes hostileFile = render_testing::EncodePng(hostile);
  render_testing::PngLayout legit;
  legit.width = legit.height = kSide, legit.colourType = 6, legit.zlibLevel = 0;
  const platform::FrameBuffer noise = render_testing::RandomImage(kSide, kSide, 5);
  for (const uint32_t p : noise.pixels) {
    legit.samples.insert(legit.samples.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                               static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
  }
  const render_testing::Bytes legitFile = render_testing::EncodePng(legit);
  double hostileSeconds = 0, legitSeconds = 0;
  bool bothDecoded = true;
  for (auto _ : state) {
    bool decoded = false;
    legitSeconds += DecodeSeconds(legitFile, decoded);
    bothDecoded = bothDecoded && decoded;
    hostileSeconds += DecodeSeconds(hostileFile, decoded);
    bothDecoded = bothDecoded && decoded;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["x_legit"] = hostileSeconds / std::max(legitSeconds, 1e-9);
  state.counters["hostile_ms"] = hostileSeconds / runs * 1000;
  state.counters["legit_ms"] = legitSeconds / runs * 1000;
  state.counters["hostile_MB"] = static_cast<double>(hostileFile.size()) / (1 << 20);
  state.counters["legit_MB"] = static_cast<double>(legitFile.size()) / (1 << 20);
  state.counters["decoded"] = bothDecoded ? 1 : 0;
}

BENCHMARK(BM_PngChunkBesideTheImage)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
