#pragma once
// The vector operations the drawing loops are written in, for three
// machines: Sse2Lanes (16-byte vectors, four pixels; every x86-64 CPU has
// it), Avx2Lanes (32-byte vectors, eight pixels) and Avx512Lanes (64-byte
// vectors, sixteen pixels; only the operations the loops built for it use).
// A loop written once against a `Lanes` type is compiled for each: the
// AVX2 copy between VIZU_AVX2_BEGIN and VIZU_AVX2_END, the AVX-512 one
// between VIZU_AVX512_BEGIN and VIZU_AVX512_END, so that only those
// functions are built for the wider machines and the program still runs on
// a CPU without them. CpuHasAvx2() and CpuHasAvx512() pick one at run time.
// (VIZU_AVX512_VBMI_BEGIN adds the byte permutes, for CpuHasAvx512Vbmi().)
//
// Pixels are 0xAARRGGBB words, bytes B, G, R, A in memory. "16" operations
// work on 16-bit lanes (one colour channel each once widened), "32" ones on
// whole pixels, "8" ones on bytes.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#if defined(__clang__)
#define VIZU_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define VIZU_AVX2_END _Pragma("clang attribute pop")
#define VIZU_AVX512_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"avx2,avx512f,avx512bw\"))), apply_to = function)")
#define VIZU_AVX512_END _Pragma("clang attribute pop")
#define VIZU_AVX512_VBMI_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"avx2,avx512f,avx512bw,avx512vbmi\"))), apply_to = function)")
#define VIZU_AVX512_VBMI_END _Pragma("clang attribute pop")
#else
#define VIZU_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VIZU_AVX2_END _Pragma("GCC pop_options")
// GCC's own AVX-512 headers start some results from a deliberately unset
// value, which its -Wmaybe-uninitialized and -Wuninitialized take for a
// fault of ours.
#define VIZU_AVX512_BEGIN                                                                                         \
  _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,avx512f,avx512bw\")") _Pragma("GCC diagnostic push") \
      _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")                                               \
          _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define VIZU_AVX512_END _Pragma("GCC diagnostic pop") _Pragma("GCC pop_options")
#define VIZU_AVX512_VBMI_BEGIN                                                                                  \
  _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,avx512f,avx512bw,avx512vbmi\")")                      \
      _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmaybe-uninitialized\"")              \
          _Pragma("GCC diagnostic ignored \"-Wuninitialized\"")
#define VIZU_AVX512_VBMI_END VIZU_AVX512_END
#endif

#define VIZU_LANE inline __attribute__((always_inline))

namespace platform {

// True when the CPU (and the operating system) can run the AVX2 loops.
inline bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// True when the CPU (and the operating system) can run the AVX-512 loops
// (the foundation and the byte and word instructions).
inline bool CpuHasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return has;
}

// True when the CPU can also run the AVX-512 loops that permute bytes
// across a whole vector (VBMI: table look-ups of 128 bytes).
inline bool CpuHasAvx512Vbmi() {
  static const bool has = CpuHasAvx512() && __builtin_cpu_supports("avx512vbmi");
  return has;
}

// Asks for the cache line `bytes` on from `base`, which may lie past the
// end of its buffer near an image's last rows: a prefetch never faults, and
// the address is worked out on integers so that no pointer leaves its
// buffer.
VIZU_LANE void PrefetchAhead(const void* base, ptrdiff_t bytes) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(bytes);
  _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
}

struct Sse2Lanes {
  using V = __m128i;
  static constexpr int kBytes = 16;
  static constexpr int kPixels = 4;

  static VIZU_LANE V Load(const void* p) { return _mm_loadu_si128(static_cast<const V*>(p)); }
  static VIZU_LANE void Store(void* p, V v) { _mm_storeu_si128(static_cast<V*>(p), v); }
  static VIZU_LANE V Zero() { return _mm_setzero_si128(); }
  static VIZU_LANE V Splat16(uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static VIZU_LANE V Splat32(uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }
  static VIZU_LANE V Splat64(uint64_t x) { return _mm_set1_epi64x(static_cast<long long>(x)); }
  // Each 32-bit lane's low byte (the rest 0) copied to its four bytes.
  static VIZU_LANE V WordToBytes(V w) {
    w = _mm_or_si128(w, _mm_slli_epi32(w, 8));
    return _mm_or_si128(w, _mm_slli_epi32(w, 16));
  }

  // Bytes to 16-bit lanes: the low and the high half of the vector.
  // Narrow(WidenLow(v), WidenHigh(v)) is v again.
  static VIZU_LANE V WidenLow(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
  static VIZU_LANE V WidenHigh(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
  // 16-bit lanes back to bytes, each held to 0..255.
  static VIZU_LANE V Narrow(V low, V high) { return _mm_packus_epi16(low, high); }
  // a - b byte by byte, in the 16-bit lanes WidenLow and WidenHigh give.
  static VIZU_LANE V WidenDifferenceLow(V a, V b) { return _mm_sub_epi16(WidenLow(a), WidenLow(b)); }
  static VIZU_LANE V WidenDifferenceHigh(V a, V b) { return _mm_sub_epi16(WidenHigh(a), WidenHigh(b)); }

  static VIZU_LANE V And(V a, V b) { return _mm_and_si128(a, b); }
  static VIZU_LANE V AndNot(V a, V b) { return _mm_andnot_si128(a, b); }  // ~a & b
  static VIZU_LANE V Or(V a, V b) { return _mm_or_si128(a, b); }
  static VIZU_LANE V Xor(V a, V b) { return _mm_xor_si128(a, b); }

  static VIZU_LANE V AddSat8(V a, V b) { return _mm_adds_epu8(a, b); }
  static VIZU_LANE V SubSat8(V a, V b) { return _mm_subs_epu8(a, b); }
  static VIZU_LANE V Min8(V a, V b) { return _mm_min_epu8(a, b); }

  static VIZU_LANE V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static VIZU_LANE V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
  static VIZU_LANE V Min16(V a, V b) { return _mm_min_epi16(a, b); }  // signed
  static VIZU_LANE V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static VIZU_LANE V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }  // unsigned
  template <int N>
  static VIZU_LANE V ShiftRight16(V a) {
    return _mm_srli_epi16(a, N);
  }
  template <int N>
  static VIZU_LANE V ShiftLeft16(V a) {
    return _mm_slli_epi16(a, N);
  }
  // Each pixel's alpha lane copied to its four lanes.
  static VIZU_LANE V AlphaOf16(V a) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF); }
  // 255 - alpha of each pixel of `bytes`, in the four 16-bit lanes of the
  // pixels WidenLow and WidenHigh give.
  static VIZU_LANE void InverseAlpha16(V bytes, V& low, V& high) {
    low = Xor(AlphaOf16(WidenLow(bytes)), Splat16(255));
    high = Xor(AlphaOf16(WidenHigh(bytes)), Splat16(255));
  }

  static VIZU_LANE V Add32(V a, V b) { return _mm_add_epi32(a, b); }
  template <int N>
  static VIZU_LANE V ShiftRight32(V a) {
    return _mm_srli_epi32(a, N);
  }
  // True when no bit of a is set.
  static VIZU_LANE bool AllZero(V a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }

  // A square of kPixels x kPixels pixels, one row per vector, turned over
  // its diagonal: row i, pixel j becomes row j, pixel i.
  static VIZU_LANE void Transpose(V r[4]) {
    const V t0 = _mm_unpacklo_epi32(r[0], r[1]), t1 = _mm_unpackhi_epi32(r[0], r[1]);
    const V t2 = _mm_unpacklo_epi32(r[2], r[3]), t3 = _mm_unpackhi_epi32(r[2], r[3]);
    r[0] = _mm_unpacklo_epi64(t0, t2), r[1] = _mm_unpackhi_epi64(t0, t2);
    r[2] = _mm_unpacklo_epi64(t1, t3), r[3] = _mm_unpackhi_epi64(t1, t3);
  }
};

VIZU_AVX2_BEGIN

struct Avx2Lanes {
  using V = __m256i;
  static constexpr int kBytes = 32;
  static constexpr int kPixels = 8;

  static VIZU_LANE V Load(const void* p) { return _mm256_loadu_si256(static_cast<const V*>(p)); }
  static VIZU_LANE void Store(void* p, V v) { _mm256_storeu_si256(static_cast<V*>(p), v); }
  // The first n pixels (0 <= n <= kPixels) only, touching no memory past
  // them; the other lanes load as 0.
  static VIZU_LANE V LoadPart(const uint32_t* p, int n) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), PartMask(n));
  }
  static VIZU_LANE void StorePart(uint32_t* p, int n, V v) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), PartMask(n), v);
  }
  static VIZU_LANE V PartMask(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static VIZU_LANE V Zero() { return _mm256_setzero_si256(); }
  static VIZU_LANE V Splat16(uint16_t x) { return _mm256_set1_epi16(static_cast<short>(x)); }
  static VIZU_LANE V Splat32(uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static VIZU_LANE V Splat64(uint64_t x) { return _mm256_set1_epi64x(static_cast<long long>(x)); }
  static VIZU_LANE V WordToBytes(V w) {
    return _mm256_shuffle_epi8(w, _mm256_broadcastsi128_si256(_mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12,
                                                                             12, 12, 12)));
  }

  // Within each 16-byte half, as the AVX2 unpack and pack instructions
  // work; the pair still gives the bytes back in order.
  static VIZU_LANE V WidenLow(V v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
  static VIZU_LANE V WidenHigh(V v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
  static VIZU_LANE V Narrow(V low, V high) { return _mm256_packus_epi16(low, high); }
  // The bytes of a and b paired up and multiplied by 1 and -1.
  static VIZU_LANE V WidenDifferenceLow(V a, V b) {
    return _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), _mm256_set1_epi16(static_cast<short>(0xFF01)));
  }
  static VIZU_LANE V WidenDifferenceHigh(V a, V b) {
    return _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), _mm256_set1_epi16(static_cast<short>(0xFF01)));
  }

  static VIZU_LANE V And(V a, V b) { return _mm256_and_si256(a, b); }
  static VIZU_LANE V AndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
  static VIZU_LANE V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static VIZU_LANE V Xor(V a, V b) { return _mm256_xor_si256(a, b); }

  static VIZU_LANE V AddSat8(V a, V b) { return _mm256_adds_epu8(a, b); }
  static VIZU_LANE V SubSat8(V a, V b) { return _mm256_subs_epu8(a, b); }
  static VIZU_LANE V Min8(V a, V b) { return _mm256_min_epu8(a, b); }

  static VIZU_LANE V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
  static VIZU_LANE V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
  static VIZU_LANE V Min16(V a, V b) { return _mm256_min_epi16(a, b); }
  static VIZU_LANE V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static VIZU_LANE V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
  template <int N>
  static VIZU_LANE V ShiftRight16(V a) {
    return _mm256_srli_epi16(a, N);
  }
  template <int N>
  static VIZU_LANE V ShiftLeft16(V a) {
    return _mm256_slli_epi16(a, N);
  }
  static VIZU_LANE V AlphaOf16(V a) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, 0xFF), 0xFF); }
  static VIZU_LANE void InverseAlpha16(V bytes, V& low, V& high) {
    const V alphas = _mm256_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15, 3, 3, 3, 3, 7, 7, 7, 7,
                                      11, 11, 11, 11, 15, 15, 15, 15);
    const V inverse = Xor(_mm256_shuffle_epi8(bytes, alphas), _mm256_set1_epi8(-1));
    low = WidenLow(inverse);
    high = WidenHigh(inverse);
  }

  static VIZU_LANE V Add32(V a, V b) { return _mm256_add_epi32(a, b); }
  template <int N>
  static VIZU_LANE V ShiftRight32(V a) {
    return _mm256_srli_epi32(a, N);
  }
  static VIZU_LANE bool AllZero(V a) { return _mm256_testz_si256(a, a) != 0; }
  // True when every pixel's alpha is 255.
  static VIZU_LANE bool AllOpaque(V a) {
    const V alpha = Splat32(0xFF000000u);
    return _mm256_testc_si256(a, alpha) != 0;
  }

  static VIZU_LANE void Transpose(V r[8]) {
    V t[8], u[8];
    for (int i = 0; i < 8; i += 2) {
      t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
      t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
    }
    for (int i = 0; i < 8; i += 4) {
      u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
      u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
      u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
      u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    // u[i] (i < 4) holds rows 0-3 of column i in its low half and of
    // column i + 4 in its high half; u[i + 4] the same for rows 4-7.
    for (int i = 0; i < 4; ++i) {
      r[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
      r[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
    }
  }
};

VIZU_AVX2_END

VIZU_AVX512_BEGIN

struct Avx512Lanes {
  using V = __m512i;
  static constexpr int kBytes = 64;
  static constexpr int kPixels = 16;

  static VIZU_LANE V Load(const void* p) { return _mm512_loadu_si512(p); }
  static VIZU_LANE void Store(void* p, V v) { _mm512_storeu_si512(p, v); }
  // As for AVX2: the first n pixels only.
  static VIZU_LANE V LoadPart(const uint32_t* p, int n) { return _mm512_maskz_loadu_epi32(PartMask(n), p); }
  static VIZU_LANE void StorePart(uint32_t* p, int n, V v) { _mm512_mask_storeu_epi32(p, PartMask(n), v); }
  static VIZU_LANE __mmask16 PartMask(int n) { return static_cast<__mmask16>((1u << n) - 1); }
  static VIZU_LANE V Zero() { return _mm512_setzero_si512(); }
  static VIZU_LANE V Splat16(uint16_t x) { return _mm512_set1_epi16(static_cast<short>(x)); }
  static VIZU_LANE V Splat32(uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  static VIZU_LANE V Splat64(uint64_t x) { return _mm512_set1_epi64(static_cast<long long>(x)); }
  static VIZU_LANE V WordToBytes(V w) {
    return _mm512_shuffle_epi8(w, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12,
                                                                         12)));
  }

  // Within each 16-byte quarter, as for AVX2.
  static VIZU_LANE V WidenLow(V v) { return _mm512_unpacklo_epi8(v, _mm512_setzero_si512()); }
  static VIZU_LANE V WidenHigh(V v) { return _mm512_unpackhi_epi8(v, _mm512_setzero_si512()); }
  static VIZU_LANE V Narrow(V low, V high) { return _mm512_packus_epi16(low, high); }
  static VIZU_LANE V WidenDifferenceLow(V a, V b) {
    return _mm512_maddubs_epi16(_mm512_unpacklo_epi8(a, b), _mm512_set1_epi16(static_cast<short>(0xFF01)));
  }
  static VIZU_LANE V WidenDifferenceHigh(V a, V b) {
    return _mm512_maddubs_epi16(_mm512_unpackhi_epi8(a, b), _mm512_set1_epi16(static_cast<short>(0xFF01)));
  }

  static VIZU_LANE V And(V a, V b) { return _mm512_and_si512(a, b); }
  static VIZU_LANE V AndNot(V a, V b) { return _mm512_andnot_si512(a, b); }
  static VIZU_LANE V Or(V a, V b) { return _mm512_or_si512(a, b); }
  static VIZU_LANE V Xor(V a, V b) { return _mm512_xor_si512(a, b); }

  static VIZU_LANE V AddSat8(V a, V b) { return _mm512_adds_epu8(a, b); }
  static VIZU_LANE V SubSat8(V a, V b) { return _mm512_subs_epu8(a, b); }
  static VIZU_LANE V Min8(V a, V b) { return _mm512_min_epu8(a, b); }

  static VIZU_LANE V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
  static VIZU_LANE V Sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
  static VIZU_LANE V Min16(V a, V b) { return _mm512_min_epi16(a, b); }
  static VIZU_LANE V MulLow16(V a, V b) { return _mm512_mullo_epi16(a, b); }
  static VIZU_LANE V MulHigh16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
  template <int N>
  static VIZU_LANE V ShiftRight16(V a) {
    return _mm512_srli_epi16(a, N);
  }
  template <int N>
  static VIZU_LANE V ShiftLeft16(V a) {
    return _mm512_slli_epi16(a, N);
  }
  static VIZU_LANE V AlphaOf16(V a) { return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(a, 0xFF), 0xFF); }
  static VIZU_LANE void InverseAlpha16(V bytes, V& low, V& high) {
    const V alphas = _mm512_broadcast_i32x4(_mm_setr_epi8(3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15));
    const V inverse = Xor(_mm512_shuffle_epi8(bytes, alphas), _mm512_set1_epi8(-1));
    low = WidenLow(inverse);
    high = WidenHigh(inverse);
  }

  static VIZU_LANE V Add32(V a, V b) { return _mm512_add_epi32(a, b); }
  template <int N>
  static VIZU_LANE V ShiftRight32(V a) {
    return _mm512_srli_epi32(a, N);
  }
  static VIZU_LANE bool AllZero(V a) { return _mm512_test_epi64_mask(a, a) == 0; }
  static VIZU_LANE bool AllOpaque(V a) {
    const V alpha = Splat32(0xFF000000u);
    return _mm512_cmpeq_epi32_mask(And(a, alpha), alpha) == 0xFFFF;
  }

  static VIZU_LANE void Transpose(V r[16]) {
    V t[16], u[16];
    for (int i = 0; i < 16; i += 2) {
      t[i] = _mm512_unpacklo_epi32(r[i], r[i + 1]);
      t[i + 1] = _mm512_unpackhi_epi32(r[i], r[i + 1]);
    }
    for (int i = 0; i < 16; i += 4) {
      u[i] = _mm512_unpacklo_epi64(t[i], t[i + 2]);
      u[i + 1] = _mm512_unpackhi_epi64(t[i], t[i + 2]);
      u[i + 2] = _mm512_unpacklo_epi64(t[i + 1], t[i + 3]);
      u[i + 3] = _mm512_unpackhi_epi64(t[i + 1], t[i + 3]);
    }
    // Quarter q of u[4 * g + k] holds rows 4g..4g+3 of column 4q + k:
    // column 4q + k gathers quarter q of u[k], u[4 + k], u[8 + k] and
    // u[12 + k].
    for (int k = 0; k < 4; ++k) {
      const V front01 = _mm512_shuffle_i32x4(u[k], u[4 + k], _MM_SHUFFLE(1, 0, 1, 0));
      const V front23 = _mm512_shuffle_i32x4(u[k], u[4 + k], _MM_SHUFFLE(3, 2, 3, 2));
      const V back01 = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], _MM_SHUFFLE(1, 0, 1, 0));
      const V back23 = _mm512_shuffle_i32x4(u[8 + k], u[12 + k], _MM_SHUFFLE(3, 2, 3, 2));
      r[k] = _mm512_shuffle_i32x4(front01, back01, _MM_SHUFFLE(2, 0, 2, 0));
      r[4 + k] = _mm512_shuffle_i32x4(front01, back01, _MM_SHUFFLE(3, 1, 3, 1));
      r[8 + k] = _mm512_shuffle_i32x4(front23, back23, _MM_SHUFFLE(2, 0, 2, 0));
      r[12 + k] = _mm512_shuffle_i32x4(front23, back23, _MM_SHUFFLE(3, 1, 3, 1));
    }
  }
};

VIZU_AVX512_END

}  // namespace platform
