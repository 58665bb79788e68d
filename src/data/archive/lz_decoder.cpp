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

}  // namespace archive
