#pragma once
// Writes the LZ streams that the archive reader decodes (data/archive/
// lz_decoder.h holds the format). Matches are found through hash chains of
// 6-byte prefixes; the escape byte is the least frequent byte of the input,
// so few literals need escaping.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "builder/byte_counts.h"

namespace builder {

struct LzEncoderOptions {
  int chainDepth = 16;  // candidates tried per position; more is slower and smaller
  // After 64 positions in a row without a match the search steps over more
  // and more of them: one more for every 2^missSkipShift further misses.
  int missSkipShift = 5;
};

// The longest input a stream can hold: its positions are kept in 31 bits.
inline constexpr uint64_t kLongestLzInput = 0x7FFFFFFF;

// The byte that codes escape: the least frequent one of the input.
uint8_t LzEscapeByte(const ByteCounts& counts);

// Codes an input of a size known in advance as its bytes come, a piece at a
// time, holding the match window (at most 1 MiB), its chains and a few MiB
// of buffers whatever the input's size. It gives the codes that follow the
// stream's header (ArchiveLzHeader) to `codes` in pieces, in order; the
// pieces are its own buffer, which `codes` may change. The codes depend
// only on the input, its size and the escape byte, not on how the input was
// cut into pieces.
class ArchiveLzEncoder {
 public:
  using CodesSink = std::function<void(std::span<uint8_t> codes)>;

  // Throws std::length_error for an input longer than kLongestLzInput.
  ArchiveLzEncoder(uint64_t inputSize, uint8_t escape, CodesSink codes, const LzEncoderOptions& options = {});

  // The next bytes of the input; all of them make `inputSize`.
  void Feed(std::span<const uint8_t> input);
  // Codes the rest once the whole input was fed, and hands out every code.
  void Finish();
  // The bytes of codes made so far, handed out or not.
  uint64_t CodedBytes() const { return handedOut_ + out_.size(); }

 private:
  void Encode();
  void Literals(size_t from, size_t to);
  void Match(size_t length, size_t distance);
  void Insert(size_t at);
  // Drops the buffered input that no match can reach any more.
  void Compact();
  void HandOut();
  const uint8_t* Bytes(size_t at) const { return buffer_.data() + (at - base_); }

  const size_t size_;
  const uint8_t escape_;
  CodesSink codes_;
  const LzEncoderOptions options_;
  const int hashBits_;
  const size_t window_;
  std::vector<int32_t> head_;
  std::vector<int32_t> previous_;  // chain links, by position modulo the window
  std::vector<uint8_t> buffer_;    // input from position base_ on
  size_t base_ = 0;
  size_t filled_ = 0;
  size_t at_ = 0;
  size_t literalsFrom_ = 0;  // the literals not yet written start here
  size_t misses_ = 0;
  std::vector<uint8_t> out_;
  uint64_t handedOut_ = 0;
};

inline constexpr int kLzHeaderBytes = 9;
// The stream's header: decoded size, stream size (header included), escape byte.
std::array<uint8_t, kLzHeaderBytes> ArchiveLzHeader(uint64_t inputSize, uint64_t streamSize, uint8_t escape);

// The whole stream of an input held in memory; inputs must not be longer
// than kLongestLzInput.
std::vector<uint8_t> EncodeArchiveLz(std::span<const uint8_t> input, const LzEncoderOptions& options = {});

// Whether an input is worth compressing: false when slices of a large input
// (1 MiB or more) do not shrink, bytes like images and music, which are then
// stored as they are without the cost of compressing them whole. `read`
// fills a slice from an offset of the input (false when it cannot: nullopt).
using LzSliceReader = std::function<bool(uint64_t offset, std::span<uint8_t> slice)>;
std::optional<bool> LzWorthTrying(uint64_t inputSize, const LzSliceReader& read);
bool LzWorthTrying(std::span<const uint8_t> input);

}  // namespace builder
