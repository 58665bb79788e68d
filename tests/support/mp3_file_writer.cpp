/*
 * Encodes float samples into an MP3 stream held wholly in memory, and cuts the leading frame off
 * such a stream. EncodeMp3 gives libsndfile five callbacks with a MemoryFile as their shared
 * state, and returns the bytes only after sf_close, which still writes to them. WithoutInfoFrame
 * works on finished bytes alone and takes the length to cut from the frame's own header.
 */
#include "mp3_file_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace testing_support {
namespace {

// The file libsndfile writes, in memory; seekable, so that the encoder
// writes its info frame back at the start when it closes.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  sf_count_t position = 0;
};

sf_count_t Length(void* file) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(file)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? Length(file) : 0;
  // A position past the end is accepted here; a later Write fills the gap with zeros through its
  // resize.
  if (base + offset < 0) return -1;
  file->position = base + offset;
  return file->position;
}

sf_count_t Read(void* out, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  // With the position past the end the difference is negative, and the clamp turns it into a read
  // of 0 bytes.
  const sf_count_t got = std::clamp<sf_count_t>(Length(file) - file->position, 0, count);
  std::memcpy(out, file->bytes.data() + file->position, static_cast<size_t>(got));
  file->position += got;
  return got;
}

sf_count_t Write(const void* in, sf_count_t count, void* data) {
  auto* file = static_cast<MemoryFile*>(data);
  const auto end = static_cast<size_t>(file->position + count);
  // Grows only when the write runs past the end, so rewriting the start after a seek back keeps
  // the frames behind it.
  if (file->bytes.size() < end) file->bytes.resize(end);
  std::memcpy(file->bytes.data() + file->position, in, static_cast<size_t>(count));
  file->position += count;
  return count;
}

sf_count_t Tell(void* data) { return static_cast<MemoryFile*>(data)->position; }

// The size of the MPEG audio frame whose header `bytes` holds; 0 for a
// header of anything but Layer III.
size_t Layer3FrameSize(const uint8_t* bytes) {
  static constexpr int kMpeg1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static constexpr int kMpeg2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static constexpr int kSampleRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  const int version = (bytes[1] >> 3) & 3;
  const int bitrateIndex = bytes[2] >> 4;
  const int rateIndex = (bytes[2] >> 2) & 3;
  // Layer bits of 1 mean Layer III. Version 1, bitrate index 15 and rate index 3 are reserved, and
  // index 0 (free format) states no bitrate to work out a size from.
  if (bytes[0] != 0xFF || ((bytes[1] >> 1) & 3) != 1 || version == 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return 0;
  const bool mpeg1 = version == 3;
  const int bitrate = 1000 * (mpeg1 ? kMpeg1Rates : kMpeg2Rates)[bitrateIndex];
  const int padding = (bytes[2] >> 1) & 1;
  // Integer division drops the fraction: MPEG-1 at 128 kb/s and 44,100 Hz gives 144 * 128000 /
  // 44100 = 417 bytes, or 418 with padding.
  return static_cast<size_t>((mpeg1 ? 144 : 72) * bitrate / kSampleRates[version][rateIndex] + padding);
}

}  // namespace

std::vector<uint8_t> EncodeMp3(const std::vector<float>& samples, int rate, int channels) {
  MemoryFile file;
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (sound == nullptr) return {};
  // The call counts frames, not single samples, hence the division by `channels`, which must not
  // be 0.
  sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
  sf_close(sound);
  return file.bytes;
}

std::vector<uint8_t> WithoutInfoFrame(const std::vector<uint8_t>& mp3) {
  const size_t first = mp3.size() >= 4 ? Layer3FrameSize(mp3.data()) : 0;
  if (first == 0 || first > mp3.size()) return {};
  return std::vector<uint8_t>(mp3.begin() + static_cast<std::ptrdiff_t>(first), mp3.end());
}

}  // namespace testing_support
