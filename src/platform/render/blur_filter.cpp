// The blur: three box blurs down and then three across approach a Gaussian
// of the same spread. Each box pass keeps running sums, so its cost does
// not grow with its width; the loops are in box_blur_loops.inc, built for
// SSE2, for AVX2 and for AVX-512.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/render/filters.h"
#include "platform/render/kernel_level.h"
#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

// The widest box: its 16-bit running sums (255 per pixel plus half the
// box) must not overflow.
constexpr int kMostRadius = 127;

// Rows a box's ring holds at most: the widest box, rounded up to a power
// of two.
constexpr int kRingRows = 256;
static_assert(kRingRows >= 2 * kMostRadius + 1);

// True when the vertical boxes can write their result over the rows they
// read: each box's running sums take in row y at step y and let it go
// 2 * radius + 1 steps later, and the last box brings out row y at step
// y + (the sum of the radii), so the first box's row must be gone by then.
bool BlursInPlace(const int radii[3]) {
  int used[3], n = 0;
  for (int i = 0; i < 3; ++i) {
    if (radii[i] > 0) used[n++] = radii[i];
  }
  int later = 0;
  for (int i = 1; i < n; ++i) later += used[i];
  return n > 0 && used[0] + 1 <= later;
}

// Radii of three boxes whose repeated blur has standard deviation sigma.
void BoxRadii(double sigma, int radii[3]) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
  const int smaller = static_cast<int>(std::lround(m));
  for (int i = 0; i < n; ++i) radii[i] = std::min(kMostRadius, ((i < smaller ? lower : upper) - 1) / 2);
}

// One blur's pixels and working memory. `pixels` must have room for 16
// pixels per row and 16 rows, however small width and height are; `down`,
// where the vertical boxes leave their result, is either `pixels` itself
// or a second image of the same stride, and `edges` such a second image.
struct BlurJob {
  uint32_t* pixels;
  ptrdiff_t stride;
  int width, height;
  int radii[3];
  uint32_t* down;
  uint32_t* edges;
  uint8_t* band;     // width vectors
  uint8_t* bandOut;  // width vectors
  uint8_t* rings;    // two rings of the widest box over the widest strip
};

// The vertical boxes run over strips of at most this many 64-byte lines
// (as many as the sums of three boxes leave registers for).
constexpr int kDownStripLines = 2;

namespace sse2 {
using Lanes = Sse2Lanes;
constexpr int kDownStripVectors = 64 / Lanes::kBytes;
constexpr bool kBytesBetweenBoxes = false;
#include "platform/render/box_blur_loops.inc"
}  // namespace sse2

VIZU_AVX2_BEGIN
namespace avx2 {
using Lanes = Avx2Lanes;
constexpr int kDownStripVectors = kDownStripLines * 64 / Lanes::kBytes;
constexpr bool kBytesBetweenBoxes = true;
#include "platform/render/box_blur_loops.inc"
}  // namespace avx2
VIZU_AVX2_END

// With 64-byte vectors the rings' extra loads and stores cost less than
// narrowing and widening every row between the boxes.
VIZU_AVX512_BEGIN
namespace avx512 {
using Lanes = Avx512Lanes;
constexpr int kDownStripVectors = kDownStripLines * 64 / Lanes::kBytes;
constexpr bool kBytesBetweenBoxes = false;
#include "platform/render/box_blur_loops.inc"
}  // namespace avx512
VIZU_AVX512_END

constexpr int kLeastWidth = 16, kLeastHeight = 16;

constexpr size_t kLineWords = 64 / sizeof(uint32_t);

// Words from the start of its cache line to `p`.
size_t WordsIntoLine(const uint32_t* p) { return reinterpret_cast<uintptr_t>(p) % 64 / sizeof(uint32_t); }

// The first word at or after `p` that starts a cache line.
uint32_t* LineAligned(uint32_t* p) { return p + (kLineWords - WordsIntoLine(p)) % kLineWords; }

}  // namespace

void FilterBlur(const Surface& s, int pixelWidth, int strength, std::vector<uint32_t>& scratch,
                BlendKernelLevel level) {
  if (s.empty() || strength <= 0) return;
  const double sigma = std::min(strength / 100.0, std::max(8, pixelWidth) / 6.0);
  BlurJob job{};
  BoxRadii(sigma, job.radii);
  if (job.radii[0] <= 0 && job.radii[1] <= 0 && job.radii[2] <= 0) return;  // too little to show
  job.width = s.width, job.height = s.height;
  // A small image is blurred in a copy with room for whole vectors; the
  // rows and columns beyond it are worked on but never read back.
  const bool small = s.width < kLeastWidth || s.height < kLeastHeight;
  job.stride = small ? std::max(s.width, kLeastWidth) : s.stride;
  const int rows = std::max(s.height, kLeastHeight);
  const size_t image = static_cast<size_t>(job.stride) * rows;
  // In words: a band column is one vector of at most 64 bytes; a ring
  // holds as many strip rows, widened at most, as the widest box.
  const size_t band = static_cast<size_t>(job.stride) * 16;
  const size_t ring = static_cast<size_t>(kRingRows) * kDownStripLines * 64 * 2 / 4;
  // Every part starts on a cache line, and `edges` as far into its line as
  // the pixels are into theirs, so that the vectors of both fall on whole
  // lines wherever the pixels' do: a vector split over two lines costs
  // nearly two.
  scratch.resize((small ? 2 : 1) * image + 2 * band + 2 * ring + 3 * kLineWords);
  uint32_t* const start = LineAligned(scratch.data());
  job.edges = start + (small ? 0 : WordsIntoLine(s.pixels));
  uint32_t* rest = LineAligned(job.edges + image);
  job.band = reinterpret_cast<uint8_t*>(rest);
  job.bandOut = reinterpret_cast<uint8_t*>(rest + band);
  job.rings = reinterpret_cast<uint8_t*>(rest + 2 * band);
  job.pixels = small ? rest + 2 * band + 2 * ring : s.pixels;
  // In place, the image read back by the horizontal boxes is the one just
  // written, still partly in the caches, and no second image is written.
  job.down = BlursInPlace(job.radii) ? job.pixels : job.edges;
  if (small) {
    for (int y = 0; y < s.height; ++y) std::copy(s.Row(y), s.Row(y) + s.width, job.pixels + y * job.stride);
  }
  level = ChosenKernelLevel(level);
  if (level == BlendKernelLevel::Avx512) {
    avx512::BlurDown(job);
    avx512::BlurAcross(job);
  } else if (level == BlendKernelLevel::Avx2) {
    avx2::BlurDown(job);
    avx2::BlurAcross(job);
  } else {
    sse2::BlurDown(job);
    sse2::BlurAcross(job);
  }
  if (small) {
    for (int y = 0; y < s.height; ++y) {
      std::copy(job.pixels + y * job.stride, job.pixels + y * job.stride + s.width, s.Row(y));
    }
  }
}

}  // namespace platform
