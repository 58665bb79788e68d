#include <atomic>
#include <cstring>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/mp3_info_frame.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

std::atomic<int64_t> decodersOpened{0};

// Enough of a file's start to tell its format: an Ogg link's first pages
// (the first page of each of its streams, one after another) are small.
constexpr int64_t kHeadBytes = 4096;

bool HasBytes(const uint8_t* bytes, size_t size, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return size >= at + length && std::memcmp(bytes + at, text, length) == 0;
}

// The codec of an Ogg file's first link: of the first of its streams' first
// pages (another stream can be multiplexed with the sound's) whose first
// packet, after the page's header (27 bytes) and its table of segment sizes,
// begins a stream of a codec the kit plays.
SoundFormat OggCodec(const uint8_t* bytes, size_t size) {
  size_t page = 0;
  while (HasBytes(bytes, size, page, "OggS") && size >= page + 27 && (page == 0 || (bytes[page + 5] & 2) != 0)) {
    const size_t segments = bytes[page + 26];
    const size_t packet = page + 27 + segments;
    if (HasBytes(bytes, size, packet, "\x01vorbis")) return SoundFormat::Vorbis;
    if (HasBytes(bytes, size, packet, "OpusHead")) return SoundFormat::Opus;
    if (size < packet) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[page + 27 + i];
    page = packet + body;
  }
  return SoundFormat::Unknown;
}

}  // namespace

int64_t DecodersOpened() { return decodersOpened.load(std::memory_order_relaxed); }

std::string ReadFailureReason(const FileStream& file) {
  if (StopRequested()) return std::string(kSoundOpenStopped);
  return std::string(file.ReadFromSource() ? kArchiveUnreadable : kSoundFileUnreadable);
}

SoundFormat DetectSoundFormat(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr) return SoundFormat::Unknown;
  if ((HasBytes(bytes, size, 0, "RIFF") || HasBytes(bytes, size, 0, "RIFX") || HasBytes(bytes, size, 0, "RF64")) &&
      HasBytes(bytes, size, 8, "WAVE"))
    return SoundFormat::Wav;
  if (HasBytes(bytes, size, 0, "OggS")) return OggCodec(bytes, size);
  if (HasBytes(bytes, size, 0, "ID3") || IsMpegFrameHeader(bytes, size)) return SoundFormat::Mp3;
  return SoundFormat::Unknown;
}

const char* SoundFormatName(SoundFormat format) {
  switch (format) {
    case SoundFormat::Wav: return "WAV";
    case SoundFormat::Vorbis: return "Ogg Vorbis";
    case SoundFormat::Opus: return "Ogg Opus";
    case SoundFormat::Mp3: return "MP3";
    default: return "unknown";
  }
}

std::unique_ptr<Decoder> OpenDecoder(const SoundFile& file, std::string& error, SoundLength length,
                                     LearnedAtOpen* learned) {
  decodersOpened.fetch_add(1, std::memory_order_relaxed);
  uint8_t head[kHeadBytes];
  const int64_t got = file ? file->ReadAt(0, head, kHeadBytes) : 0;
  if (got <= 0) {
    // A read that failed is no empty file: the program's stop ended it (a
    // packed file's decode), or the file could not be read.
    error = got < 0 ? ReadFailureReason(*file) : "empty sound file";
    return nullptr;
  }
  const auto size = static_cast<size_t>(got);
  std::unique_ptr<Decoder> decoder;
  switch (DetectSoundFormat(head, size)) {
    case SoundFormat::Wav: decoder = OpenWavDecoder(file, error); break;
    case SoundFormat::Vorbis: decoder = OpenVorbisDecoder(file, error, length); break;
    case SoundFormat::Opus: decoder = OpenOpusDecoder(file, error, length); break;
    case SoundFormat::Mp3: decoder = OpenMp3Decoder(file, error, length, learned); break;
    default:
      error = HasBytes(head, size, 0, "MThd") ? "a MIDI file is not played by the mixer"
                                              : "not a sound file the kit can play";
      return nullptr;
  }
  if (decoder && (decoder->Info().rate <= 0 || decoder->Info().frames <= 0)) {
    error = "the sound file holds no sound";
    return nullptr;
  }
  return decoder;
}

}  // namespace platform
