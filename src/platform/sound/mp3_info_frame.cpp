#include "platform/sound/mp3_info_frame.h"

#include <cstring>

namespace platform {
namespace {

constexpr uint8_t kId3FooterFlag = 0x10;
constexpr uint32_t kCountsFrames = 1;
constexpr uint32_t kCountsBytes = 2;
constexpr uint32_t kHasSeekTable = 4;
constexpr uint32_t kHasQuality = 8;
constexpr size_t kSeekTableBytes = 100;
// In the encoder's extension after the header's fields: its name and version
// (9 bytes), then revision, low-pass, replay gain (8), flags and bit rate,
// then the delay and padding as two 12-bit numbers.
constexpr size_t kDelayInExtension = 21;

uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Where the sound starts: after an ID3v2 tag (its 10-byte header, a size of
// four 7-bit bytes, and a footer of 10 more where its flags say so), or at 0.
// -1 for a tag whose header is damaged.
int64_t AfterId3v2Tag(StreamCursor& cursor) {
  uint8_t header[10];
  if (!cursor.Seek(0, SEEK_SET) || cursor.Read(header, sizeof header) != sizeof header ||
      std::memcmp(header, "ID3", 3) != 0)
    return 0;
  if (header[3] == 0xFF || header[4] == 0xFF || ((header[6] | header[7] | header[8] | header[9]) & 0x80) != 0)
    return -1;
  const int64_t size = int64_t{header[6]} << 21 | int64_t{header[7]} << 14 | int64_t{header[8]} << 7 | header[9];
  return 10 + size + ((header[5] & kId3FooterFlag) != 0 ? 10 : 0);
}

bool ReadInfoFrame(StreamCursor& cursor, Mp3InfoFrame& info) {
  info = Mp3InfoFrame{};
  const int64_t start = AfterId3v2Tag(cursor);
  if (start < 0) return false;
  // The header, a checksum, the side information (32 bytes at most), the
  // tag and its flags, the counts of frames and bytes, the seek table, the
  // quality and the encoder's extension.
  uint8_t frame[4 + 2 + 32 + 8 + 8 + kSeekTableBytes + 4 + 24];
  const int64_t got = cursor.Seek(start, SEEK_SET) ? static_cast<int64_t>(cursor.Read(frame, sizeof frame)) : 0;
  if (got < 4 || !IsMpegFrameHeader(frame, static_cast<size_t>(got))) return false;
  const bool layer3 = ((frame[1] >> 1) & 3) == 1;
  if (!layer3) return false;
  const bool mpeg1 = ((frame[1] >> 3) & 3) == 3;
  const bool mono = (frame[3] >> 6) == 3;
  const bool checksum = (frame[1] & 1) == 0;
  const size_t sideInformation = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const auto has = [&](size_t end) { return got >= static_cast<int64_t>(end); };
  size_t at = 4 + (checksum ? 2 : 0) + sideInformation;
  if (!has(at + 8)) return false;
  if (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0) return false;
  const uint32_t flags = BigEndian32(frame + at + 4);
  at += 8;
  info.samplesPerFrame = mpeg1 ? 1152 : 576;
  if ((flags & kCountsFrames) != 0) {
    if (!has(at + 4)) return false;
    info.frames = BigEndian32(frame + at);
    at += 4;
  }
  if ((flags & kCountsBytes) != 0) at += 4;
  if ((flags & kHasSeekTable) != 0) at += kSeekTableBytes;
  if ((flags & kHasQuality) != 0) at += 4;
  if (has(at + kDelayInExtension + 3)) {
    const uint8_t* numbers = frame + at + kDelayInExtension;
    info.delay = numbers[0] << 4 | numbers[1] >> 4;
    info.padding = (numbers[1] & 0x0F) << 8 | numbers[2];
  }
  return true;
}

}  // namespace

bool IsMpegFrameHeader(const uint8_t* bytes, size_t size) {
  if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return false;
  const int version = (bytes[1] >> 3) & 3;
  const int layer = (bytes[1] >> 1) & 3;
  const int bitrate = bytes[2] >> 4;
  const int rate = (bytes[2] >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

bool ReadMp3InfoFrame(StreamCursor& cursor, Mp3InfoFrame& info) {
  const bool read = ReadInfoFrame(cursor, info);
  cursor.Seek(0, SEEK_SET);
  return read;
}

}  // namespace platform
