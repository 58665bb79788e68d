#include "data/archive/lz_decoder.h"

#include <algorithm>
#include <cstring>

#include "data/archive/byte_order.h"

namespace archive {

namespace {

// Copies `length` bytes from `distance` back. When the ranges overlap, the
// copy goes in chunks that double: each chunk is taken from the start of the
// repeating pattern and lands a whole number of periods further on, so source
// and destination never overlap.
void CopyMatch(uint8_t* out, size_t distance, size_t length) {
  const uint8_t* pattern = out - distance;
  size_t done = 0;
  while (done < length) {
    const size_t step = std::min(done + distance, length - done);
    std::memcpy(out + done, pattern, step);
    done += step;
  }
}

}  // namespace

std::optional<uint64_t> ArchiveLzDecodedSize(std::span<const uint8_t> stream) {
  if (stream.size() < kLzHeaderSize) return std::nullopt;
  const uint64_t streamSize = LoadLittleEndian(stream.data() + 4, 4);
  if (streamSize < kLzHeaderSize || streamSize > stream.size()) return std::nullopt;
  return LoadLittleEndian(stream.data(), 4);
}

bool DecodeArchiveLz(std::span<const uint8_t> stream, std::span<uint8_t> output) {
  const auto decodedSize = ArchiveLzDecodedSize(stream);
  if (!decodedSize || *decodedSize != output.size()) return false;
  const size_t end = static_cast<size_t>(LoadLittleEndian(stream.data() + 4, 4));
  const uint8_t escape = stream[8];
  const uint8_t* in = stream.data();
  uint8_t* out = output.data();
  const size_t outSize = output.size();
  size_t inPos = kLzHeaderSize;
  size_t outPos = 0;
  while (inPos < end) {
    const uint8_t byte = in[inPos++];
    if (byte != escape) {
      if (outPos == outSize) return false;
      out[outPos++] = byte;
      continue;
    }
    if (inPos == end) return false;
    unsigned code = in[inPos++];
    if (code == escape) {
      if (outPos == outSize) return false;
      out[outPos++] = escape;
      continue;
    }
    if (code > escape) --code;
    size_t length = code >> 3;
    if (code & 4) {
      if (inPos == end) return false;
      length |= static_cast<size_t>(in[inPos++]) << 5;
    }
    length += 4;
    const int distanceBytes = static_cast<int>(code & 3) + 1;
    if (distanceBytes == 4 || end - inPos < static_cast<size_t>(distanceBytes)) return false;
    const size_t distance = static_cast<size_t>(LoadLittleEndian(in + inPos, distanceBytes)) + 1;
    inPos += distanceBytes;
    if (distance > outPos || length > outSize - outPos) return false;
    CopyMatch(out + outPos, distance, length);
    outPos += length;
  }
  return outPos == outSize;
}

std::optional<std::vector<uint8_t>> DecodeArchiveLz(std::span<const uint8_t> stream, uint64_t expectedSize) {
  const auto decodedSize = ArchiveLzDecodedSize(stream);
  if (!decodedSize || *decodedSize != expectedSize) return std::nullopt;
  // The longest match (8195 bytes) costs 4 code bytes: a header claiming more
  // than that ratio is damaged, and no buffer is allocated for it.
  const uint64_t codeBytes = LoadLittleEndian(stream.data() + 4, 4) - kLzHeaderSize;
  if (expectedSize > codeBytes * 2049) return std::nullopt;
  std::vector<uint8_t> output(static_cast<size_t>(expectedSize));
  if (!DecodeArchiveLz(stream, output)) return std::nullopt;
  return output;
}

namespace {

// Distances take at most three bytes: a match reaches at most this far back.
constexpr size_t kLongestDistance = size_t{1} << 24;
constexpr size_t kLongestMatch = ((255 >> 3) | (255 << 5)) + 4;
// Output decoded ahead of the window at a time, and input read at a time.
constexpr size_t kAheadPiece = size_t{1} << 20;
constexpr size_t kInputPiece = size_t{256} << 10;

}  // namespace

ArchiveLzPieces::ArchiveLzPieces(LzSource source) : source_(std::move(source)) {}

bool ArchiveLzPieces::NextByte(uint8_t& byte) {
  if (inputAt_ == inputFilled_) {
    if (input_.empty()) input_.resize(kInputPiece);
    const int64_t got = source_(input_);
    if (got <= 0) return false;
    inputAt_ = 0;
    inputFilled_ = static_cast<size_t>(got);
  }
  byte = input_[inputAt_++];
  ++taken_;
  return true;
}

bool ArchiveLzPieces::TakeLittleEndian(int bytes, uint64_t& value) {
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    uint8_t byte = 0;
    if (!NextByte(byte)) return false;
    value |= uint64_t{byte} << (8 * i);
  }
  return true;
}

bool ArchiveLzPieces::Start(uint64_t expectedSize, uint64_t streamLength) {
  uint64_t decodedSize = 0;
  if (!TakeLittleEndian(4, decodedSize) || !TakeLittleEndian(4, streamSize_) || !NextByte(escape_)) return false;
  // The longest match (8195 bytes) costs 4 code bytes: a header claiming
  // more than that ratio is damaged.
  if (decodedSize != expectedSize || streamSize_ < kLzHeaderSize || streamSize_ > streamLength ||
      expectedSize > (streamSize_ - kLzHeaderSize) * 2049) {
    return false;
  }
  size_ = expectedSize;
  window_.resize(static_cast<size_t>(std::min<uint64_t>(size_, kLongestDistance + kAheadPiece + kLongestMatch)));
  return true;
}

bool ArchiveLzPieces::MakeRoom(size_t length) {
  if (length > size_ - total_) return false;
  if (window_.size() - end_ >= length) return true;
  // What matches may reach, and what waits to be taken, slide to the front.
  const size_t keep = std::min(end_, std::max(kLongestDistance, end_ - handed_));
  std::memmove(window_.data(), window_.data() + end_ - keep, keep);
  handed_ -= end_ - keep;
  end_ = keep;
  return true;
}

void ArchiveLzPieces::Put(uint8_t byte) {
  window_[end_++] = byte;
  ++total_;
}

bool ArchiveLzPieces::DecodeAhead(size_t wanted) {
  uint8_t byte = 0;
  while (end_ - handed_ < wanted && taken_ < streamSize_) {
    if (!NextByte(byte)) return false;
    if (byte != escape_) {
      if (!MakeRoom(1)) return false;
      Put(byte);
      continue;
    }
    uint8_t next = 0;
    if (taken_ == streamSize_ || !NextByte(next)) return false;
    unsigned code = next;
    if (code == escape_) {
      if (!MakeRoom(1)) return false;
      Put(escape_);
      continue;
    }
    if (code > escape_) --code;
    size_t length = code >> 3;
    if (code & 4) {
      uint8_t high = 0;
      if (taken_ == streamSize_ || !NextByte(high)) return false;
      length |= static_cast<size_t>(high) << 5;
    }
    length += 4;
    const int distanceBytes = static_cast<int>(code & 3) + 1;
    uint64_t distanceValue = 0;
    if (distanceBytes == 4 || streamSize_ - taken_ < static_cast<uint64_t>(distanceBytes) ||
        !TakeLittleEndian(distanceBytes, distanceValue)) {
      return false;
    }
    const size_t distance = static_cast<size_t>(distanceValue) + 1;
    if (distance > total_ || !MakeRoom(length)) return false;
    CopyMatch(window_.data() + end_, distance, length);
    end_ += length;
    total_ += length;
  }
  return true;
}

int64_t ArchiveLzPieces::Take(std::span<uint8_t> out) {
  size_t given = 0;
  while (given < out.size()) {
    if (handed_ == end_) {
      if (damaged_) break;
      // What was decoded before damage is handed out first; the next take
      // says the stream is damaged.
      if (!DecodeAhead(std::min(out.size() - given, kAheadPiece))) {
        damaged_ = true;
        continue;
      }
      // The codes ended: the output must have come out whole.
      if (handed_ == end_) {
        damaged_ = total_ != size_;
        break;
      }
    }
    const size_t count = std::min(out.size() - given, end_ - handed_);
    std::memcpy(out.data() + given, window_.data() + handed_, count);
    handed_ += count;
    given += count;
  }
  // The output is whole but codes are left: as the whole decoder finds it,
  // the stream is damaged, and the last read says so.
  if (handed_ == end_ && total_ == size_ && taken_ < streamSize_) return -1;
  return given == 0 && damaged_ ? -1 : static_cast<int64_t>(given);
}

bool DecodeArchiveLzInPieces(const LzSource& source, uint64_t expectedSize, const LzSink& write) {
  ArchiveLzPieces decoder(source);
  if (!decoder.Start(expectedSize)) return false;
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<uint64_t>(expectedSize, kAheadPiece)) + 1);
  for (;;) {
    const int64_t got = decoder.Take(piece);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!write(std::span<const uint8_t>(piece.data(), static_cast<size_t>(got)))) return false;
  }
}

}  // namespace archive
