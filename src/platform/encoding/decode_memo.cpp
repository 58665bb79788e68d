#include "platform/encoding/decode_memo.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/encoding/unicode.h"

namespace platform::encoding_detail {
namespace {

static_assert(std::endian::native == std::endian::little, "the ASCII scan reads bytes eight at a time");

constexpr uint8_t kFirstHighByte = 0x80;
constexpr size_t kPairCount = 128 * 256;
// A byte decodes to at most one character of three bytes (U+FFFD among
// them), a pair to one of at most four.
constexpr size_t kMostUtf8PerByte = 3;

constexpr size_t kWordBytes = sizeof(uint64_t);

// Copies the run of ASCII bytes at `at` to `written`, moving both past it.
// Whole words of eight bytes are copied, so up to seven bytes after the run
// are written too: the caller's buffer has room for them, and they are
// overwritten next.
void CopyAsciiRun(const uint8_t*& at, const uint8_t* end, char*& written) {
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  while (end - at >= static_cast<ptrdiff_t>(kWordBytes)) {
    uint64_t word = 0;
    std::memcpy(&word, at, kWordBytes);
    std::memcpy(written, &word, kWordBytes);
    // Little-endian: the lowest set high bit is the first byte not ASCII.
    if (const uint64_t high = word & kHighBits) {
      const int ascii = std::countr_zero(high) / 8;
      at += ascii;
      written += ascii;
      return;
    }
    at += kWordBytes;
    written += kWordBytes;
  }
  while (at < end && *at < kFirstHighByte) *written++ = static_cast<char>(*at++);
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

void DecodeMemo::AppendDecoded(std::string_view bytes, std::string& out) {
  // Room for the longest result, and for a whole word or character written
  // past it.
  const size_t room = bytes.size() * kMostUtf8PerByte + kWordBytes;
  if (scratch_.size() < room) scratch_.resize(room);
  char* written = scratch_.data();
  const auto* at = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* const end = at + bytes.size();
  while (usable_) {
    CopyAsciiRun(at, end, written);
    if (at == end) break;
    const Piece& piece = at + 1 < end ? Pair(at[0], at[1]) : Single(at[0]);
    if (piece.consumed == 0) break;  // not learnt: the memo cannot be used
    std::memcpy(written, piece.utf8, sizeof piece.utf8);
    written += piece.size;
    at += piece.consumed;
  }
  if (usable_)
    out.append(scratch_.data(), static_cast<size_t>(written - scratch_.data()));
  else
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
