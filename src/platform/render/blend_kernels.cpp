// Four pixels at a time in 16-bit lanes (GCC vector extensions). The loop is
// built twice, for AVX2 (a function with its own target attribute) and for
// the x86-64 baseline (SSE2); the machine's CPU picks one at run time, so no
// -march flag is needed.
#include "platform/render/blend_kernels.h"

#include <cstring>

#pragma GCC diagnostic ignored "-Wpsabi"

namespace platform {
namespace {

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));

#define VIZU_INLINE inline __attribute__((always_inline))

// x * y / 255, rounded as pixman rounds, on each lane (x, y <= 255).
VIZU_INLINE Lanes16 Mul255(Lanes16 x, Lanes16 y) {
  const Lanes16 t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

VIZU_INLINE Lanes16 Load4(const uint32_t* p) {
  Bytes16 b;
  std::memcpy(&b, p, sizeof b);
  return __builtin_convertvector(b, Lanes16);
}

VIZU_INLINE void Store4(uint32_t* p, Lanes16 v) {
  v = v > 255 ? 255 : v;
  const Bytes16 b = __builtin_convertvector(v, Bytes16);
  std::memcpy(p, &b, sizeof b);
}

// Lanes are B, G, R, A per pixel (the memory order of 0xAARRGGBB words).
VIZU_INLINE Lanes16 AlphaOf(Lanes16 v) {
  const Lanes16 spread = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
  return __builtin_shuffle(v, spread);
}

const Lanes16 kAlphaLanes = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};

struct Constants {
  Lanes16 tint;     // B, G, R, 255 per pixel
  Lanes16 opacity;  // o in every lane
};

// A block of rows to blend; a solid source has four copies of its colour
// and no stride.
struct Block {
  uint32_t* dst;
  ptrdiff_t dstStride;
  const uint32_t* src;
  ptrdiff_t srcStride;
  int width;
  int height;
  bool solid;
};

template <bool Tinted, bool OpaqueSource>
VIZU_INLINE Lanes16 PrepareSource(Lanes16 s, const Constants& k) {
  if constexpr (OpaqueSource) s = s | (kAlphaLanes & 255);
  if constexpr (Tinted) s = Mul255(s, k.tint);
  return s;
}

template <BlendMode Mode, bool Tinted, bool OpaqueSource>
VIZU_INLINE Lanes16 Blend4(Lanes16 d, Lanes16 s, const Constants& k) {
  s = PrepareSource<Tinted, OpaqueSource>(s, k);
  if constexpr (Mode == BlendMode::None) {
    if constexpr (OpaqueSource) return s;
    return s + Mul255(d, 255 - AlphaOf(s));
  } else if constexpr (Mode == BlendMode::Alpha || Mode == BlendMode::InvertSource) {
    if constexpr (Mode == BlendMode::InvertSource) {
      const Lanes16 a = AlphaOf(s);
      const Lanes16 c = s < a ? s : a;
      s = ((a - c) & ~kAlphaLanes) | (s & kAlphaLanes);
    }
    s = Mul255(s, k.opacity);
    return s + Mul255(d, 255 - AlphaOf(s));
  } else if constexpr (Mode == BlendMode::Add) {
    return d + Mul255(s, k.opacity);  // Store4 saturates
  } else if constexpr (Mode == BlendMode::Subtract) {
    const Lanes16 t = Mul255(s, k.opacity) & ~kAlphaLanes;
    return d > t ? d - t : 0;
  } else {
    // Multiply: d x (1 - w + o x s), w = o for plain multiply, o x alpha
    // for multiply-with-alpha. The destination's alpha stays.
    const Lanes16 w = Mode == BlendMode::Multiply ? k.opacity : Mul255(k.opacity, AlphaOf(s));
    const Lanes16 factor = 255 - w + Mul255(k.opacity, s);
    return (Mul255(d, factor) & ~kAlphaLanes) | (d & kAlphaLanes);
  }
}

template <BlendMode Mode, bool Tinted, bool OpaqueSource>
VIZU_INLINE void BlendBlockLoop(const Block& b, const Constants& shared) {
  // A private copy: the byte-wise stores below could otherwise alias the
  // constants and force them to be read again for every four pixels.
  const Constants k = shared;
  const Lanes16 solid = b.solid ? Load4(b.src) : Lanes16{};
  for (int y = 0; y < b.height; ++y) {
    uint32_t* dst = b.dst + y * b.dstStride;
    const uint32_t* src = b.src + y * b.srcStride;
    const int n = b.width;
    int i = 0;
    if (b.solid) {
      for (; i + 4 <= n; i += 4) Store4(dst + i, Blend4<Mode, Tinted, OpaqueSource>(Load4(dst + i), solid, k));
    } else {
      for (; i + 4 <= n; i += 4) {
        Store4(dst + i, Blend4<Mode, Tinted, OpaqueSource>(Load4(dst + i), Load4(src + i), k));
      }
    }
    if (i == n) continue;
    // The last one to three pixels go through the same code on a padded
    // copy, so every pixel gets exactly the same arithmetic.
    uint32_t d[4] = {}, s[4] = {};
    std::memcpy(d, dst + i, (n - i) * sizeof(uint32_t));
    std::memcpy(s, b.solid ? src : src + i, (b.solid ? 4 : n - i) * sizeof(uint32_t));
    Store4(d, Blend4<Mode, Tinted, OpaqueSource>(Load4(d), Load4(s), k));
    std::memcpy(dst + i, d, (n - i) * sizeof(uint32_t));
  }
}

template <BlendMode Mode>
VIZU_INLINE void BlendBlockFlags(const Block& b, const Constants& k, bool tinted, bool opaqueSource) {
  if (tinted) {
    opaqueSource ? BlendBlockLoop<Mode, true, true>(b, k) : BlendBlockLoop<Mode, true, false>(b, k);
  } else {
    opaqueSource ? BlendBlockLoop<Mode, false, true>(b, k) : BlendBlockLoop<Mode, false, false>(b, k);
  }
}

VIZU_INLINE void BlendBlockAnyMode(const BlendParams& p, const Block& b, const Constants& k) {
  const bool tinted = p.red != 255 || p.green != 255 || p.blue != 255;
  switch (p.mode) {
    case BlendMode::None: BlendBlockFlags<BlendMode::None>(b, k, tinted, p.opaqueSource); break;
    case BlendMode::Alpha: BlendBlockFlags<BlendMode::Alpha>(b, k, tinted, p.opaqueSource); break;
    case BlendMode::Add: BlendBlockFlags<BlendMode::Add>(b, k, tinted, p.opaqueSource); break;
    case BlendMode::Subtract: BlendBlockFlags<BlendMode::Subtract>(b, k, tinted, p.opaqueSource); break;
    case BlendMode::Multiply: BlendBlockFlags<BlendMode::Multiply>(b, k, tinted, p.opaqueSource); break;
    case BlendMode::InvertSource: BlendBlockFlags<BlendMode::InvertSource>(b, k, tinted, p.opaqueSource); break;
    case BlendMode::MultiplyAlpha: BlendBlockFlags<BlendMode::MultiplyAlpha>(b, k, tinted, p.opaqueSource); break;
  }
}

// The same loops compiled twice: for the x86-64 baseline and for AVX2.
void BlockBaseline(const BlendParams& p, const Block& b, const Constants& k) { BlendBlockAnyMode(p, b, k); }

__attribute__((target("avx2"))) void BlockAvx2(const BlendParams& p, const Block& b, const Constants& k) {
  BlendBlockAnyMode(p, b, k);
}

void RunBlock(const BlendParams& p, const Block& b, BlendKernelLevel level) {
  if (b.width <= 0 || b.height <= 0) return;
  if (level == BlendKernelLevel::Best) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    level = avx2 ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
  }
  Constants k;
  for (int i = 0; i < 16; i += 4) {
    k.tint[i] = p.blue;
    k.tint[i + 1] = p.green;
    k.tint[i + 2] = p.red;
    k.tint[i + 3] = 255;
  }
  for (int i = 0; i < 16; ++i) k.opacity[i] = p.opacity;
  level == BlendKernelLevel::Avx2 ? BlockAvx2(p, b, k) : BlockBaseline(p, b, k);
}

}  // namespace

bool BlendKernelLevelAvailable(BlendKernelLevel level) {
  return level != BlendKernelLevel::Avx2 || __builtin_cpu_supports("avx2");
}

void BlendRow(const BlendParams& params, uint32_t* dst, const uint32_t* src, int n, BlendKernelLevel level) {
  RunBlock(params, {dst, 0, src, 0, n, 1, false}, level);
}

void BlendRows(const BlendParams& params, uint32_t* dst, int dstStride, const uint32_t* src, int srcStride, int width,
               int height, BlendKernelLevel level) {
  RunBlock(params, {dst, dstStride, src, srcStride, width, height, false}, level);
}

void BlendSolidRows(const BlendParams& params, uint32_t* dst, int dstStride, uint32_t colour, int width, int height,
                    BlendKernelLevel level) {
  const uint32_t four[4] = {colour, colour, colour, colour};
  RunBlock(params, {dst, dstStride, four, 0, width, height, true}, level);
}

void BlendSolidRow(const BlendParams& params, uint32_t* dst, uint32_t colour, int n, BlendKernelLevel level) {
  BlendSolidRows(params, dst, 0, colour, n, 1, level);
}

}  // namespace platform
