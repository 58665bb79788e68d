/*
 * Pulls source frames from a feed, resamples them unless the frequency equals the output rate, and
 * adds them to the mixer's block under a ramped gain. Pulled frames the resampler has not taken
 * wait in a pending buffer, so the feed can stand ahead of what is heard, and positions are
 * corrected for that. A seek of the feed is therefore paired with dropping the buffered input. A
 * play that runs out of frames rewinds itself and reports its serial through the shared status.
 */
#include "platform/sound/mix_voice.h"

#include <algorithm>

#include "platform/sound/loop_feed.h"

namespace platform {
namespace {

constexpr int kChunkFrames = 256;    // output frames made per step
constexpr int kPendingFrames = 512;  // source frames pulled at once for the resampler
constexpr int kRampMillis = 5;

}  // namespace

MixVoice::MixVoice(int handle, std::shared_ptr<const SoundData> data, std::unique_ptr<SampleReader> reader,
                   int outputRate, std::shared_ptr<VoiceStatus> status)
    : MixVoice(handle, data, std::make_unique<LoopFeed>(std::move(reader), data->frames), outputRate,
               std::move(status)) {}

// The initializers read data_, not data, which has been moved from by then; this relies on data_
// being declared before the members that use it. At least one ramp frame is kept because SetGain
// divides by the count; 44100 Hz gives 220.
MixVoice::MixVoice(int handle, std::shared_ptr<const SoundData> data, std::unique_ptr<VoiceFeed> feed,
                   int outputRate, std::shared_ptr<VoiceStatus> status)
    : handle_(handle),
      data_(std::move(data)),
      status_(std::move(status)),
      feed_(std::move(feed)),
      resampler_(MakeResampler(data_->Streamed() ? ResamplerKind::Sinc : ResamplerKind::Cubic, data_->rate,
                               outputRate)),
      outputRate_(outputRate),
      frequency_(data_->rate),
      rampFrames_(std::max(1, outputRate * kRampMillis / 1000)),
      pending_(2 * kPendingFrames),
      scratch_(2 * kChunkFrames) {
  // Tags hold a start and a length, the feed takes a start and an end: 1000 and 4000 become 1000
  // to 5000. Without a length the end is passed as 0.
  if (data_->tags.start > 0 || data_->tags.length > 0)
    feed_->SetLoop(data_->tags.start, data_->tags.length > 0 ? data_->tags.start + data_->tags.length : 0);
}

void MixVoice::Play(bool looping, bool fromStart, uint32_t playSerial) {
  feed_->SetLooping(looping);
  playSerial_ = playSerial;
  // A voice already playing only takes the new looping state and serial, so its sound runs on
  // unbroken.
  if (playing_ && !fromStart) return;
  feed_->SetPlaying(true);
  if (fromStart) {
    feed_->Seek(0);
  } else if (feed_->Position() >= feed_->TotalFrames()) {
    feed_->Seek(0);
  }
  DropBufferedInput();
  // A new start takes its volume at once; only changes while playing ramp.
  gain_ = targetGain_;
  rampLeft_ = 0;
  playing_ = true;
}

void MixVoice::Stop() {
  if (!playing_) return;
  // Taken first, since it depends on the pending count and feed position that the lines below
  // reset. A later Play without fromStart resumes here.
  const int64_t heard = HeardPosition();
  playing_ = false;
  feed_->SetPlaying(false);
  feed_->Seek(heard);
  DropBufferedInput();
}

void MixVoice::SetPosition(int64_t frame) {
  feed_->Seek(frame);
  DropBufferedInput();
}

void MixVoice::SetFrequency(int hz) {
  const bool wasDirect = frequency_ == outputRate_;
  frequency_ = hz;
  if (hz == outputRate_) return;
  resampler_->SetRates(hz, outputRate_);
  // The resampler was bypassed while the rates matched, so its history is from before that
  // stretch.
  if (wasDirect) resampler_->Restart();
}

void MixVoice::SetGain(float gain) {
  targetGain_ = gain;
  if (!playing_) {
    gain_ = gain;
    rampLeft_ = 0;
    return;
  }
  rampLeft_ = rampFrames_;
  // The ramp sets out from the present gain, so a change in mid-ramp makes no jump.
  gainStep_ = (targetGain_ - gain_) / static_cast<float>(rampFrames_);
}

void MixVoice::DropBufferedInput() {
  pendingStart_ = pendingCount_ = 0;
  flushed_ = false;
  resampler_->Restart();
}

int64_t MixVoice::HeardPosition() const {
  int64_t position = feed_->Position() - pendingCount_;
  const int64_t loopStart = feed_->LoopStart(), loopLength = feed_->LoopEnd() - loopStart;
  // With a loop from 1000 to 5000, the feed at 1010 and 30 frames pending, the plain difference is
  // 980; 20 frames before the start becomes 4980.
  if (feed_->Looping() && position < loopStart && feed_->Position() >= loopStart && loopLength > 0) {
    // The buffered frames straddle a loop jump: count back from the loop end.
    position = feed_->LoopEnd() - (loopStart - position) % loopLength;
  }
  return std::clamp<int64_t>(position, 0, feed_->TotalFrames());
}

void MixVoice::MixInto(float* out, int frames) {
  int done = 0;
  while (playing_ && done < frames) {
    const int want = std::min(kChunkFrames, frames - done);
    const int made = frequency_ == outputRate_ ? PullDirect(scratch_.data(), want)
                                               : PullResampled(scratch_.data(), want);
    AddWithGain(out + 2 * done, scratch_.data(), made);
    done += made;
    if (made == want) continue;
    // Frames not read yet leave the voice silent for the rest of the block.
    if (feed_->Dry()) break;
    Finish();
  }
}

int MixVoice::PullDirect(float* dst, int frames) {
  // Frames left over from a resampled stretch come first.
  const int fromPending = std::min(frames, pendingCount_);
  std::copy_n(pending_.data() + 2 * pendingStart_, 2 * fromPending, dst);
  pendingStart_ += fromPending;
  pendingCount_ -= fromPending;
  return fromPending + feed_->Pull(dst + 2 * fromPending, frames - fromPending);
}

int MixVoice::PullResampled(float* dst, int frames) {
  int made = 0;
  while (made < frames) {
    if (pendingCount_ == 0) {
      pendingStart_ = 0;
      // Pull about what this output needs, so the heard position stays close.
      const int64_t need = static_cast<int64_t>(frames - made) * frequency_ / outputRate_ + 8;
      pendingCount_ = feed_->Pull(pending_.data(), static_cast<int>(std::min<int64_t>(need, kPendingFrames)));
      if (pendingCount_ == 0) {
        if (flushed_ || feed_->Dry()) break;
        // Feed silence through so the filter gives out its last frames.
        flushed_ = true;
        pendingCount_ = std::min(kPendingFrames, resampler_->InputLatency());
        std::fill_n(pending_.begin(), 2 * pendingCount_, 0.0f);
        if (pendingCount_ == 0) break;
      }
    }
    int used = pendingCount_;
    int out = frames - made;
    // used and out go in as the frames available and wanted, and come back as those taken and
    // made.
    resampler_->Process(pending_.data() + 2 * pendingStart_, used, dst + 2 * made, out);
    if (used == 0 && out == 0) break;  // a resampler that cannot go on ends the voice
    pendingStart_ += used;
    pendingCount_ -= used;
    made += out;
  }
  return made;
}

void MixVoice::AddWithGain(float* out, const float* in, int frames) {
  int i = 0;
  for (; i < frames && rampLeft_ > 0; ++i, --rampLeft_) {
    gain_ += gainStep_;
    out[2 * i] += in[2 * i] * gain_;
    out[2 * i + 1] += in[2 * i + 1] * gain_;
  }
  // Landing on the target exactly removes the rounding the added steps leave, so a fade to zero
  // really reaches the silent early return.
  if (rampLeft_ == 0) gain_ = targetGain_;
  if (gain_ == 0.0f) return;
  const float gain = gain_;
  for (; i < frames; ++i) {
    out[2 * i] += in[2 * i] * gain;
    out[2 * i + 1] += in[2 * i + 1] * gain;
  }
}

void MixVoice::Finish() {
  playing_ = false;
  feed_->SetPlaying(false);
  feed_->Seek(0);
  DropBufferedInput();
  status_->endedPlay.store(playSerial_, std::memory_order_release);
}

void MixVoice::Publish() {
  status_->frame.store(playing_ ? HeardPosition() : feed_->Position(), std::memory_order_release);
  // Stored after the frame, so a thread that acquires this serial also sees a frame at least as
  // recent.
  status_->appliedCommand.store(lastCommand_, std::memory_order_release);
}

}  // namespace platform
