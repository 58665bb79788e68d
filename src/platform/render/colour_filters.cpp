// Per-pixel colour filters: hue/saturation/brightness, invert and levels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/render/filters.h"
#include "platform/render/simd_lanes.h"

namespace platform {
namespace {

// Runs `change` on each pixel's straight (unpremultiplied) colour and puts
// the result back premultiplied. Opaque pixels skip the conversions.
template <typename Change>
void ForEachStraightColour(const Surface& s, Change change) {
  for (int y = 0; y < s.height; ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.width; ++x) {
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      if (a == 0) continue;
      int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a != 255) {
        r = std::min(255u, (r * 255 + a / 2) / a);
        g = std::min(255u, (g * 255 + a / 2) / a);
        b = std::min(255u, (b * 255 + a / 2) / a);
      }
      change(r, g, b);
      if (a != 255) {
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
      }
      row[x] = a << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    }
  }
}

struct HsbMatrix {
  int32_t m[3][3];  // rows: red, green, blue out; columns: red, green, blue in
  int32_t white;    // times alpha, added to every channel
};

// The plain loop, and the definition: each channel is the matrix row times
// (red, green, blue) plus the white lift times alpha, in 16.16 fixed point,
// held to 0..alpha.
void ApplyHsbMatrixRowPlain(uint32_t* row, int n, const HsbMatrix& k) {
  for (int x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    const int32_t a = static_cast<int32_t>(p >> 24);
    const int32_t r = static_cast<int32_t>((p >> 16) & 0xFF), g = static_cast<int32_t>((p >> 8) & 0xFF),
                  b = static_cast<int32_t>(p & 0xFF);
    const int32_t lift = k.white * a + 32768;
    int32_t out[3];
    for (int i = 0; i < 3; ++i) out[i] = std::clamp((k.m[i][0] * r + k.m[i][1] * g + k.m[i][2] * b + lift) >> 16, 0, a);
    row[x] = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(out[0]) << 16 |
             static_cast<uint32_t>(out[1]) << 8 | static_cast<uint32_t>(out[2]);
  }
}

// A byte shuffle that moves byte `byte` of each pixel to the bottom of its
// 32-bit lane and clears the rest.
__attribute__((target("avx2"))) __m256i ChannelOfEachPixel(int byte) {
  const char b = static_cast<char>(byte), z = -1;
  return _mm256_setr_epi8(b, z, z, z, b + 4, z, z, z, b + 8, z, z, z, b + 12, z, z, z, b, z, z, z, b + 4, z, z, z,
                          b + 8, z, z, z, b + 12, z, z, z);
}

// Eight pixels at a time: the same sums in 32-bit lanes, each channel
// picked out with one byte shuffle, then packed back to bytes with
// saturation (which holds them at 0..255) and held to alpha with one
// byte-wise minimum (the alpha byte packs as 255 and comes out as alpha).
// Without a white lift (brightness up to 0) one multiply less.
template <bool Lifted>
__attribute__((target("avx2"))) void ApplyHsbMatrixRowAvx2(uint32_t* row, int n, const HsbMatrix& k) {
  __m256i m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] = _mm256_set1_epi32(k.m[i][j]);
  const __m256i white = _mm256_set1_epi32(k.white), half = _mm256_set1_epi32(32768);
  const __m256i opaque = _mm256_set1_epi32(255);
  const __m256i blues = ChannelOfEachPixel(0), greens = ChannelOfEachPixel(1), reds = ChannelOfEachPixel(2);
  const __m256i alphas32 = ChannelOfEachPixel(3);
  // Bytes grouped by channel (four blues, four greens, ...) back to pixels,
  // and each pixel's alpha copied to its four bytes; within each half.
  const __m256i interleave = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1,
                                              5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
  const __m256i alphas = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7,
                                          7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i b = _mm256_shuffle_epi8(p, blues), g = _mm256_shuffle_epi8(p, greens);
    const __m256i r = _mm256_shuffle_epi8(p, reds);
    const __m256i lift =
        Lifted ? _mm256_add_epi32(_mm256_mullo_epi32(white, _mm256_shuffle_epi8(p, alphas32)), half) : half;
    __m256i out[3];
    for (int i = 0; i < 3; ++i) {
      const __m256i sum = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_mullo_epi32(m[i][0], r), _mm256_mullo_epi32(m[i][1], g)),
          _mm256_add_epi32(_mm256_mullo_epi32(m[i][2], b), lift));
      out[i] = _mm256_srai_epi32(sum, 16);
    }
    // Words: (blue, green) and (red, 255); bytes: blue, green, red, 255
    // in groups of four pixels.
    const __m256i grouped =
        _mm256_packus_epi16(_mm256_packs_epi32(out[2], out[1]), _mm256_packs_epi32(out[0], opaque));
    const __m256i pixels = _mm256_shuffle_epi8(grouped, interleave);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                        _mm256_min_epu8(pixels, _mm256_shuffle_epi8(p, alphas)));
  }
  ApplyHsbMatrixRowPlain(row + x, n - x, k);
}

// Relative mode is linear in the colour: a turn of the hue about the grey
// axis, a pull towards or away from grey, then a scale towards black or a
// blend towards white. Linear maps commute with premultiplication, so the
// premultiplied channels are changed directly (the white blend scales with
// alpha).
void RelativeHsb(const Surface& s, int hue, int saturation, int brightness, BlendKernelLevel level) {
  const double angle = hue * 3.14159265358979323846 / 180.0;
  const double c = std::cos(angle), sn = std::sin(angle);
  // Rotation about (1,1,1)/sqrt(3).
  const double third = 1.0 / 3.0, root = std::sqrt(third);
  double m[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m[i][j] = (i == j ? c : 0) + third * (1 - c);
      // Cross-product term: +/- sqrt(1/3) sin for the off-diagonal pairs.
      const int k = (j - i + 3) % 3;
      if (k == 1) m[i][j] -= root * sn;
      if (k == 2) m[i][j] += root * sn;
    }
  }
  // Saturation about the luminance (0.299, 0.587, 0.114).
  const double sat = std::max(0.0, 1.0 + saturation / 100.0);
  const double lum[3] = {0.299, 0.587, 0.114};
  double ms[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double v = 0;
      for (int k = 0; k < 3; ++k) v += ((i == k ? sat : 0) + (1 - sat) * lum[k]) * m[k][j];
      ms[i][j] = v;
    }
  const double scale = brightness < 0 ? std::max(0.0, 1.0 + brightness / 100.0) : 1.0 - std::min(100, brightness) / 100.0;
  const double toWhite = brightness > 0 ? std::min(100, brightness) / 100.0 : 0.0;
  // 16.16 fixed point.
  HsbMatrix k;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) k.m[i][j] = static_cast<int32_t>(std::lround(ms[i][j] * scale * 65536));
  k.white = static_cast<int32_t>(std::lround(toWhite * 65536));
  if (level == BlendKernelLevel::Best) level = CpuHasAvx2() ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
  for (int y = 0; y < s.height; ++y) {
    if (level != BlendKernelLevel::Avx2) {
      ApplyHsbMatrixRowPlain(s.Row(y), s.width, k);
    } else {
      k.white != 0 ? ApplyHsbMatrixRowAvx2<true>(s.Row(y), s.width, k)
                   : ApplyHsbMatrixRowAvx2<false>(s.Row(y), s.width, k);
    }
  }
}

// Absolute mode: each pixel takes the given hue and keeps its own
// saturation and value (both then changed by the percentages).
void AbsoluteHsb(const Surface& s, int hue, int saturation, int brightness) {
  const int h = ((hue % 360) + 360) % 360;
  const int sector = h / 60;
  const double within = (h % 60) / 60.0;  // how far into the sector
  ForEachStraightColour(s, [&](int& r, int& g, int& b) {
    const int maxC = std::max({r, g, b}), minC = std::min({r, g, b});
    double value = maxC / 255.0;
    double sat = maxC == 0 ? 0 : static_cast<double>(maxC - minC) / maxC;
    sat = std::clamp(sat * (1.0 + saturation / 100.0), 0.0, 1.0);
    if (brightness < 0) value *= std::max(0.0, 1.0 + brightness / 100.0);
    // Hue, saturation and value back to red, green and blue.
    const double chroma = value * sat, low = value - chroma;
    const double rising = low + chroma * within, falling = low + chroma * (1 - within);
    const double sectors[6][3] = {{value, rising, low},  {falling, value, low}, {low, value, rising},
                                  {low, falling, value}, {rising, low, value}, {value, low, falling}};
    int* channels[3] = {&r, &g, &b};
    for (int i = 0; i < 3; ++i) {
      double v = sectors[sector][i];
      if (brightness > 0) v += (1 - v) * std::min(100, brightness) / 100.0;
      *channels[i] = static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    }
  });
}

}  // namespace

void FilterHueSaturationBrightness(const Surface& surface, HueMode mode, int hue, int saturation, int brightness,
                                   BlendKernelLevel level) {
  if (surface.empty()) return;
  if (mode == HueMode::Absolute) {
    AbsoluteHsb(surface, hue, saturation, brightness);
  } else if (hue % 360 != 0 || saturation != 0 || brightness != 0) {
    RelativeHsb(surface, hue, saturation, brightness, level);
  }
}

void FilterInvert(const Surface& s) {
  for (int y = 0; y < s.height; ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.width; ++x) {
      // Straight colour c inverted is 255 - c; premultiplied that is a - c.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      const uint32_t r = a - std::min(a, (p >> 16) & 0xFF), g = a - std::min(a, (p >> 8) & 0xFF),
                     b = a - std::min(a, p & 0xFF);
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
}

void FilterLevels(const Surface& surface, int inMin, int inMax, int gammaPercent, int outMin, int outMax) {
  inMin = std::clamp(inMin, 0, 255), inMax = std::clamp(inMax, 0, 255);
  outMin = std::clamp(outMin, 0, 255), outMax = std::clamp(outMax, 0, 255);
  const double exponent = 100.0 / std::max(1, gammaPercent);
  std::array<uint8_t, 256> table;
  for (int c = 0; c < 256; ++c) {
    double v = inMax == inMin ? (c >= inMax ? 1.0 : 0.0) : static_cast<double>(c - inMin) / (inMax - inMin);
    v = std::pow(std::clamp(v, 0.0, 1.0), exponent);
    table[c] = static_cast<uint8_t>(std::lround(outMin + v * (outMax - outMin)));
  }
  ForEachStraightColour(surface, [&](int& r, int& g, int& b) {
    r = table[r];
    g = table[g];
    b = table[b];
  });
}

}  // namespace platform
