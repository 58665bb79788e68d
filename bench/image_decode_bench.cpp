// Peak memory of decoding a large RGBA TIFF (deflated, 8 bits a sample)
// stored in one strip and in strips of 16 rows, beside a baseline measured
// in the same run: the peak of holding the decoded image's pixels once.
// Goal: "x_image", a decode's peak over that baseline, near 1 for both
// layouts (libtiff's RGBA reader held the whole strip beside the image: 2
// for one strip).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "platform/image/image_decoder.h"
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

void BM_TiffDecodePeak(benchmark::State& state) {
  // Large blocks always come from the system and go back to it when freed,
  // so that memory freed by one measurement is not reused unseen by the next.
  mallopt(M_MMAP_THRESHOLD, 1 << 17);
  const int side = static_cast<int>(state.range(0));
  render_testing::TiffLayout layout;
  layout.rowsPerStrip = static_cast<int>(state.range(1));
  const render_testing::Bytes file = render_testing::EncodeTiff(Ramps(side), layout);
  const int64_t imageBytes = int64_t{side} * side * 4;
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

// Arguments: the image's side, then the rows of a strip (0: one strip).
BENCHMARK(BM_TiffDecodePeak)->Args({4096, 0})->Args({4096, 16})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
