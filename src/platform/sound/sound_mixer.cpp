#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <iterator>

#include "platform/files/descriptors_run_out.h"
#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"
#include "platform/sound/loop_feed.h"
#include "platform/sound/mixer_command.h"
#include "platform/sound/pcm_reader.h"
#include "platform/sound/read_ahead_feed.h"
#include "platform/sound/read_ahead_readers.h"
#include "platform/sound/resampler.h"
#include "platform/sound/sound_time.h"
#include "platform/sound/vorbis_decode_room.h"
#include "platform/sound/voice_status.h"
#include "platform/system/memory_refusal.h"
#include "platform/system/step_stops.h"

namespace platform {
namespace {

constexpr int kDecodeChunkFrames = 4096;

// Sounds decoded whole know their length at once; those played from their
// file may learn it as they play.
SoundLength LengthWhenPlayed(SoundStorage storage) {
  return storage == SoundStorage::Streamed ? SoundLength::AsPlayed : SoundLength::AtOpen;
}

// A refusal that tells of the moment, not of the file: the program's stop,
// a read that failed, memory or descriptors that ran out (a library whose
// request for memory failed may call the file damaged, so what the system
// said last counts too: `systemError` is errno as the load left it).
bool RefusedForTheMoment(const std::string& why, int systemError) {
  if (why == kSoundOpenStopped || why == kSoundDecodeStopped || why == kArchiveUnreadable ||
      why == kSoundFileUnreadable || why == kNoRoomToDecodeVorbis)
    return true;
  if (systemError == ENOMEM || systemError == EMFILE || systemError == ENFILE) return true;
  return StopRequested() || DescriptorsRunOut();
}

}  // namespace

// The game thread's record of one handle.
struct SoundMixer::Sound {
  std::shared_ptr<const SoundData> data;
  std::shared_ptr<VoiceStatus> status;
  int volume = 255;
  int frequency = 0;
  int64_t loopStart = 0;
  int64_t loopEnd = 0;
  bool playing = false;
  uint32_t playSerial = 0;
  uint64_t positionCommand = 0;  // the last command that moved the position...
  int64_t positionFrame = 0;     // ...and where it moved it
  // The length of a sound loaded without it, once the game asked for it; -1 until then.
  int64_t measuredFrames = -1;
};

SoundMixer::SoundMixer(HandleRegistry& handles, int outputRate)
    : handles_(handles), outputRate_(outputRate), readAhead_(std::make_unique<ReadAheadReaders>()) {}

SoundMixer::~SoundMixer() {
  for (const auto& entry : sounds_) handles_.Forget(entry.first);
}

void SoundMixer::SetRenderWaitsForFiles(bool waits) { readAhead_->SetMixingWaits(waits); }

void SoundMixer::SetLoadOptions(SoundStorage storage, bool ignoreLoopTags) {
  storage_ = storage;
  ignoreLoopTags_ = ignoreLoopTags;
}

int SoundMixer::LoadFromMemory(const void* bytes, size_t size) {
  const auto* first = static_cast<const uint8_t*>(bytes);
  return Load(FileStream::FromMemory(bytes == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(first, first + size)));
}

void SoundMixer::SetLongestDecodedFrames(int64_t frames) {
  if (frames != longestDecodedFrames_) learned_.Clear();
  longestDecodedFrames_ = frames;
}

RefusedAs SoundMixer::RefusedAsFor(SoundStorage storage) {
  return storage == SoundStorage::Decoded ? RefusedAs::DecodedWhole : RefusedAs::Streamed;
}

std::optional<std::string> SoundMixer::KnownRefusal(const FileIdentity& file, SoundStorage storage) {
  return learned_.FindRefusal(file, RefusedAsFor(storage));
}

int SoundMixer::Load(SoundFile file) {
  int handle = -1;
  refusalKnown_ = false;
  const SoundFile loaded = file;
  errno = 0;
  if (RanWithinMemory([&] { handle = LoadWithinMemory(std::move(file)); })) {
    if (handle == -1 && !refusalKnown_) KeepRefusal(loaded);
    return handle;
  }
  lastError_ = "not enough memory to load the sound";
  return -1;
}

void SoundMixer::KeepRefusal(const SoundFile& file) {
  const int systemError = errno;
  const std::optional<FileIdentity> identity = file ? file->Identity() : std::nullopt;
  if (!identity || RefusedForTheMoment(lastError_, systemError)) return;
  // With no memory to keep it by, it is tried again at the next load.
  static_cast<void>(RanWithinMemory([&] { learned_.KeepRefusal(*identity, RefusedAsFor(storage_), lastError_); }));
}

std::unique_ptr<Decoder> SoundMixer::OpenLearning(const SoundFile& file, std::string& error, SoundLength length) {
  const std::optional<FileIdentity> identity = file ? file->Identity() : std::nullopt;
  if (!identity) return OpenDecoder(file, error, length);
  LearnedAtOpen learned = learned_.FindOpen(*identity);
  const bool knew = learned.mp3Scan.has_value();
  std::unique_ptr<Decoder> decoder = OpenDecoder(file, error, length, &learned);
  // With no memory to keep it by, it is learned again at the next open.
  if (decoder && !knew && learned.mp3Scan)
    static_cast<void>(RanWithinMemory([&] { learned_.KeepOpen(*identity, std::move(learned)); }));
  return decoder;
}

int SoundMixer::LoadWithinMemory(SoundFile file) {
  DropRetired();
  if (const std::optional<FileIdentity> identity = file ? file->Identity() : std::nullopt) {
    if (std::optional<std::string> refused = KnownRefusal(*identity, storage_)) {
      lastError_ = std::move(*refused);
      refusalKnown_ = true;
      return -1;
    }
  }
  // A sound played from its file needs no length to start: one whose end
  // would cost a decode of the whole file learns it as it plays.
  std::unique_ptr<Decoder> decoder = OpenLearning(file, lastError_, LengthWhenPlayed(storage_));
  if (!decoder) return -1;

  auto data = std::make_shared<SoundData>();
  data->rate = decoder->Info().rate;
  data->frames = decoder->Info().frames;
  data->lengthKnown = decoder->Info().lengthKnown;
  if (!ignoreLoopTags_) data->tags = decoder->Info().tags;
  if (storage_ == SoundStorage::Decoded && data->frames <= longestDecodedFrames_) {
    switch (DecodeWhole(*decoder, *data)) {
      case Decoding::Done: {
        // The samples are all the sound keeps; the file and its decoder go.
        file.reset();
        decoder.reset();
        auto reader = std::make_unique<PcmReader>(data);
        return AddSound(std::move(data), std::move(reader));
      }
      case Decoding::Empty:
        lastError_ = "no sound could be decoded";
        return -1;
      case Decoding::Stopped:
        lastError_ = std::string(kSoundDecodeStopped);
        return -1;
      case Decoding::TooMuchWork:
        lastError_ = "sound refused: decoding it whole takes more work than the longest sound decoded whole of " +
                     std::to_string(kMostSoundChannels) + " channels";
        return -1;
      case Decoding::TooLong:
        // Longer than its header said: it plays from its file after all.
        decoder = OpenLearning(file, lastError_, SoundLength::AtOpen);
        if (!decoder) return -1;
        break;
    }
  }
  data->file = std::move(file);
  NoteLength(*data);
  return AddSound(std::move(data), std::move(decoder));
}

void SoundMixer::NoteLength(const SoundData& data) {
  // A length the load learned anyway is the file's: no ask measures it again.
  const std::optional<FileIdentity> identity = data.file ? data.file->Identity() : std::nullopt;
  if (!identity || !data.lengthKnown || learned_.FindLength(*identity)) return;
  learned_.KeepLength(*identity, LearnedLength{data.frames, data.rate, {}});
}

SoundMixer::Decoding SoundMixer::DecodeWhole(Decoder& decoder, SoundData& data) {
  // Room for the length the file gives, within the bound, so that the
  // samples are not moved as they grow; pages not written take no memory
  // where the length given is more than the file holds.
  const int64_t expected = std::min(decoder.Info().frames, longestDecodedFrames_) + kDecodeChunkFrames;
  data.samples.reserve(2 * static_cast<size_t>(expected));
  std::vector<float> chunk(2 * kDecodeChunkFrames);
  for (;;) {
    // A file of a few KB can decode to minutes of sound, or cost that long:
    // a termination signal stops the work between blocks.
    if (StopBeforeStep(StoppableWork::SoundDecode)) {
      data.samples = {};
      return Decoding::Stopped;
    }
    const int got = decoder.Read(chunk.data(), kDecodeChunkFrames);
    if (decoder.Work() > MostDecodingWork()) {
      data.samples = {};
      return Decoding::TooMuchWork;
    }
    if (got <= 0) break;
    data.samples.insert(data.samples.end(), chunk.begin(), chunk.begin() + 2 * got);
    if (static_cast<int64_t>(data.samples.size() / 2) > longestDecodedFrames_) {
      data.samples = {};
      return Decoding::TooLong;
    }
  }
  data.frames = static_cast<int64_t>(data.samples.size() / 2);
  if (data.frames == 0) return Decoding::Empty;
  // A file that gave less than its length said keeps no room beyond its sound.
  if (data.samples.capacity() - data.samples.size() > data.samples.size() / 8) data.samples.shrink_to_fit();
  return Decoding::Done;
}

int SoundMixer::LoadFromSamples(std::vector<float> samples, int channels, int rate) {
  DropRetired();
  if ((channels != 1 && channels != 2) || rate <= 0 || samples.size() < static_cast<size_t>(channels)) {
    lastError_ = "bad samples";
    return -1;
  }
  auto data = std::make_shared<SoundData>();
  data->rate = rate;
  if (channels == 2) {
    samples.resize(samples.size() / 2 * 2);
    data->samples = std::move(samples);
  } else {
    data->samples.resize(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) data->samples[2 * i] = data->samples[2 * i + 1] = samples[i];
  }
  data->frames = static_cast<int64_t>(data->samples.size() / 2);
  auto reader = std::make_unique<PcmReader>(data);
  return AddSound(std::move(data), std::move(reader));
}

int SoundMixer::AddSound(std::shared_ptr<const SoundData> data, std::unique_ptr<SampleReader> reader) {
  const int handle = handles_.Allocate(*this);
  auto sound = std::make_unique<Sound>();
  sound->data = data;
  sound->status = std::make_shared<VoiceStatus>();
  sound->frequency = data->rate;
  if (data->tags.start > 0 || data->tags.length > 0) {
    sound->loopStart = data->tags.start;
    sound->loopEnd = data->tags.length > 0 ? data->tags.start + data->tags.length : 0;
  }
  std::unique_ptr<VoiceFeed> feed;
  if (data->Streamed()) {
    feed = StreamedFeed(std::move(reader), data->frames, sound->status,
                        data->file ? data->file->Identity() : std::nullopt);
  } else {
    feed = std::make_unique<LoopFeed>(std::move(reader), data->frames);
  }
  MixerCommand add(MixerCommand::Op::Add);
  add.handle = handle;
  add.voice = std::make_unique<MixVoice>(handle, data, std::move(feed), outputRate_, sound->status);
  sound->status->frame.store(0);
  sounds_[handle] = std::move(sound);
  Send(std::move(add));
  return handle;
}

int SoundMixer::Duplicate(int handle) {
  const Sound* original = Find(handle);
  if (original == nullptr) return -1;
  std::unique_ptr<SampleReader> reader;
  if (original->data->Streamed()) {
    std::string error;
    reader = OpenLearning(original->data->file, error, LengthWhenPlayed(SoundStorage::Streamed));
    if (!reader) {
      lastError_ = error;
      return -1;
    }
  } else {
    reader = std::make_unique<PcmReader>(original->data);
  }
  const int64_t loopStart = original->loopStart, loopEnd = original->loopEnd;
  const int copy = AddSound(original->data, std::move(reader));
  SetLoopStartFrames(copy, loopStart);
  SetLoopEndFrames(copy, loopEnd);
  return copy;
}

SoundMixer::Sound* SoundMixer::Find(int handle) {
  auto it = sounds_.find(handle);
  return it == sounds_.end() ? nullptr : it->second.get();
}

const SoundMixer::Sound* SoundMixer::Find(int handle) const {
  auto it = sounds_.find(handle);
  return it == sounds_.end() ? nullptr : it->second.get();
}

int SoundMixer::SourceRate(int handle) const {
  const Sound* sound = Find(handle);
  return sound ? sound->data->rate : -1;
}

int SoundMixer::Frequency(int handle) const {
  const Sound* sound = Find(handle);
  return sound ? sound->frequency : -1;
}

bool SoundMixer::SetFrequency(int handle, int hz) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  sound->frequency = hz < 0 ? sound->data->rate : ClampPlaybackFrequency(hz, outputRate_);
  MixerCommand command(MixerCommand::Op::SetFrequency);
  command.handle = handle;
  command.first = sound->frequency;
  Send(std::move(command));
  return true;
}

bool SoundMixer::SetVolume(int handle, int volume) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  sound->volume = std::clamp(volume, 0, 255);
  MixerCommand command(MixerCommand::Op::SetGain);
  command.handle = handle;
  command.gain = VolumeToGain(sound->volume, curve_);
  Send(std::move(command));
  return true;
}

int SoundMixer::Volume(int handle) const {
  const Sound* sound = Find(handle);
  return sound ? sound->volume : -1;
}

void SoundMixer::SetVolumeCurve(VolumeCurve curve) {
  if (curve == curve_) return;
  curve_ = curve;
  for (const auto& entry : sounds_) SetVolume(entry.first, entry.second->volume);
}

bool SoundMixer::Play(int handle, PlayMode mode, bool fromStart) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  sound->playing = true;
  sound->playSerial = nextPlay_++;
  MixerCommand command(MixerCommand::Op::Play);
  command.handle = handle;
  command.first = sound->playSerial;
  command.looping = mode == PlayMode::Loop;
  command.fromStart = fromStart;
  const uint64_t serial = Send(std::move(command));
  if (fromStart) {
    // Until the audio thread has started it, the position is the start.
    sound->positionCommand = serial;
    sound->positionFrame = 0;
  }
  return true;
}

bool SoundMixer::Stop(int handle) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  sound->playing = false;
  MixerCommand command(MixerCommand::Op::Stop);
  command.handle = handle;
  Send(std::move(command));
  return true;
}

int SoundMixer::IsPlaying(int handle) const {
  const Sound* sound = Find(handle);
  if (sound == nullptr) return -1;
  return sound->playing && sound->status->endedPlay.load(std::memory_order_acquire) != sound->playSerial ? 1 : 0;
}

bool SoundMixer::SetPositionMs(int handle, int64_t ms) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  // Past the end of a sound whose end is not known yet, the voice finds
  // that end as it seeks there.
  const int64_t frame = std::clamp<int64_t>(MsToFrames(std::max<int64_t>(0, ms), sound->data->rate), 0,
                                            sound->measuredFrames >= 0 ? sound->measuredFrames : sound->data->frames);
  MixerCommand command(MixerCommand::Op::SetPosition);
  command.handle = handle;
  command.first = frame;
  sound->positionCommand = Send(std::move(command));
  sound->positionFrame = frame;
  return true;
}

int64_t SoundMixer::CurrentTimeMs(int handle) const {
  const Sound* sound = Find(handle);
  if (sound == nullptr) return -1;
  const bool pending = sound->status->appliedCommand.load(std::memory_order_acquire) < sound->positionCommand;
  const int64_t frame = pending ? sound->positionFrame : sound->status->frame.load(std::memory_order_acquire);
  return FramesToMs(frame, sound->data->rate);
}

int64_t SoundMixer::TotalTimeMs(int handle) {
  Sound* sound = Find(handle);
  return sound ? FramesToMs(LengthOf(*sound), sound->data->rate) : -1;
}

int64_t SoundMixer::TotalFrames(int handle) {
  Sound* sound = Find(handle);
  return sound ? LengthOf(*sound) : -1;
}

int64_t SoundMixer::LengthOf(Sound& sound) {
  if (sound.data->lengthKnown) return sound.data->frames;
  if (sound.measuredFrames >= 0) return sound.measuredFrames;
  // Asked for, the length of a sound loaded without it is its file's,
  // learned once (what the file decodes to is kept for every reader of it,
  // so the voices do not decode it again); 0 when it cannot be.
  const LearnedLength length = LengthOfFile(sound.data->file);
  if (!length.Known()) lastError_ = length.error;
  // A stop leaves it to be asked again; what the file lacks stays lacking.
  if (length.error != kSoundOpenStopped) sound.measuredFrames = length.frames;
  return length.frames;
}

LearnedLength SoundMixer::LengthOfFile(const SoundFile& file) {
  const std::optional<FileIdentity> identity = file ? file->Identity() : std::nullopt;
  if (identity) {
    if (std::optional<LearnedLength> known = learned_.FindLength(*identity)) return *known;
  }
  // Measured by a decoder of its own, let go of before the answer.
  LearnedLength length;
  std::unique_ptr<Decoder> measure;
  if (!RanWithinMemory([&] { measure = OpenLearning(file, length.error, SoundLength::AtOpen); })) {
    measure.reset();
    length.error = "not enough memory to measure the sound";
  } else if (measure) {
    length.frames = measure->Info().frames;
    length.rate = measure->Info().rate;
    measure.reset();
  }
  if (!length.Known() && length.error.empty()) length.error = "the sound file holds no sound";
  // A read failed by the stop (a packed file's decode ends there) tells of
  // the stop, not of the file.
  if (!length.Known() && StopRequested()) length.error = std::string(kSoundOpenStopped);
  // With no memory to keep it by, it is measured again at the next ask.
  if (identity && length.error != kSoundOpenStopped)
    static_cast<void>(RanWithinMemory([&] { learned_.KeepLength(*identity, length); }));
  return length;
}

int64_t SoundMixer::HeldBytes(int handle) const {
  const Sound* sound = Find(handle);
  if (sound == nullptr) return -1;
  const SoundData& data = *sound->data;
  const int64_t samples = static_cast<int64_t>(data.samples.capacity() * sizeof(float));
  const int64_t buffer = sound->status->bufferBytes.load(std::memory_order_relaxed);
  return samples + buffer + (data.file && data.file->InMemory() ? data.file->Size() : 0);
}

bool SoundMixer::SetLoopStartMs(int handle, int64_t ms) {
  const Sound* sound = Find(handle);
  return sound != nullptr && SetLoopStartFrames(handle, MsToFrames(std::max<int64_t>(0, ms), sound->data->rate));
}

bool SoundMixer::SetLoopStartFrames(int handle, int64_t frame) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  sound->loopStart = std::max<int64_t>(0, frame);
  SendLoopPoints(handle, *sound);
  return true;
}

bool SoundMixer::SetLoopEndFrames(int handle, int64_t frame) {
  Sound* sound = Find(handle);
  if (sound == nullptr) return false;
  sound->loopEnd = std::max<int64_t>(0, frame);
  SendLoopPoints(handle, *sound);
  return true;
}

void SoundMixer::SendLoopPoints(int handle, const Sound& sound) {
  MixerCommand command(MixerCommand::Op::SetLoop);
  command.handle = handle;
  command.first = sound.loopStart;
  command.second = sound.loopEnd;
  Send(std::move(command));
}

void SoundMixer::ReleaseHandle(int handle) {
  if (sounds_.erase(handle) == 0) return;
  // A voice the audio thread has not taken yet goes here and now, with what
  // was asked of it since: a device that pulls late, or not at all, holds
  // nothing of a sound loaded and let go in between, however often.
  if (TakeBackUntaken(handle)) return;
  MixerCommand command(MixerCommand::Op::Remove);
  command.handle = handle;
  Send(std::move(command));
}

void SoundMixer::ReleaseAll() {
  for (const auto& entry : sounds_) handles_.Forget(entry.first);
  sounds_.clear();
  // What the audio thread has not taken yet of the sounds goes here and now.
  TakeBackAllUntaken();
  Send(MixerCommand(MixerCommand::Op::RemoveAll));
}

void SoundMixer::AttachStream(std::shared_ptr<MixerStream> stream) {
  MixerCommand command(MixerCommand::Op::Attach);
  command.stream = std::move(stream);
  Send(std::move(command));
}

std::unique_ptr<VoiceFeed> SoundMixer::StreamedFeed(std::unique_ptr<SampleReader> reader, int64_t frames,
                                                    std::shared_ptr<VoiceStatus> status,
                                                    std::optional<FileIdentity> file) {
  if (wrapReader_) reader = wrapReader_(std::move(reader));
  return std::make_unique<ReadAheadFeed>(std::move(reader), frames, std::move(status), *readAhead_, file);
}

size_t SoundMixer::ReadAheadReaderCount() const { return readAhead_->ReaderCount(); }

size_t SoundMixer::ReadAheadVoicesHeld() const { return readAhead_->SourcesHeld(); }

void SoundMixer::WaitForReadAhead() { readAhead_->WaitUntilSettled(); }

void SoundMixer::DetachStream(const std::shared_ptr<MixerStream>& stream) {
  // A stream the audio thread has not taken yet is let go of here and now:
  // a device that pulls late, or not at all, holds nothing of the streams
  // attached and detached in between, however many.
  if (TakeBackUntakenAttach(stream)) return;
  MixerCommand command(MixerCommand::Op::Detach);
  command.stream = stream;
  Send(std::move(command));
}

}  // namespace platform
