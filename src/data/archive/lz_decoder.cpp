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
// Output gathered past the window before it is written.
constexpr size_t kWrittenPiece = size_t{4} << 20;
constexpr size_t kInputPiece = size_t{256} << 10;

// The stream's bytes one at a time, read a piece at a time, counted.
class PieceInput {
 public:
  explicit PieceInput(const LzSource& source) : source_(source), buffer_(kInputPiece) {}
  bool Next(uint8_t& byte) {
    if (at_ == filled_ && !Refill()) return false;
    byte = buffer_[at_++];
    ++taken_;
    return true;
  }
  uint64_t Taken() const { return taken_; }

 private:
  bool Refill() {
    const int64_t got = source_(buffer_);
    if (got <= 0) return false;
    at_ = 0;
    filled_ = static_cast<size_t>(got);
    return true;
  }
  const LzSource& source_;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  size_t filled_ = 0;
  uint64_t taken_ = 0;
};

// The output: the last kLongestDistance bytes (what matches reach) and
// what follows them until it is written.
class WindowedOutput {
 public:
  WindowedOutput(uint64_t size, const LzSink& write)
      : write_(write),
        buffer_(static_cast<size_t>(std::min<uint64_t>(size, kLongestDistance + kWrittenPiece + kLongestMatch))),
        size_(size) {}
  uint64_t Total() const { return total_; }
  // Room for `length` more bytes in the buffer, writing and sliding the
  // window when needed; false when the output would pass its size.
  bool MakeRoom(size_t length) {
    if (length > size_ - total_) return false;
    if (buffer_.size() - end_ >= length) return true;
    if (!Flush()) return false;
    const size_t keep = std::min(end_, kLongestDistance);
    std::memmove(buffer_.data(), buffer_.data() + end_ - keep, keep);
    end_ = keep;
    written_ = keep;
    return true;
  }
  uint8_t* End() { return buffer_.data() + end_; }
  size_t Held() const { return end_; }
  void Advance(size_t length) {
    end_ += length;
    total_ += length;
  }
  bool Flush() {
    if (end_ > written_ && !write_(std::span<const uint8_t>(buffer_.data() + written_, end_ - written_))) return false;
    written_ = end_;
    return true;
  }

 private:
  const LzSink& write_;
  std::vector<uint8_t> buffer_;
  uint64_t size_;
  size_t end_ = 0;      // bytes in the buffer
  size_t written_ = 0;  // of them, those handed to write_
  uint64_t total_ = 0;
};

bool TakeLittleEndian(PieceInput& input, int bytes, uint64_t& value) {
  value = 0;
  for (int i = 0; i < bytes; ++i) {
    uint8_t byte = 0;
    if (!input.Next(byte)) return false;
    value |= uint64_t{byte} << (8 * i);
  }
  return true;
}

}  // namespace

bool DecodeArchiveLzInPieces(const LzSource& source, uint64_t expectedSize, const LzSink& write) {
  PieceInput input(source);
  uint64_t decodedSize = 0;
  uint64_t streamSize = 0;
  uint8_t escape = 0;
  if (!TakeLittleEndian(input, 4, decodedSize) || !TakeLittleEndian(input, 4, streamSize) || !input.Next(escape)) {
    return false;
  }
  if (decodedSize != expectedSize || streamSize < kLzHeaderSize || expectedSize > (streamSize - kLzHeaderSize) * 2049) {
    return false;
  }
  WindowedOutput output(expectedSize, write);
  uint8_t byte = 0;
  while (input.Taken() < streamSize) {
    if (!input.Next(byte)) return false;
    if (byte != escape) {
      if (!output.MakeRoom(1)) return false;
      *output.End() = byte;
      output.Advance(1);
      continue;
    }
    uint8_t next = 0;
    if (input.Taken() == streamSize || !input.Next(next)) return false;
    unsigned code = next;
    if (code == escape) {
      if (!output.MakeRoom(1)) return false;
      *output.End() = escape;
      output.Advance(1);
      continue;
    }
    if (code > escape) --code;
    size_t length = code >> 3;
    if (code & 4) {
      uint8_t high = 0;
      if (input.Taken() == streamSize || !input.Next(high)) return false;
      length |= static_cast<size_t>(high) << 5;
    }
    length += 4;
    const int distanceBytes = static_cast<int>(code & 3) + 1;
    uint64_t distanceValue = 0;
    if (distanceBytes == 4 || streamSize - input.Taken() < static_cast<uint64_t>(distanceBytes) ||
        !TakeLittleEndian(input, distanceBytes, distanceValue)) {
      return false;
    }
    const size_t distance = static_cast<size_t>(distanceValue) + 1;
    if (distance > output.Total() || !output.MakeRoom(length)) return false;
    CopyMatch(output.End(), distance, length);
    output.Advance(length);
  }
  return output.Total() == expectedSize && output.Flush();
}

}  // namespace archive
