#include "builder/lz_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "data/archive/byte_order.h"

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
// A position is coded once the bytes its longest match and the chains it
// links can read are there.
constexpr size_t kLookahead = kMaxMatch + kHashedBytes;
// Matches are looked for within the last 1 MiB (the format allows 16 MiB).
// Each link of a chain is a read somewhere in the window: in a window of a
// few MiB nearly every one missed the processor's caches, and a long input
// took eight times as long as the deflate of a general compressor; in 1 MiB,
// with its 4 MiB of links, most of them hit.
constexpr size_t kMaxWindow = size_t{1} << 20;
// Up to 2^18 chains: about 4 positions each for the largest window.
constexpr int kMaxHashBits = 18;
// After this many positions in a row without a match the search steps over
// more and more of them, so bytes that do not compress (images, music) cost
// little more than a copy, and the search is back to every position at the
// next match.
constexpr size_t kMissesBeforeSkipping = 64;
// Codes are handed out in pieces of about this size.
constexpr size_t kHandOutBytes = size_t{256} << 10;
// Inputs from this size on are sampled before they are compressed: three
// slices (start, middle, end), any of which must shrink below the percentage.
constexpr size_t kSampledInputBytes = size_t{1} << 20;
constexpr size_t kSampleSliceBytes = size_t{64} << 10;
constexpr size_t kWorthwhilePercent = 97;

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

size_t CheckedInputSize(uint64_t size) {
  if (size > kLongestLzInput) throw std::length_error("input too long for an LZ stream");
  return static_cast<size_t>(size);
}

}  // namespace

uint8_t LzEscapeByte(const ByteCounts& counts) {
  return static_cast<uint8_t>(std::min_element(counts.begin(), counts.end()) - counts.begin());
}

std::array<uint8_t, kLzHeaderBytes> ArchiveLzHeader(uint64_t inputSize, uint64_t streamSize, uint8_t escape) {
  std::array<uint8_t, kLzHeaderBytes> header{};
  archive::StoreLittleEndian(header.data(), inputSize, 4);
  archive::StoreLittleEndian(header.data() + 4, streamSize, 4);
  header[8] = escape;
  return header;
}

// Small inputs get small tables: the builder packs many small files.
ArchiveLzEncoder::ArchiveLzEncoder(uint64_t inputSize, uint8_t escape, CodesSink codes,
                                   const LzEncoderOptions& options)
    : size_(CheckedInputSize(inputSize)),
      escape_(escape),
      codes_(std::move(codes)),
      options_(options),
      hashBits_(std::clamp(static_cast<int>(std::bit_width(size_)) - 2, 8, kMaxHashBits)),
      window_(std::bit_ceil(std::clamp(size_, size_t{1}, kMaxWindow))),
      head_(size_t{1} << hashBits_, -1),
      previous_(window_, -1),
      // The window behind the position, its lookahead, and room for as much
      // again of new input, so that each move of the kept bytes is worth it.
      buffer_(std::min(size_, window_ * 2 + kLookahead)) {
  out_.reserve(kHandOutBytes + kLookahead);
}

void ArchiveLzEncoder::Feed(std::span<const uint8_t> input) {
  if (input.size() > size_ - (base_ + filled_)) throw std::invalid_argument("more input than its size");
  while (!input.empty()) {
    if (filled_ == buffer_.size()) Compact();
    const size_t count = std::min(input.size(), buffer_.size() - filled_);
    std::memcpy(buffer_.data() + filled_, input.data(), count);
    filled_ += count;
    input = input.subspan(count);
    Encode();
  }
  HandOut();
}

void ArchiveLzEncoder::Finish() {
  if (base_ + filled_ != size_) throw std::invalid_argument("fewer input bytes than its size");
  Encode();
  Literals(literalsFrom_, size_);
  literalsFrom_ = size_;
  HandOut();
}

void ArchiveLzEncoder::Encode() {
  const size_t end = base_ + filled_;
  const bool whole = end == size_;
  while (at_ < size_ && (whole || end >= at_ + kLookahead)) {
    const uint8_t* here = Bytes(at_);
    size_t bestLength = 0;
    size_t bestDistance = 0;
    if (at_ + kHashedBytes <= size_) {
      const size_t limit = std::min(kMaxMatch, size_ - at_);
      int64_t candidate = head_[HashAt(here, hashBits_)];
      for (int tries = 0; candidate >= 0 && tries < options_.chainDepth; ++tries) {
        const size_t distance = at_ - static_cast<size_t>(candidate);
        if (distance >= window_) break;  // its link has been overwritten
        const uint8_t* there = Bytes(static_cast<size_t>(candidate));
        // A candidate can only do better where it agrees at the best length.
        if (there[bestLength] == here[bestLength]) {
          size_t length = 0;
          while (length < limit && there[length] == here[length]) ++length;
          if (length > bestLength) {
            bestLength = length;
            bestDistance = distance;
            if (length == limit) break;
          }
        }
        candidate = previous_[static_cast<size_t>(candidate) & (window_ - 1)];
      }
    }
    if (bestLength >= kMinMatch && MatchCost(bestLength, bestDistance) < bestLength) {
      Literals(literalsFrom_, at_);
      Match(bestLength, bestDistance);
      for (size_t i = 0; i < bestLength; ++i) Insert(at_ + i);
      at_ += bestLength;
      literalsFrom_ = at_;
      misses_ = 0;
    } else {
      Insert(at_);
      ++misses_;
      const size_t step =
          misses_ < kMissesBeforeSkipping ? 1 : 1 + ((misses_ - kMissesBeforeSkipping) >> options_.missSkipShift);
      at_ = std::min(size_, at_ + step);
    }
    if (out_.size() >= kHandOutBytes) HandOut();
  }
  // Waiting for input: the literals up to it are written, so that only the
  // window need be kept of what came before.
  const size_t written = std::min(at_, end);
  if (literalsFrom_ < written) {
    Literals(literalsFrom_, written);
    literalsFrom_ = written;
  }
}

// The bytes of [from, to) as literals; each escape byte among them is
// doubled. Runs without an escape are copied whole.
void ArchiveLzEncoder::Literals(size_t from, size_t to) {
  const uint8_t* at = Bytes(from);
  const uint8_t* const stop = Bytes(to);
  while (at < stop) {
    const void* found = std::memchr(at, escape_, static_cast<size_t>(stop - at));
    const uint8_t* next = found ? static_cast<const uint8_t*>(found) + 1 : stop;
    out_.insert(out_.end(), at, next);
    if (found) out_.push_back(escape_);
    at = next;
    if (out_.size() >= kHandOutBytes) HandOut();
  }
}

void ArchiveLzEncoder::Match(size_t length, size_t distance) {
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

void ArchiveLzEncoder::Insert(size_t at) {
  if (at + kHashedBytes > size_) return;
  const uint32_t hash = HashAt(Bytes(at), hashBits_);
  previous_[at & (window_ - 1)] = head_[hash];
  head_[hash] = static_cast<int32_t>(at);
}

void ArchiveLzEncoder::Compact() {
  // A candidate lies less than the window behind the position.
  const size_t reach = at_ >= window_ ? at_ - window_ : 0;
  const size_t keep = std::max(base_, std::min(literalsFrom_, reach));
  const size_t dropped = keep - base_;
  std::memmove(buffer_.data(), buffer_.data() + dropped, filled_ - dropped);
  filled_ -= dropped;
  base_ = keep;
  if (filled_ == buffer_.size()) throw std::logic_error("the LZ window left no room for input");
}

void ArchiveLzEncoder::HandOut() {
  if (out_.empty()) return;
  codes_(out_);
  handedOut_ += out_.size();
  out_.clear();
}

std::vector<uint8_t> EncodeArchiveLz(std::span<const uint8_t> input, const LzEncoderOptions& options) {
  ByteCounts counts{};
  CountBytes(counts, input);
  const uint8_t escape = LzEscapeByte(counts);
  std::vector<uint8_t> stream(kLzHeaderBytes);
  // A stream worth keeping is smaller than its input, and pages reserved but
  // never written cost no memory.
  stream.reserve(kLzHeaderBytes + input.size());
  ArchiveLzEncoder encoder(
      input.size(), escape,
      [&stream](std::span<uint8_t> codes) { stream.insert(stream.end(), codes.begin(), codes.end()); }, options);
  encoder.Feed(input);
  encoder.Finish();
  const auto header = ArchiveLzHeader(input.size(), stream.size(), escape);
  std::copy(header.begin(), header.end(), stream.begin());
  return stream;
}

std::optional<bool> LzWorthTrying(uint64_t inputSize, const LzSliceReader& read) {
  if (inputSize < kSampledInputBytes) return true;
  std::vector<uint8_t> slice(kSampleSliceBytes);
  for (const uint64_t start : {uint64_t{0}, (inputSize - slice.size()) / 2, inputSize - slice.size()}) {
    if (!read(start, slice)) return std::nullopt;
    if (EncodeArchiveLz(slice).size() * 100 < slice.size() * kWorthwhilePercent) return true;
  }
  return false;
}

bool LzWorthTrying(std::span<const uint8_t> input) {
  return *LzWorthTrying(input.size(), [input](uint64_t offset, std::span<uint8_t> slice) {
    std::memcpy(slice.data(), input.data() + offset, slice.size());
    return true;
  });
}

}  // namespace builder
