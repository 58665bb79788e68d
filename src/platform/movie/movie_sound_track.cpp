#include "platform/movie/movie_sound_track.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/movie/movie_vorbis_decoder.h"
#include "platform/sound/decoder.h"
#include "platform/sound/mix_voice.h"
#include "platform/sound/resampler.h"
#include "platform/sound/volume_curve.h"

namespace platform {
namespace {

constexpr double kFullVolume = 10000.0;

int64_t MicrosToFrames(int64_t micros, int rate) { return micros * rate / 1000000; }

}  // namespace

// The audio thread's side: a mixer voice over the track's decoder, set as the
// latest request says at the start of each block.
class MovieSoundTrack::Stream final : public MixerStream {
 public:
  Stream(std::unique_ptr<MixVoice> voice, std::shared_ptr<VoiceStatus> status, const Request& initial)
      : request_(initial), applied_(initial), voice_(std::move(voice)), status_(std::move(status)) {}

  void Ask(const Request& request) {
    std::lock_guard guard(lock_);
    request_ = request;
  }

  void MixInto(float* out, int frames) override {
    Request request;
    {
      std::lock_guard guard(lock_);
      request = request_;
    }
    Apply(request);
    voice_->MixInto(out, frames);
    voice_->Publish();
  }

 private:
  void Apply(const Request& r) {
    if (r == applied_) return;
    if (r.frequency != applied_.frequency) voice_->SetFrequency(r.frequency);
    if (r.gain != applied_.gain) voice_->SetGain(r.gain);
    if (!r.playing) {
      voice_->Stop();
    } else if (r.start != applied_.start) {
      voice_->SetPosition(r.startFrame);
      if (voice_->AtEnd()) {
        // Damaged data cut the track short before this point: the start has
        // nothing to play, and counts as run out (playing would begin again
        // from the top).
        voice_->Stop();
        status_->endedPlay.store(r.start, std::memory_order_release);
      } else {
        voice_->Play(r.looping, false, r.start);
      }
    } else if (voice_->Playing()) {
      voice_->Play(r.looping, false, r.start);  // on a playing voice this only sets looping
    }
    voice_->NoteCommand(r.start);
    applied_ = r;
  }

  std::mutex lock_;
  Request request_;  // under lock_
  Request applied_;  // audio thread only, as the rest below
  std::unique_ptr<MixVoice> voice_;
  std::shared_ptr<VoiceStatus> status_;
};

MovieSoundTrack::MovieSoundTrack(SoundMixer& mixer, int rate, int64_t frames)
    : mixer_(mixer), rate_(rate), frames_(frames), status_(std::make_shared<VoiceStatus>()) {
  asked_.frequency = rate;
}

MovieSoundTrack::~MovieSoundTrack() { mixer_.DetachStream(stream_); }

std::unique_ptr<MovieSoundTrack> MovieSoundTrack::Open(std::shared_ptr<MovieSource> source,
                                                       std::shared_ptr<const VorbisTrack> vorbis,
                                                       int64_t durationMicros,
                                                       SoundMixer& mixer, std::string& error) {
  std::unique_ptr<Decoder> decoder = OpenMovieVorbisDecoder(std::move(source), std::move(vorbis), error);
  if (!decoder) return nullptr;
  auto data = std::make_shared<SoundData>();
  data->rate = decoder->Info().rate;
  const int64_t pictureFrames = MicrosToFrames(durationMicros, data->rate);
  data->frames = std::min(decoder->Info().frames, pictureFrames);
  data->decodedWhilePlaying = true;  // like streamed music
  if (data->frames <= 0) {
    error = "the sound track is empty";
    return nullptr;
  }
  std::unique_ptr<MovieSoundTrack> track(new MovieSoundTrack(mixer, data->rate, data->frames));
  track->coversPicture_ = data->frames == pictureFrames;
  // The track is read ahead on the mixer's thread, so the audio device's
  // callback never waits for the movie's file.
  auto voice = std::make_unique<MixVoice>(0, data, mixer.StreamedFeed(std::move(decoder), data->frames, track->status_),
                                          mixer.OutputRate(), track->status_);
  track->stream_ = std::make_shared<Stream>(std::move(voice), track->status_, track->asked_);
  mixer.AttachStream(track->stream_);
  return track;
}

int MovieSoundTrack::FrequencyFor(double rate) const {
  const double hz = std::min(rate * rate_, 1e9);
  return ClampPlaybackFrequency(static_cast<int>(std::lround(hz)), mixer_.OutputRate());
}

void MovieSoundTrack::Follow(const Picture& picture) {
  Request next = asked_;
  next.frequency = FrequencyFor(picture.rate);
  next.gain = LevelToGain(picture.volume / kFullVolume, mixer_.Curve());
  next.looping = picture.looping && coversPicture_;
  const int64_t expected = MicrosToFrames(picture.positionMicros, rate_);
  next.playing = picture.playing && expected < frames_;
  if (next.playing && NeedsStart(picture, expected)) {
    next.start = asked_.start + 1;
    next.startFrame = expected;
  }
  lastExpected_ = expected;
  if (next == asked_) return;
  asked_ = next;
  stream_->Ask(next);
}

bool MovieSoundTrack::RanOut() const {
  return asked_.start != 0 && status_->endedPlay.load(std::memory_order_acquire) == asked_.start;
}

int64_t MovieSoundTrack::HeardFrame() const {
  // A play that ran out stands at the end (the voice itself goes back to 0).
  return RanOut() ? frames_ : status_->frame.load(std::memory_order_acquire);
}

bool MovieSoundTrack::NeedsStart(const Picture& picture, int64_t expectedFrame) const {
  if (!asked_.playing || picture.jumped) return true;
  // Until the audio thread has taken the last start, where it is tells nothing.
  if (status_->appliedCommand.load(std::memory_order_acquire) != asked_.start) return false;
  // A play that ran out waits for the picture's next loop: the picture may
  // still be a little short of the end, or the track broken off early.
  if (RanOut()) return expectedFrame < lastExpected_;
  int64_t drift = std::abs(HeardFrame() - expectedFrame);
  // A track that loops by itself may be just past the loop while the picture
  // is just before it, or the other way round.
  if (asked_.looping) drift = std::min(drift, frames_ - drift);
  // Faster play makes each buffered block of output span more of the movie.
  const double bound = static_cast<double>(kResyncMicros) * std::max(1.0, picture.rate) * rate_ / 1e6;
  return static_cast<double>(drift) > bound;
}

int64_t MovieSoundTrack::HeardMicros() const { return HeardFrame() * 1000000 / rate_; }

}  // namespace platform
