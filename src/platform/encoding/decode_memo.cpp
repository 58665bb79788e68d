#include "platform/encoding/decode_memo.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>

#include "platform/encoding/unicode.h"

namespace platform::encoding_detail {
namespace {

constexpr uint8_t kFirstHighByte = 0x80;
constexpr size_t kPairCount = 128 * 256;
// A byte decodes to at most one character of three bytes (U+FFFD among
// them), a pair to one of at most four.
constexpr size_t kMostUtf8PerByte = 3;

// A text is decoded from a copy of it followed by this many bytes of any
// value: the blocks it is read in may run past its end.
constexpr size_t kBlockBytes = 64;
// Runs of ASCII are copied this many bytes at a time.
constexpr size_t kCopyBytes = 16;

// One bit per byte of the block at `at`, set where the byte is 0x80 or above.
uint64_t HighBytesOf(const uint8_t* at) {
  uint64_t high = 0;
  for (size_t offset = 0; offset < kBlockBytes; offset += kCopyBytes) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
    high |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(bytes))) << offset;
  }
  return high;
}

// Copies `count` bytes from `from` to `to`, sixteen at a time: up to fifteen
// bytes past the end of both are read and written too (the caller has room
// for them; what is written there is overwritten next or left unused).
void CopyLoosely(const uint8_t* from, size_t count, char* to) {
  for (;;) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    if (count <= kCopyBytes) return;
    from += kCopyBytes;
    to += kCopyBytes;
    count -= kCopyBytes;
  }
}

}  // namespace

DecodeMemo::DecodeMemo(std::function<std::string(std::string_view)> convert)
    : convert_(std::move(convert)), pairs_(std::make_unique<Piece[]>(kPairCount)) {}

bool DecodeMemo::Keep(Piece& piece, const std::string& utf8, uint8_t consumed) {
  const Utf8Step step = DecodeUtf8At(utf8, 0);
  if (utf8.empty() || step.length != utf8.size() || utf8.size() > sizeof piece.utf8) {
    usable_ = false;
    return false;
  }
  std::memcpy(piece.utf8, utf8.data(), utf8.size());
  piece.size = static_cast<uint8_t>(utf8.size());
  piece.consumed = consumed;
  return true;
}

const DecodeMemo::Piece& DecodeMemo::LearnSingle(uint8_t byte) {
  Piece& piece = singles_[byte - kFirstHighByte];
  const char text[] = {static_cast<char>(byte)};
  Keep(piece, convert_(std::string_view(text, 1)), 1);
  return piece;
}

const DecodeMemo::Piece& DecodeMemo::LearnPair(uint8_t lead, uint8_t trail) {
  Piece& piece = pairs_[static_cast<size_t>(lead - kFirstHighByte) * 256 + trail];
  const char text[] = {static_cast<char>(lead), static_cast<char>(trail)};
  const std::string both = convert_(std::string_view(text, 2));
  const Piece& leadAlone = Single(lead);
  std::string apart(leadAlone.utf8, leadAlone.size);
  if (trail < kFirstHighByte) {
    apart += static_cast<char>(trail);
  } else {
    const Piece& trailAlone = Single(trail);
    apart.append(trailAlone.utf8, trailAlone.size);
  }
  // The pair is one character exactly when the converter reads it otherwise
  // than the two bytes one after the other.
  if (both == apart)
    piece = leadAlone;
  else
    Keep(piece, both, 2);
  return piece;
}

char* DecodeMemo::DecodeCopy(const uint8_t* const text, const size_t size, char* written) {
  const Piece* const pairs = pairs_.get();  // kept at hand: the writes could alias the member
  const size_t last = size - 1;
  size_t done = 0;  // bytes of the text decoded
  // The text is read a block at a time, and its pieces are found from the
  // bits of the block's bytes from 0x80 up. Whether the text turns from
  // ASCII to other characters and back is then no branch of its own: texts
  // that mix scripts word by word would otherwise mislead the processor's
  // guesses at every turn. A piece that starts at the last byte has no
  // trail; it is decoded after the walk.
  for (size_t block = 0; block < size; block += kBlockBytes) {
    uint64_t high = HighBytesOf(text + block);
    if (last - block < kBlockBytes) high &= (uint64_t{1} << (last - block)) - 1;
    // The last piece of the block before may have taken this block's first
    // byte as its trail.
    if (done > block) high &= ~uint64_t{1};
    while (high != 0) {
      const int bit = std::countr_zero(high);
      const size_t at = block + static_cast<size_t>(bit);
      CopyLoosely(text + done, at - done, written);  // the ASCII before the piece
      written += at - done;
      uint16_t leadAndTrail = 0;
      std::memcpy(&leadAndTrail, text + at, sizeof leadAndTrail);
      // Little-endian: the lead byte is the low one. The pair's place is
      // (lead - 0x80) * 256 + trail.
      const Piece* piece = &pairs[std::rotl(leadAndTrail, 8) & (kPairCount - 1)];
      if (piece->consumed != 2) [[unlikely]] {
        if (piece->consumed == 0) piece = &LearnPair(text[at], text[at + 1]);
        if (piece->consumed == 0) return nullptr;  // not learnt: the memo cannot be used
      }
      std::memcpy(written, piece->utf8, sizeof piece->utf8);
      written += piece->size;
      // A branch, not a sum: the next piece is then looked for before the
      // memo answers for this one.
      if (piece->consumed == 2) [[likely]] {
        done = at + 2;
        // The lead byte's bit and the trail byte's (which, past the block,
        // the next block leaves out by `done`).
        high &= ~(uint64_t{3} << bit);
      } else {
        done = at + 1;
        high &= high - 1;
      }
    }
  }
  if (done <= last && text[last] >= kFirstHighByte) {
    CopyLoosely(text + done, last - done, written);
    written += last - done;
    const Piece& piece = Single(text[last]);
    if (piece.consumed == 0) return nullptr;
    std::memcpy(written, piece.utf8, sizeof piece.utf8);
    written += piece.size;
    done = size;
  }
  CopyLoosely(text + done, size - done, written);  // the ASCII after the last piece
  return written + (size - done);
}

void DecodeMemo::AppendDecoded(std::string_view bytes, std::string& out) {
  const size_t size = bytes.size();
  if (size == 0) return;
  if (usable_) {
    // The copy of the text and a block of room after it, then room for the
    // longest result and a loose copy past it.
    const size_t room = size + kBlockBytes + size * kMostUtf8PerByte + kCopyBytes;
    if (scratch_.size() < room) scratch_.resize(room);
    auto* const text = reinterpret_cast<uint8_t*>(scratch_.data());
    char* const decoded = scratch_.data() + size + kBlockBytes;
    std::memcpy(text, bytes.data(), size);
    const char* const end = DecodeCopy(text, size, decoded);
    if (end && usable_) {
      out.append(decoded, static_cast<size_t>(end - decoded));
      return;
    }
  }
  out += convert_(bytes);
}

bool DecodeMemo::DecodeInPlace(std::string& text) {
  // First walk: the decoded length, and how far the decoded text ever runs
  // ahead of the bytes it came from. The bytes are then moved up by that
  // lead, so the second walk, writing from the front, never overwrites a
  // byte it has not read yet.
  const size_t length = text.size();
  const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
  size_t at = 0;
  size_t decoded = 0;
  size_t lead = 0;
  bool anyPiece = false;
  while (at < length) {
    if (bytes[at] < kFirstHighByte) {
      ++at, ++decoded;
      continue;
    }
    const Piece& piece = at + 1 < length ? Pair(bytes[at], bytes[at + 1]) : Single(bytes[at]);
    if (!usable_ || piece.consumed == 0) return false;
    anyPiece = true;
    at += piece.consumed;
    decoded += piece.size;
    if (decoded > at) lead = std::max(lead, decoded - at);
  }
  if (!anyPiece) return true;  // nothing but ASCII

  text.resize(length + lead);
  char* const buffer = text.data();
  std::memmove(buffer + lead, buffer, length);
  const auto* read = reinterpret_cast<const uint8_t*>(buffer + lead);
  const uint8_t* const end = read + length;
  char* written = buffer;
  while (read < end) {
    const uint8_t* ascii = read;
    while (ascii < end && *ascii < kFirstHighByte) ++ascii;
    if (ascii != read) {
      std::memmove(written, read, static_cast<size_t>(ascii - read));
      written += ascii - read;
      read = ascii;
      if (read == end) break;
    }
    // Every piece was learnt in the first walk.
    const Piece& piece = read + 1 < end ? Pair(read[0], read[1]) : Single(read[0]);
    std::memcpy(written, piece.utf8, piece.size);
    written += piece.size;
    read += piece.consumed;
  }
  text.resize(decoded);
  return true;
}

}  // namespace platform::encoding_detail
