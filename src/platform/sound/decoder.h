#pragma once
// Decoders of sound files, read through a stream of the game files. The
// format is told by the file's first bytes, never by its name: RIFF WAVE
// (PCM and ADPCM), Ogg Vorbis, Ogg Opus and MP3. Anything else, a Standard
// MIDI File included, is refused.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/sample_reader.h"
#include "platform/sound/sound_data.h"

namespace platform {

// Why a sound file's open ended short of its bytes: the program's stop, or
// a read that failed (of an archive's file, or of a file of its own).
inline constexpr std::string_view kSoundOpenStopped = "stopped: the program is ending";
inline constexpr std::string_view kArchiveUnreadable = "could not read the archive";
inline constexpr std::string_view kSoundFileUnreadable = "could not read the file";
// The one of those that fits a read of `file` that failed.
std::string ReadFailureReason(const FileStream& file);

enum class SoundFormat { Unknown, Wav, Vorbis, Opus, Mp3 };

// When an open learns the sound's length. Finding it can mean reading the
// file to its end; for a packed file decoded as it is read (see
// FileStream::DecodesToReadAhead) that is decoding all of it, seconds for a
// long music, so a sound that is played from its file may leave it to the
// play: its frames run out where it ends.
enum class SoundLength {
  AtOpen,    // the open finds the length, whatever it costs
  AsPlayed,  // a sound packed and decoded as it is read leaves it unknown
};

// The length a sound whose end is not yet known stands at: where it ends is
// where its frames run out, at most this far (about eight months at 48 kHz).
inline constexpr int64_t kLengthNotYetKnown = int64_t{1} << 40;

struct DecoderInfo {
  int rate = 0;
  int channels = 0;
  int64_t frames = 0;  // kLengthNotYetKnown while lengthKnown is false
  bool lengthKnown = true;
  LoopTags tags;
};

class Decoder : public SampleReader {
 public:
  const DecoderInfo& Info() const { return info_; }
  // The work the decoding has done so far, as the time it took on the
  // machine its weights were measured on (see opus_packet_work.h): each
  // packet decoded weighed by what its frames cost in each stream, and a
  // decoder's set-up or reset by what it costs. Counted where a file can
  // make it large for the frames it gives (an Opus file of a few channels
  // drawn from up to 255 streams of the costliest frames, or of links of a
  // packet each; a Vorbis file of links of a few blocks each, whose set-ups
  // count); 0 for the formats whose work the frames and channels they give
  // bound.
  int64_t Work() const { return work_; }

 protected:
  DecoderInfo info_;
  int64_t work_ = 0;
};

// What an open of a sound file learned by reading all of it, which a later
// open of the same file (see FileIdentity) takes instead of reading it
// again: an MP3's scan, its length and the places of its frames.
struct Mp3Scan {
  int64_t samples = 0;          // the stream's, as the library counts them
  int64_t indexStep = 0;        // frames from one place to the next
  std::vector<int64_t> index;   // where every indexStep-th frame starts
};
struct LearnedAtOpen {
  std::optional<Mp3Scan> mp3Scan;
  // The memory it holds.
  size_t Bytes() const { return mp3Scan ? mp3Scan->index.capacity() * sizeof(int64_t) : 0; }
};

// How many decoders OpenDecoder has opened or tried to (each a read of a
// file's start at least), and how many of those opens read a whole file for
// what it holds (an MP3's scan), since the program started.
int64_t DecodersOpened();
int64_t WholeFileScans();

SoundFormat DetectSoundFormat(const uint8_t* bytes, size_t size);
const char* SoundFormatName(SoundFormat format);

// Opens a decoder over `file`, which it keeps open. nullptr and a reason in
// `error` when the file is not a sound the kit can play. With `learned`, it
// takes what an earlier open of the file learned there instead of reading
// the file for it, and adds what it learns.
std::unique_ptr<Decoder> OpenDecoder(const SoundFile& file, std::string& error,
                                     SoundLength length = SoundLength::AtOpen, LearnedAtOpen* learned = nullptr);

// The format decoders, for OpenDecoder.
std::unique_ptr<Decoder> OpenWavDecoder(const SoundFile& file, std::string& error);
std::unique_ptr<Decoder> OpenVorbisDecoder(const SoundFile& file, std::string& error, SoundLength length);
std::unique_ptr<Decoder> OpenOpusDecoder(const SoundFile& file, std::string& error, SoundLength length);
std::unique_ptr<Decoder> OpenMp3Decoder(const SoundFile& file, std::string& error, SoundLength length,
                                        LearnedAtOpen* learned = nullptr);

}  // namespace platform
