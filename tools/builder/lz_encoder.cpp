#include "builder/lz_encoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "data/archive/byte_order.h"
#include "data/archive/lz_decoder.h"

namespace builder {

namespace {

constexpr size_t kMinMatch = 4;
constexpr size_t kMaxShortLength = 31 + kMinMatch;  // without the extra length byte
constexpr size_t kMaxMatch = 8191 + kMinMatch;
// The chains link positions that share their first 6 bytes. With 4, most
// links of a long input were matches that save nothing (4 bytes from more
// than 256 back, or 5 from more than 64 KiB back, cost as much as they
// save), and the walk spent its budget on them.
constexpr size_t kHashedBytes = 6;
// Matches are looked for within the last 1 MiB (the format allows 16 MiB).
// Each link of a chain is a read somewhere in the window: in a window of a
// few MiB nearly every one missed the processor's caches, and a long input
// took eight times as long as the deflate of a general compressor; in 1 MiB,
// with its 4 MiB of links, most of them hit.
constexpr size_t kMaxWindow = size_t{1} << 20;
// Up to 2^18 chains: about 4 positions each for the largest window.
constexpr int kMaxHashBits = 18;
// After this many positions in a row without a match the search steps over
// more and more of them (one more for every 32 further misses), so bytes
// that do not compress (images, music) cost little more than a copy, and
// the search is back to every position at the next match.
constexpr size_t kMissesBeforeSkipping = 64;
constexpr int kSkipGrowthShift = 5;
// Inputs from this size on are sampled before they are compressed: three
// slices (start, middle, end), any of which must shrink below the percentage.
constexpr size_t kSampledInputBytes = size_t{1} << 20;
constexpr size_t kSampleSliceBytes = size_t{64} << 10;
constexpr size_t kWorthwhilePercent = 97;

uint8_t LeastFrequentByte(std::span<const uint8_t> input) {
  std::array<uint64_t, 256> counts{};
  for (const uint8_t byte : input) ++counts[byte];
  return static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

uint32_t HashAt(const uint8_t* bytes, int hashBits) {
  const uint64_t word = archive::LoadLittleEndian(bytes, static_cast<int>(kHashedBytes));
  return static_cast<uint32_t>((word * 0x9E3779B97F4A7C15u) >> (64 - hashBits));
}

int DistanceBytes(size_t distance) {
  const size_t value = distance - 1;
  return value < 0x100 ? 1 : value < 0x10000 ? 2 : 3;
}

// Bytes a match costs in the stream: escape, code, maybe the length byte, distance.
size_t MatchCost(size_t length, size_t distance) {
  return 2 + (length > kMaxShortLength ? 1 : 0) + static_cast<size_t>(DistanceBytes(distance));
}

class LzWriter {
 public:
  // Room for the input's size is reserved at once: a stream worth keeping is
  // smaller, and pages reserved but never written cost no memory.
  LzWriter(uint8_t escape, size_t inputSize) : escape_(escape) {
    out_.reserve(archive::kLzHeaderSize + inputSize);
    out_.resize(archive::kLzHeaderSize);
  }

  // The bytes of [from, to) as literals; each escape byte among them is
  // doubled. Runs without an escape are copied whole.
  void Literals(const uint8_t* from, const uint8_t* to) {
    while (from < to) {
      const void* found = std::memchr(from, escape_, static_cast<size_t>(to - from));
      const uint8_t* stop = found ? static_cast<const uint8_t*>(found) + 1 : to;
      out_.insert(out_.end(), from, stop);
      if (found) out_.push_back(escape_);
      from = stop;
    }
  }

  void Match(size_t length, size_t distance) {
    const size_t lengthValue = length - kMinMatch;
    const int distanceBytes = DistanceBytes(distance);
    unsigned code = static_cast<unsigned>((lengthValue & 31) << 3) | static_cast<unsigned>(distanceBytes - 1);
    if (length > kMaxShortLength) code |= 4;
    // The decoder reads codes above the escape as one less, so codes from
    // the escape up are stored one higher.
    if (code >= escape_) ++code;
    out_.push_back(escape_);
    out_.push_back(static_cast<uint8_t>(code));
    if (length > kMaxShortLength) out_.push_back(static_cast<uint8_t>(lengthValue >> 5));
    archive::AppendLittleEndian(out_, distance - 1, distanceBytes);
  }

  std::vector<uint8_t> Finish(size_t decodedSize) {
    archive::StoreLittleEndian(out_.data(), decodedSize, 4);
    archive::StoreLittleEndian(out_.data() + 4, out_.size(), 4);
    out_[8] = escape_;
    return std::move(out_);
  }

 private:
  uint8_t escape_;
  std::vector<uint8_t> out_;
};

}  // namespace

std::vector<uint8_t> EncodeArchiveLz(std::span<const uint8_t> input, const LzEncoderOptions& options) {
  if (input.size() > 0xFFFFFFFFu / 2) throw std::length_error("input too long for an LZ stream");
  LzWriter writer(LeastFrequentByte(input), input.size());
  const size_t size = input.size();
  const uint8_t* bytes = input.data();
  // Small inputs get small tables: the builder packs many small files.
  const int hashBits = std::clamp(static_cast<int>(std::bit_width(size)) - 2, 8, kMaxHashBits);
  const size_t window = std::bit_ceil(std::clamp(size, size_t{1}, kMaxWindow));
  // Positions fit 32 bits: inputs are below 2 GiB.
  std::vector<int32_t> head(size_t{1} << hashBits, -1);
  std::vector<int32_t> previous(window, -1);  // chain links, by position modulo the window
  const auto insert = [&](size_t at) {
    if (at + kHashedBytes > size) return;
    const uint32_t hash = HashAt(bytes + at, hashBits);
    previous[at & (window - 1)] = head[hash];
    head[hash] = static_cast<int32_t>(at);
  };
  size_t at = 0;
  size_t literalsFrom = 0;  // the literals not yet written start here
  size_t misses = 0;
  size_t toldAt = 0;
  while (at < size) {
    if (options.progress && at - toldAt >= kLzProgressStep) {
      toldAt = at - at % kLzProgressStep;
      options.progress(toldAt);
    }
    size_t bestLength = 0;
    size_t bestDistance = 0;
    if (at + kHashedBytes <= size) {
      const size_t limit = std::min(kMaxMatch, size - at);
      int64_t candidate = head[HashAt(bytes + at, hashBits)];
      for (int tries = 0; candidate >= 0 && tries < options.chainDepth; ++tries) {
        const size_t distance = at - static_cast<size_t>(candidate);
        if (distance >= window) break;  // its link has been overwritten
        // A candidate can only do better where it agrees at the best length.
        if (bytes[candidate + bestLength] == bytes[at + bestLength]) {
          size_t length = 0;
          while (length < limit && bytes[candidate + length] == bytes[at + length]) ++length;
          if (length > bestLength) {
            bestLength = length;
            bestDistance = distance;
            if (length == limit) break;
          }
        }
        candidate = previous[static_cast<size_t>(candidate) & (window - 1)];
      }
    }
    if (bestLength >= kMinMatch && MatchCost(bestLength, bestDistance) < bestLength) {
      writer.Literals(bytes + literalsFrom, bytes + at);
      writer.Match(bestLength, bestDistance);
      for (size_t i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
      literalsFrom = at;
      misses = 0;
    } else {
      insert(at);
      ++misses;
      const size_t step =
          misses < kMissesBeforeSkipping ? 1 : 1 + ((misses - kMissesBeforeSkipping) >> kSkipGrowthShift);
      at = std::min(size, at + step);
    }
  }
  writer.Literals(bytes + literalsFrom, bytes + size);
  return writer.Finish(size);
}

bool LzWorthTrying(std::span<const uint8_t> input) {
  if (input.size() < kSampledInputBytes) return true;
  const size_t slice = kSampleSliceBytes;
  for (const size_t start : {size_t{0}, (input.size() - slice) / 2, input.size() - slice}) {
    const std::span<const uint8_t> sample = input.subspan(start, slice);
    if (EncodeArchiveLz(sample).size() * 100 < sample.size() * kWorthwhilePercent) return true;
  }
  return false;
}

}  // namespace builder
