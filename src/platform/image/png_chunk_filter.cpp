#include "platform/image/png_chunk_filter.h"

#include <algorithm>
#include <string_view>

namespace platform {
namespace {

constexpr size_t kSignatureBytes = 8;
constexpr size_t kChunkHeaderBytes = 8;  // length, type
constexpr size_t kChunkCrcBytes = 4;
// The format's own bound on a chunk's length.
constexpr uint32_t kLargestChunkLength = 0x7FFFFFFFu;

bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the chunk of `type` goes to libpng: a critical chunk (upper-case
// first letter) always, tRNS (the transparency the image is drawn with), and
// a type that is no chunk name at all, so that libpng says the file is
// damaged.
bool HandedOver(std::string_view type) {
  const auto byte = [&type](size_t i) { return static_cast<uint8_t>(type[i]); };
  if (!IsLetter(byte(0)) || !IsLetter(byte(1)) || !IsLetter(byte(2)) || !IsLetter(byte(3))) return true;
  return (byte(0) & 0x20) == 0 || type == "tRNS";
}

}  // namespace

PngChunkFilter::ChunkAt PngChunkFilter::LookAt(size_t at) const {
  const size_t left = bytes_.size() - at;
  if (left < kChunkHeaderBytes) return {ChunkAt::Handed, bytes_.size(), 0};  // a cut header: libpng waits for the rest
  const uint8_t* header = bytes_.data() + at;
  const uint32_t length = uint32_t{header[0]} << 24 | uint32_t{header[1]} << 16 | uint32_t{header[2]} << 8 | header[3];
  const std::string_view type(reinterpret_cast<const char*>(header) + 4, 4);
  if (length > kLargestChunkLength) return {ChunkAt::Handed, at + kChunkHeaderBytes, length};  // libpng refuses the length
  const size_t end = at + std::min(kChunkHeaderBytes + size_t{length} + kChunkCrcBytes, left);
  if (!HandedOver(type)) return {ChunkAt::Skipped, end, length};
  if (type != "IDAT" && length > kLargestSmallChunk) {
    // An oversized tRNS is passed over, as libpng ignores a wrong one.
    return {(header[4] & 0x20) != 0 ? ChunkAt::Skipped : ChunkAt::TooLarge, end, length};
  }
  return {ChunkAt::Handed, end, length};
}

bool PngChunkFilter::FindHandedChunk(std::string& error) {
  while (at_ < bytes_.size()) {
    const ChunkAt chunk = LookAt(at_);
    if (chunk.kind == ChunkAt::Skipped) {
      at_ = chunk.end;
      continue;
    }
    if (chunk.kind == ChunkAt::TooLarge) {
      const std::string_view type(reinterpret_cast<const char*>(bytes_.data()) + at_ + 4, 4);
      error = "damaged PNG: a " + std::string(type) + " chunk of " + std::to_string(chunk.length) + " bytes";
      return false;
    }
    handedEnd_ = chunk.end;
    return true;
  }
  return true;
}

bool PngChunkFilter::Next(std::span<const uint8_t>& piece, std::string& error) {
  if (at_ == 0 && handedEnd_ == 0) handedEnd_ = std::min(kSignatureBytes, bytes_.size());
  if (at_ >= handedEnd_ && !FindHandedChunk(error)) return false;
  if (at_ >= handedEnd_) {
    piece = {};
    return true;
  }
  // Chunks handed over one after another go in one piece, so that a file of
  // many small chunks costs no more calls than one of a few large ones.
  const size_t start = at_;
  while (handedEnd_ - start < pieceBytes_ && handedEnd_ < bytes_.size()) {
    const ChunkAt next = LookAt(handedEnd_);
    if (next.kind != ChunkAt::Handed) break;
    handedEnd_ = next.end;
  }
  at_ = std::min(handedEnd_, start + pieceBytes_);
  piece = bytes_.subspan(start, at_ - start);
  return true;
}

}  // namespace platform
