#include "platform/ogg/ogg_checksum.h"

#include <immintrin.h>

#include <array>
#include <vector>

namespace platform {
namespace {

constexpr uint32_t kPolynomial = 0x04c11db7;

constexpr std::array<uint32_t, 256> MakeByteTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ kPolynomial : r << 1;
    table[i] = r;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kByteTable = MakeByteTable();

// kSliceTables[k][b]: the checksum of byte b followed by k zero bytes, so
// that eight bytes are taken in one step of eight lookups.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeSliceTables() {
  std::array<std::array<uint32_t, 256>, 8> tables{};
  tables[0] = kByteTable;
  for (size_t k = 1; k < tables.size(); ++k)
    for (size_t b = 0; b < 256; ++b) tables[k][b] = (tables[k - 1][b] << 8) ^ kByteTable[tables[k - 1][b] >> 24];
  return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kSliceTables = MakeSliceTables();

// a times b, as polynomials modulo the checksum's polynomial.
constexpr uint32_t MultiplyMod(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  for (int bit = 31; bit >= 0; --bit) {
    r = (r << 1) ^ (kPolynomial & (0u - (r >> 31)));
    r ^= a & (0u - ((b >> bit) & 1u));
  }
  return r;
}

// x to the power 8 * 2^k, for each k: what shifting a checksum on by 2^k bytes multiplies it by.
constexpr std::array<uint32_t, 48> MakeByteShifts() {
  std::array<uint32_t, 48> shifts{};
  shifts[0] = 0x100;  // x^8
  for (size_t k = 1; k < shifts.size(); ++k) shifts[k] = MultiplyMod(shifts[k - 1], shifts[k - 1]);
  return shifts;
}
constexpr std::array<uint32_t, 48> kByteShifts = MakeByteShifts();

// x to the power 8n for every n up to a page's length and a little more:
// the shift of a checksum over a page is then one multiplication.
constexpr int64_t kTabledShifts = 65536 + 512;
const std::vector<uint32_t>& TabledShifts() {
  static const std::vector<uint32_t> shifts = [] {
    std::vector<uint32_t> table(static_cast<size_t>(kTabledShifts));
    table[0] = 1;
    for (size_t n = 1; n < table.size(); ++n) table[n] = MultiplyMod(table[n - 1], kByteShifts[0]);
    return table;
  }();
  return shifts;
}

// What the four bits shifted out of the top of a product stand for: h x^32,
// reduced.
constexpr std::array<uint32_t, 16> MakeNibbleCarries() {
  std::array<uint32_t, 16> carries{};
  for (uint32_t h = 0; h < 16; ++h) carries[h] = MultiplyMod(h << 28, 0x10);
  return carries;
}
constexpr std::array<uint32_t, 16> kNibbleCarries = MakeNibbleCarries();

// MultiplyMod four bits of `a` a step: the work of a check of a capture.
uint32_t MultiplyModByNibbles(uint32_t a, uint32_t b) {
  const auto timesX = [](uint32_t v) { return (v << 1) ^ (kPolynomial & (0u - (v >> 31))); };
  uint32_t multiples[16];
  multiples[0] = 0;
  multiples[1] = b;
  multiples[2] = timesX(b);
  multiples[4] = timesX(multiples[2]);
  multiples[8] = timesX(multiples[4]);
  for (int high : {2, 4, 8})
    for (int low = 1; low < high; ++low) multiples[high + low] = multiples[high] ^ multiples[low];
  uint32_t r = 0;
  for (int shift = 28; shift >= 0; shift -= 4) r = (r << 4) ^ kNibbleCarries[r >> 28] ^ multiples[(a >> shift) & 15];
  return r;
}

// kHighReductions[k][v]: v x^(32 + 8k), reduced: the high half of a product
// of two checksums, folded back a byte at a time.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeHighReductions() {
  std::array<std::array<uint32_t, 256>, 4> tables{};
  uint32_t x32 = MultiplyMod(0x80000000u, 2);  // x^31 times x
  for (size_t k = 0; k < tables.size(); ++k) {
    for (uint32_t v = 0; v < 256; ++v) tables[k][v] = MultiplyMod(v, x32);
    x32 = MultiplyMod(x32, 0x100);
  }
  return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 4> kHighReductions = MakeHighReductions();

// The same with the processor's carry-less multiply, where it has one.
__attribute__((target("pclmul"))) uint32_t MultiplyModCarryLess(uint32_t a, uint32_t b) {
  const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi32_si128(static_cast<int>(a)),
                                               _mm_cvtsi32_si128(static_cast<int>(b)), 0);
  const auto whole = static_cast<uint64_t>(_mm_cvtsi128_si64(product));
  const auto high = static_cast<uint32_t>(whole >> 32);
  return static_cast<uint32_t>(whole) ^ kHighReductions[0][high & 0xff] ^ kHighReductions[1][(high >> 8) & 0xff] ^
         kHighReductions[2][(high >> 16) & 0xff] ^ kHighReductions[3][high >> 24];
}

// Asked once, at the first use, when the processor's features are surely read.
bool HasCarryLessMultiply() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") != 0;
  }();
  return has;
}

uint32_t MultiplyModFast(uint32_t a, uint32_t b) {
  return HasCarryLessMultiply() ? MultiplyModCarryLess(a, b) : MultiplyModByNibbles(a, b);
}

// `checksum` as it stands after `bytes` more zero bytes.
uint32_t ShiftOn(uint32_t checksum, int64_t bytes) {
  if (bytes >= 0 && bytes < kTabledShifts)
    return MultiplyModFast(checksum, TabledShifts()[static_cast<size_t>(bytes)]);
  for (size_t k = 0; bytes > 0 && k < kByteShifts.size(); ++k, bytes >>= 1)
    if (bytes & 1) checksum = MultiplyMod(checksum, kByteShifts[k]);
  return checksum;
}

// Where the page's checksum field lies in its header.
constexpr int64_t kFieldAt = 22;

}  // namespace

uint32_t OggChecksumProduct(uint32_t a, uint32_t b, bool carryLess) {
  return carryLess && HasCarryLessMultiply() ? MultiplyModCarryLess(a, b) : MultiplyModByNibbles(a, b);
}

uint32_t OggChecksumOn(uint32_t prefix, const uint8_t* bytes, size_t size) {
  const auto& t = kSliceTables;
  for (; size >= 8; size -= 8, bytes += 8) {
    const uint32_t high = prefix ^ (uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
                                    uint32_t{bytes[3]});
    prefix = t[7][high >> 24] ^ t[6][(high >> 16) & 0xff] ^ t[5][(high >> 8) & 0xff] ^ t[4][high & 0xff] ^
             t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
  }
  for (size_t i = 0; i < size; ++i) prefix = (prefix << 8) ^ kByteTable[(prefix >> 24) ^ bytes[i]];
  return prefix;
}

uint32_t OggChecksumBetween(uint32_t before, uint32_t through, int64_t length) {
  return through ^ ShiftOn(before, length);
}

uint32_t OggPageChecksum(uint32_t asRead, const uint8_t field[4], int64_t length) {
  return asRead ^ ShiftOn(OggChecksumOn(0, field, 4), length - kFieldAt - 4);
}

uint32_t OggPageChecksumBetween(uint32_t before, uint32_t through, const uint8_t field[4], int64_t length) {
  // through ^ before * x^(8 length) ^ field * x^(8 (length - 26)), with the
  // two shifts joined into one: before * x^208 is a fixed linear map of
  // `before`'s four bytes, tabled.
  static const std::array<std::array<uint32_t, 256>, 4> kShift26 = [] {
    std::array<std::array<uint32_t, 256>, 4> table{};
    uint32_t x208 = 1;
    for (int i = 0; i < kFieldAt + 4; ++i) x208 = MultiplyMod(x208, kByteShifts[0]);
    for (int byte = 0; byte < 4; ++byte)
      for (uint32_t v = 0; v < 256; ++v) table[byte][v] = MultiplyMod(v << (8 * byte), x208);
    return table;
  }();
  const uint32_t shifted = kShift26[0][before & 0xff] ^ kShift26[1][(before >> 8) & 0xff] ^
                           kShift26[2][(before >> 16) & 0xff] ^ kShift26[3][before >> 24];
  return through ^ ShiftOn(shifted ^ OggChecksumOn(0, field, 4), length - kFieldAt - 4);
}

}  // namespace platform
