#include <cstring>

#include "platform/sound/decoder.h"

namespace platform {
namespace {

bool HasBytes(const uint8_t* bytes, size_t size, size_t at, const char* text) {
  const size_t length = std::strlen(text);
  return size >= at + length && std::memcmp(bytes + at, text, length) == 0;
}

// The first packet of an Ogg stream starts after the first page's header
// (27 bytes) and its table of segment sizes.
SoundFormat OggCodec(const uint8_t* bytes, size_t size) {
  if (size < 27) return SoundFormat::Unknown;
  const size_t packet = 27 + bytes[26];
  if (HasBytes(bytes, size, packet, "\x01vorbis")) return SoundFormat::Vorbis;
  if (HasBytes(bytes, size, packet, "OpusHead")) return SoundFormat::Opus;
  return SoundFormat::Unknown;
}

// An MPEG audio frame header: 11 sync bits, a valid version, layer, bit rate
// and sample rate.
bool IsMpegFrameHeader(const uint8_t* bytes, size_t size) {
  if (size < 4 || bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return false;
  const int version = (bytes[1] >> 3) & 3;
  const int layer = (bytes[1] >> 1) & 3;
  const int bitrate = bytes[2] >> 4;
  const int rate = (bytes[2] >> 2) & 3;
  return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

}  // namespace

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

std::unique_ptr<Decoder> OpenDecoder(const FileImage& image, std::string& error) {
  if (!image || image->empty()) {
    error = "empty sound file";
    return nullptr;
  }
  std::unique_ptr<Decoder> decoder;
  switch (DetectSoundFormat(image->data(), image->size())) {
    case SoundFormat::Wav: decoder = OpenWavDecoder(image, error); break;
    case SoundFormat::Vorbis: decoder = OpenVorbisDecoder(image, error); break;
    case SoundFormat::Opus: decoder = OpenOpusDecoder(image, error); break;
    case SoundFormat::Mp3: decoder = OpenMp3Decoder(image, error); break;
    default:
      error = HasBytes(image->data(), image->size(), 0, "MThd") ? "a MIDI file is not played by the mixer"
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
