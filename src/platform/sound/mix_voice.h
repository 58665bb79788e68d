#pragma once
// One sound playing in the mixer, as the audio thread sees it: its feed of
// source frames with loop points, the resampler that gives it its frequency,
// (sinc for streamed music, cubic for sound effects decoded whole), and a
// gain that moves to each new volume over a few milliseconds, so
// volume changes made every frame make no zipper noise.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/resampler.h"
#include "platform/sound/sample_reader.h"
#include "platform/sound/sound_data.h"
#include "platform/sound/voice_feed.h"
#include "platform/sound/voice_status.h"

namespace platform {

class MixVoice {
 public:
  // `feed` gives the frames of `data` (decoded or streamed); `status` is
  // shared with the game thread's record of the same handle.
  MixVoice(int handle, std::shared_ptr<const SoundData> data, std::unique_ptr<VoiceFeed> feed, int outputRate,
           std::shared_ptr<VoiceStatus> status);
  // A voice that reads `reader` itself, as it mixes.
  MixVoice(int handle, std::shared_ptr<const SoundData> data, std::unique_ptr<SampleReader> reader, int outputRate,
           std::shared_ptr<VoiceStatus> status);

  int Handle() const { return handle_; }
  bool Playing() const { return playing_; }
  // The read position is at the end of the sound (or where damaged data cut it short).
  bool AtEnd() const { return feed_->Position() >= feed_->TotalFrames(); }

  void Play(bool looping, bool fromStart, uint32_t playSerial);
  void Stop();
  void SetPosition(int64_t frame);
  void SetLoop(int64_t start, int64_t end) { feed_->SetLoop(start, end); }
  void SetFrequency(int hz);
  void SetGain(float gain);

  // Adds `frames` stereo frames of this voice to `out`.
  void MixInto(float* out, int frames);
  // Remembers the serial of a command just applied to this voice.
  void NoteCommand(uint64_t serial) { lastCommand_ = serial; }
  // Tells the game thread where the voice is and which commands it has seen.
  void Publish();

 private:
  int PullDirect(float* dst, int frames);
  int PullResampled(float* dst, int frames);
  void AddWithGain(float* out, const float* in, int frames);
  void DropBufferedInput();
  int64_t HeardPosition() const;
  void Finish();

  int handle_;
  std::shared_ptr<const SoundData> data_;
  std::shared_ptr<VoiceStatus> status_;
  std::unique_ptr<VoiceFeed> feed_;
  std::unique_ptr<Resampler> resampler_;
  int outputRate_;
  int frequency_;
  bool playing_ = false;
  bool flushed_ = false;  // the resampler's tail has been fed after the end
  uint32_t playSerial_ = 0;
  uint64_t lastCommand_ = 0;

  float gain_ = 1.0f;        // gain now
  float targetGain_ = 1.0f;  // gain being ramped to
  float gainStep_ = 0.0f;
  int rampLeft_ = 0;
  int rampFrames_;

  // Source frames pulled but not yet taken by the resampler.
  std::vector<float> pending_;
  int pendingStart_ = 0;
  int pendingCount_ = 0;
  std::vector<float> scratch_;
};

}  // namespace platform
