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
  bool tinted;
  bool opaqueSource;
};

VIZU_INLINE Lanes16 PrepareSource(Lanes16 s, const Constants& k) {
  if (k.opaqueSource) s = s | (kAlphaLanes & 255);
  if (k.tinted) s = Mul255(s, k.tint);
  return s;
}

template <BlendMode Mode>
VIZU_INLINE Lanes16 Blend4(Lanes16 d, Lanes16 s, const Constants& k) {
  s = PrepareSource(s, k);
  if constexpr (Mode == BlendMode::None) {
    if (k.opaqueSource) return s;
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

template <BlendMode Mode>
VIZU_INLINE void BlendLoop(uint32_t* dst, const uint32_t* src, size_t srcStep, int n, const Constants& k) {
  int i = 0;
  if (srcStep) {
    for (; i + 4 <= n; i += 4) Store4(dst + i, Blend4<Mode>(Load4(dst + i), Load4(src + i), k));
  } else {
    const Lanes16 s = Load4(src);  // src holds four copies of the colour
    for (; i + 4 <= n; i += 4) Store4(dst + i, Blend4<Mode>(Load4(dst + i), s, k));
  }
  if (i == n) return;
  // The last one to three pixels go through the same code on a padded copy,
  // so every pixel of a row gets exactly the same arithmetic.
  uint32_t d[4] = {}, s[4] = {};
  std::memcpy(d, dst + i, (n - i) * sizeof(uint32_t));
  std::memcpy(s, srcStep ? src + i : src, (srcStep ? n - i : 4) * sizeof(uint32_t));
  Store4(d, Blend4<Mode>(Load4(d), Load4(s), k));
  std::memcpy(dst + i, d, (n - i) * sizeof(uint32_t));
}

VIZU_INLINE void BlendRowAnyMode(BlendMode mode, uint32_t* dst, const uint32_t* src, size_t srcStep, int n,
                                 const Constants& k) {
  switch (mode) {
    case BlendMode::None: BlendLoop<BlendMode::None>(dst, src, srcStep, n, k); break;
    case BlendMode::Alpha: BlendLoop<BlendMode::Alpha>(dst, src, srcStep, n, k); break;
    case BlendMode::Add: BlendLoop<BlendMode::Add>(dst, src, srcStep, n, k); break;
    case BlendMode::Subtract: BlendLoop<BlendMode::Subtract>(dst, src, srcStep, n, k); break;
    case BlendMode::Multiply: BlendLoop<BlendMode::Multiply>(dst, src, srcStep, n, k); break;
    case BlendMode::InvertSource: BlendLoop<BlendMode::InvertSource>(dst, src, srcStep, n, k); break;
    case BlendMode::MultiplyAlpha: BlendLoop<BlendMode::MultiplyAlpha>(dst, src, srcStep, n, k); break;
  }
}

// The same loop compiled twice: for the x86-64 baseline and for AVX2.
void RowBaseline(BlendMode mode, uint32_t* dst, const uint32_t* src, size_t srcStep, int n, const Constants& k) {
  BlendRowAnyMode(mode, dst, src, srcStep, n, k);
}

__attribute__((target("avx2"))) void RowAvx2(BlendMode mode, uint32_t* dst, const uint32_t* src, size_t srcStep,
                                             int n, const Constants& k) {
  BlendRowAnyMode(mode, dst, src, srcStep, n, k);
}

using RowFunction = void (*)(BlendMode, uint32_t*, const uint32_t*, size_t, int, const Constants&);

RowFunction RowFor(BlendKernelLevel level) {
  if (level == BlendKernelLevel::Best) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    level = avx2 ? BlendKernelLevel::Avx2 : BlendKernelLevel::Baseline;
  }
  return level == BlendKernelLevel::Avx2 ? RowAvx2 : RowBaseline;
}

Constants ConstantsOf(const BlendParams& p) {
  Constants k;
  for (int i = 0; i < 16; i += 4) {
    k.tint[i] = p.blue;
    k.tint[i + 1] = p.green;
    k.tint[i + 2] = p.red;
    k.tint[i + 3] = 255;
  }
  for (int i = 0; i < 16; ++i) k.opacity[i] = p.opacity;
  k.tinted = p.red != 255 || p.green != 255 || p.blue != 255;
  k.opaqueSource = p.opaqueSource;
  return k;
}

}  // namespace

bool BlendKernelLevelAvailable(BlendKernelLevel level) {
  return level != BlendKernelLevel::Avx2 || __builtin_cpu_supports("avx2");
}

void BlendRow(const BlendParams& params, uint32_t* dst, const uint32_t* src, int n, BlendKernelLevel level) {
  if (n <= 0) return;
  const Constants k = ConstantsOf(params);
  RowFor(level)(params.mode, dst, src, 1, n, k);
}

void BlendSolidRow(const BlendParams& params, uint32_t* dst, uint32_t colour, int n, BlendKernelLevel level) {
  if (n <= 0) return;
  const Constants k = ConstantsOf(params);
  const uint32_t four[4] = {colour, colour, colour, colour};
  RowFor(level)(params.mode, dst, four, 0, n, k);
}

}  // namespace platform
