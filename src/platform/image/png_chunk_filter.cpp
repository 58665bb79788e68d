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

bool PngChunkFilter::FindHandedChunk(std::string& error) {
  while (at_ < bytes_.size()) {
    if (bytes_.size() - at_ < kChunkHeaderBytes) {
      handedEnd_ = bytes_.size();  // a cut header: libpng waits for the rest
      return true;
    }
    const uint8_t* header = bytes_.data() + at_;
    const uint32_t length = uint32_t{header[0]} << 24 | uint32_t{header[1]} << 16 | uint32_t{header[2]} << 8 | header[3];
    const std::string_view type(reinterpret_cast<const char*>(header) + 4, 4);
    if (length > kLargestChunkLength) {
      handedEnd_ = at_ + kChunkHeaderBytes;  // libpng refuses the length
      return true;
    }
    const size_t whole = kChunkHeaderBytes + size_t{length} + kChunkCrcBytes;
    const size_t left = bytes_.size() - at_;
    if (!HandedOver(type)) {
      at_ += std::min(whole, left);
      continue;
    }
    if (type != "IDAT" && length > kLargestSmallChunk) {
      if ((header[4] & 0x20) != 0) {  // an oversized tRNS: libpng ignores a wrong one
        at_ += std::min(whole, left);
        continue;
      }
      error = "damaged PNG: a " + std::string(type) + " chunk of " + std::to_string(length) + " bytes";
      return false;
    }
    handedEnd_ = at_ + std::min(whole, left);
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
  const size_t end = std::min(handedEnd_, at_ + pieceBytes_);
  piece = bytes_.subspan(at_, end - at_);
  at_ = end;
  return true;
}

}  // namespace platform
