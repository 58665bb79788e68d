#pragma once
// The kit's sound: loaded sounds as handles of the kit's registry, and the
// mixer that plays them. The game thread calls the operations; the audio
// device's thread calls Render. They meet only at a short queue of commands
// (a lock held just long enough to add to or take the queue) and at atomic
// status words, so neither side waits on the other's work.
//
// Tests and the headless backend call Render directly: it is a plain
// function of the commands given so far, with no clock and no device.
//
// A sound played from its file is read ahead on threads of the mixer's, so
// Render never reads a file (see SetRenderWaitsForFiles).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/file_stream.h"
#include "platform/handles/handle_registry.h"
#include "platform/sound/mixer_stream.h"
#include "platform/sound/learned_sound_files.h"
#include "platform/sound/opus_packet_work.h"
#include "platform/sound/sample_reader.h"
#include "platform/sound/sound_channels.h"
#include "platform/sound/sound_data.h"
#include "platform/sound/voice_feed.h"
#include "platform/sound/volume_curve.h"

namespace platform {

class MixVoice;
class ReadAheadReaders;
struct VoiceStatus;
struct MixerCommand;

// How sounds loaded next keep their data.
enum class SoundStorage {
  Decoded,   // decoded whole at load (sound effects), unless too long for that
  Streamed,  // kept compressed and decoded while playing (music, ambience)
};

enum class PlayMode { Once, Loop };

// The reason a load gives when a termination signal stopped the decode of a
// sound decoded whole: the program is ending, so no one is shown it.
inline constexpr std::string_view kSoundDecodeStopped = "sound decode stopped: the program is ending";

class SoundMixer final : public HandleOwner {
 public:
  SoundMixer(HandleRegistry& handles, int outputRate);
  ~SoundMixer() override;
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  int OutputRate() const { return outputRate_; }

  // Options for the sounds loaded next. With `ignoreLoopTags` a file's
  // LOOPSTART / LOOPLENGTH comments are not applied as its loop points.
  void SetLoadOptions(SoundStorage storage, bool ignoreLoopTags);
  // The longest, in frames, a sound loaded next may be and still be decoded
  // whole (kLongestDecodedFrames unless set otherwise). The refusals learned
  // under another bound are forgotten.
  void SetLongestDecodedFrames(int64_t frames);
  // Loads the sound file `file` as the load options say: decoded whole at
  // once (the file is let go of right after) or held and decoded while the
  // sound plays. A sound to be decoded whole that is longer than the bound
  // SetLongestDecodedFrames gives is held and decoded while it plays
  // instead, as music is, from its first frame even where it was found
  // longer only while being decoded. A handle, or -1 for a file the kit cannot play (LastError
  // says why), or one that needs more memory than there is. A file refused
  // for what it holds is refused once a run for the way it was to be kept
  // (see LearnedSoundFiles): loaded again, as that, it is refused with the
  // same reason without a read, and LastRefusalWasKnown says so.
  int Load(SoundFile file);
  // Why `file` is refused when loaded to be kept as `storage`, when a load
  // learned that it is; nothing else. Nothing of it is read.
  std::optional<std::string> KnownRefusal(const FileIdentity& file, SoundStorage storage);
  // The last Load that failed was refused by what was learned before.
  bool LastRefusalWasKnown() const { return refusalKnown_; }
  // Loads a sound file image, copied: the caller may free it right after.
  int LoadFromMemory(const void* bytes, size_t size);
  // The most a sound file read whole holds (a sound decoded whole at load,
  // a MIDI piece), and the most of a streamed sound's file that is held in
  // memory (an archived file, which comes out of its archive whole): 25
  // minutes of CD-quality WAV. A streamed file on disk has no such bound:
  // it is read where it lies, whatever its length.
  static constexpr uint64_t kLargestSoundFile = 256 * 1024 * 1024;
  // Sounds decoded whole are kept to ten minutes at 48 kHz, so that a small
  // file that claims or decompresses to hours cannot eat the memory: a
  // longer one plays from its file. Their decoding's work is kept to that of
  // so long a sound of the most channels played, so that a small file that
  // makes each frame cost as much as many (an Opus file of many streams)
  // cannot take the load minutes: past it the sound is refused. (A sound
  // played from its file pays for a frame as it is played.)
  static constexpr int64_t kLongestDecodedFrames = 10LL * 60 * 48000;
  // A sound from samples already decoded (interleaved, 1 or 2 channels).
  int LoadFromSamples(std::vector<float> samples, int channels, int rate);
  // A new handle on the same data with its own volume, frequency, position
  // and loop points (those start as the original's are now). -1 if bad.
  int Duplicate(int handle);

  // The frequency the sound was made at, -1 for a bad handle.
  int SourceRate(int handle) const;
  // The playback frequency now, -1 for a bad handle.
  int Frequency(int handle) const;
  // Speed and pitch together: `hz` frames of the source per second, or -1 for
  // the sound's own rate. Takes effect at once, also while playing.
  bool SetFrequency(int handle, int hz);
  // 0..255 (larger counts as 255). Ramps over a few ms while playing.
  bool SetVolume(int handle, int volume);
  int Volume(int handle) const;  // -1 for a bad handle
  void SetVolumeCurve(VolumeCurve curve);
  VolumeCurve Curve() const { return curve_; }

  // Plays from the start or from the current position. Playing a playing
  // sound from the start restarts it.
  bool Play(int handle, PlayMode mode, bool fromStart);
  bool Stop(int handle);
  // 1 playing, 0 not, -1 bad handle. True at once after Play.
  int IsPlaying(int handle) const;

  bool SetPositionMs(int handle, int64_t ms);
  int64_t CurrentTimeMs(int handle) const;  // -1 for a bad handle
  // The sound's length; -1 for a bad handle. A sound played from a file
  // whose end it has not read (SoundData::lengthKnown) is measured the first
  // time: that can decode the whole file.
  int64_t TotalTimeMs(int handle);
  int64_t TotalFrames(int handle);
  // The length of the sound file `file`, loaded or not, learned once a run
  // for the file it is (see LearnedSoundFiles): kept from the first ask, or from
  // a load that learned it, whatever became of the sound; else measured by a
  // decoder opened for it alone and let go before the answer (that can
  // decode the whole file). A failure is kept the same way, but not one
  // while the program's stop is asked (a termination signal, the window
  // closed): the measure cut short by it is no fault of the file's.
  LearnedLength LengthOfFile(const SoundFile& file);
  // What was learned of `file` so far, without a read (an ask, for the
  // bound of what is kept).
  std::optional<LearnedLength> KnownLengthOf(const FileIdentity& file) { return learned_.FindLength(file); }
  const LearnedSoundFiles& Learned() const { return learned_; }
  // Keeps `file` as a file whose length is not to be learned, for `why`.
  void KeepLengthRefused(const FileIdentity& file, std::string why) {
    learned_.KeepLength(file, LearnedLength{0, 0, std::move(why)});
  }
  // Forgets everything learned of the files (for tests).
  void ForgetLearned() { learned_.Clear(); }
  // The bytes a sound keeps in memory: its decoded samples, or its file
  // where that is held in memory (0 for a file read where it lies), and the
  // buffer its frames are read ahead into; -1 for a bad handle.
  int64_t HeldBytes(int handle) const;
  // Loop points: a start in ms (0 loops from the beginning), or start and
  // end in frames of the source rate (an end of 0 means the end of sound).
  bool SetLoopStartMs(int handle, int64_t ms);
  bool SetLoopStartFrames(int handle, int64_t frame);
  bool SetLoopEndFrames(int handle, int64_t frame);

  bool IsSound(int handle) const { return sounds_.count(handle) != 0; }
  size_t SoundCount() const { return sounds_.size(); }
  // Stops and releases every sound handle.
  void ReleaseAll();
  // Releasing through the registry lands here.
  void ReleaseHandle(int handle) override;
  // The voices the mixer holds, loaded sounds' and let go of alike: those
  // on their way to the audio thread, those it mixes (as of its last
  // Render) and those it let go of that are not freed yet.
  size_t VoicesHeld();

  // Streams (MIDI, movie sound) mixed in with the sounds. Once detached,
  // the mixer keeps no share of a stream past the audio thread's next
  // Render, and none at all of one the audio thread had not taken yet.
  void AttachStream(std::shared_ptr<MixerStream> stream);
  void DetachStream(const std::shared_ptr<MixerStream>& stream);
  // The streams the mixer holds: those on their way to the audio thread,
  // those it mixes (as of its last Render) and those it let go of that are
  // not freed yet.
  size_t StreamsHeld();
  // The feed of a voice that plays `reader` (`frames` long) from its file,
  // read ahead on the mixer's threads as the mixer's own streamed sounds are,
  // so that a stream playing from a file (a movie's sound track) never has
  // Render read it either. The reader goes through the wrap set by
  // WrapStreamReaders. The feed must be let go of before the mixer. `file`
  // is the file on disk it reads, when it reads one: while a read of that
  // file has not returned, no other reader is given to it.
  std::unique_ptr<VoiceFeed> StreamedFeed(std::unique_ptr<SampleReader> reader, int64_t frames,
                                          std::shared_ptr<VoiceStatus> status,
                                          std::optional<FileIdentity> file = std::nullopt);

  // Renders `frames` interleaved stereo frames into `out` (2 x frames floats),
  // replacing what was there. The device callback calls this.
  void Render(float* out, int frames);
  // Whether Render, finding frames of a sound played from its file not read
  // yet, waits for them (true, the default: an offline mix, the same however
  // slow the file; the wait ends should a termination signal come, so a file
  // that never answers does not hold the program) or leaves that sound
  // silent until they are read (false: a real device, which must never wait
  // for a file). Set before rendering starts.
  void SetRenderWaitsForFiles(bool waits);

  // Every reader of a sound played from its file goes through `wrap` from
  // now on (tests slow or block reads with it); an empty one undoes it.
  using ReaderWrap = std::function<std::unique_ptr<SampleReader>(std::unique_ptr<SampleReader>)>;
  void WrapStreamReaders(ReaderWrap wrap) { wrapReader_ = std::move(wrap); }
  // The read-ahead readers started and not ended (for tests).
  size_t ReadAheadReaderCount() const;
  // The voices read ahead from their files that the readers hold (see
  // ReadAheadReaders::SourcesHeld).
  size_t ReadAheadVoicesHeld() const;
  // Waits until the readers have read every voice ahead as far as it wants
  // and are idle (see ReadAheadReaders::WaitUntilSettled; for tests).
  void WaitForReadAhead();
  // The commands on their way to the audio thread.
  size_t CommandsQueued();

  const std::string& LastError() const { return lastError_; }

 private:
  // Load's work, which may run out of memory.
  int LoadWithinMemory(SoundFile file);
  // The way `storage` keeps a sound, as its refusals are kept.
  static RefusedAs RefusedAsFor(SoundStorage storage);
  // Keeps the refusal of `file` (lastError_) when it was for what the file
  // holds.
  void KeepRefusal(const SoundFile& file);
  // A decoder of `file` opened with what was learned of it, what it learns
  // kept.
  std::unique_ptr<Decoder> OpenLearning(const SoundFile& file, std::string& error, SoundLength length);
  struct Sound;

  int AddSound(std::shared_ptr<const SoundData> data, std::unique_ptr<class SampleReader> reader);
  enum class Decoding { Done, Empty, TooLong, TooMuchWork, Stopped };
  // Decodes every frame of `decoder` into `data`, unless the sound is longer
  // than a sound decoded whole may be, its decoding takes more work than
  // MostDecodingWork, or a termination signal stops it between blocks.
  Decoding DecodeWhole(class Decoder& decoder, SoundData& data);
  // The most work (see Decoder::Work) a sound decoded whole may take: the
  // longest such sound's in kMostSoundChannels of real sound at the most it
  // costs, and a second's more for the frames a decoder works on and does
  // not give (an Opus stream's pre-skip) and its set-up.
  int64_t MostDecodingWork() const { return (longestDecodedFrames_ + 48000) * kOpusEightChannelFrameWork; }
  int64_t LengthOf(Sound& sound);
  // Keeps the length of a sound just loaded from its file, when the load learned it.
  void NoteLength(const SoundData& data);
  Sound* Find(int handle);
  const Sound* Find(int handle) const;
  uint64_t Send(MixerCommand command);
  // Tells the audio thread the loop points the game thread keeps for a sound.
  void SendLoopPoints(int handle, const Sound& sound);
  void DropRetired();
  // The voice of `handle` when the audio thread has not taken it yet, taken
  // out of the queue with the commands for it that followed; else nullptr.
  std::unique_ptr<MixVoice> TakeBackUntaken(int handle);
  // Takes the Attach of `stream` out of the queue when the audio thread has
  // not taken it yet; false when there is none.
  bool TakeBackUntakenAttach(const std::shared_ptr<MixerStream>& stream);
  // Every sound's commands the audio thread has not taken yet, with the
  // voices they add, out of the queue and freed.
  void TakeBackAllUntaken();
  void ApplyCommands(std::vector<MixerCommand>& commands);
  // Render's work, which may run out of memory.
  void RenderCommandsAndVoices(float* out, int frames);
  MixVoice* VoiceOf(int handle);

  HandleRegistry& handles_;
  int outputRate_;
  VolumeCurve curve_ = VolumeCurve::Loudness;
  SoundStorage storage_ = SoundStorage::Decoded;
  bool ignoreLoopTags_ = true;
  int64_t longestDecodedFrames_ = kLongestDecodedFrames;
  std::string lastError_;
  ReaderWrap wrapReader_;
  LearnedSoundFiles learned_;
  bool refusalKnown_ = false;
  uint64_t nextCommand_ = 1;
  uint32_t nextPlay_ = 1;

  // Reads streamed voices ahead; it outlives every voice, which wakes it.
  std::unique_ptr<ReadAheadReaders> readAhead_;

  // Game thread.
  std::unordered_map<int, std::unique_ptr<Sound>> sounds_;

  // Shared, under `queueLock_`: commands on their way to the audio thread,
  // and what the audio thread has let go of, to be freed on the game thread.
  std::mutex queueLock_;
  std::vector<MixerCommand> queued_;
  std::vector<std::unique_ptr<MixVoice>> retiredVoices_;
  std::vector<std::shared_ptr<MixerStream>> retiredStreams_;

  // Audio thread.
  std::vector<MixerCommand> taken_;
  size_t applied_ = 0;  // of taken_, the commands applied so far
  std::vector<std::unique_ptr<MixVoice>> voices_;
  std::atomic<size_t> voicesMixed_{0};  // voices_.size(), for the game thread
  std::vector<std::shared_ptr<MixerStream>> streams_;
  std::atomic<size_t> streamsMixed_{0};  // streams_.size(), for the game thread
};

}  // namespace platform
