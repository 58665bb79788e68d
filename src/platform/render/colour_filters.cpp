// Per-pixel colour filters: hue/saturation/brightness, invert and levels.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/render/filters.h"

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

// Written as plain per-pixel integer arithmetic so the compiler turns it
// into vector code; built for AVX2 and for the baseline, picked at run time.
__attribute__((target_clones("avx2", "default"))) void ApplyHsbMatrixRow(uint32_t* row, int n, const HsbMatrix& k) {
  const int32_t m00 = k.m[0][0], m01 = k.m[0][1], m02 = k.m[0][2];
  const int32_t m10 = k.m[1][0], m11 = k.m[1][1], m12 = k.m[1][2];
  const int32_t m20 = k.m[2][0], m21 = k.m[2][1], m22 = k.m[2][2];
  const int32_t white = k.white;
  for (int x = 0; x < n; ++x) {
    const uint32_t p = row[x];
    const int32_t a = static_cast<int32_t>(p >> 24);
    const int32_t r = static_cast<int32_t>((p >> 16) & 0xFF), g = static_cast<int32_t>((p >> 8) & 0xFF),
                  b = static_cast<int32_t>(p & 0xFF);
    const int32_t lift = white * a + 32768;
    int32_t nr = (m00 * r + m01 * g + m02 * b + lift) >> 16;
    int32_t ng = (m10 * r + m11 * g + m12 * b + lift) >> 16;
    int32_t nb = (m20 * r + m21 * g + m22 * b + lift) >> 16;
    nr = nr < 0 ? 0 : nr > a ? a : nr;
    ng = ng < 0 ? 0 : ng > a ? a : ng;
    nb = nb < 0 ? 0 : nb > a ? a : nb;
    row[x] = static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(nr) << 16 | static_cast<uint32_t>(ng) << 8 |
             static_cast<uint32_t>(nb);
  }
}

// Relative mode is linear in the colour: a turn of the hue about the grey
// axis, a pull towards or away from grey, then a scale towards black or a
// blend towards white. Linear maps commute with premultiplication, so the
// premultiplied channels are changed directly (the white blend scales with
// alpha).
void RelativeHsb(const Surface& s, int hue, int saturation, int brightness) {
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
  for (int y = 0; y < s.height; ++y) ApplyHsbMatrixRow(s.Row(y), s.width, k);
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

void FilterHueSaturationBrightness(const Surface& surface, HueMode mode, int hue, int saturation, int brightness) {
  if (surface.empty()) return;
  if (mode == HueMode::Absolute) {
    AbsoluteHsb(surface, hue, saturation, brightness);
  } else if (hue % 360 != 0 || saturation != 0 || brightness != 0) {
    RelativeHsb(surface, hue, saturation, brightness);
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
