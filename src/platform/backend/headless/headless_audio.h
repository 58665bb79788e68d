#pragma once
// Audio of the headless backend: no device. While open, the callback is
// called from the virtual clock for exactly the frames the clock's advance
// covers at the opened sample rate (in pieces of at most one buffer), and the
// samples are dropped, or written to a WAV file when a capture was asked
// for. The callback runs on the thread that advances the clock, inside its
// sleep.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/backend/headless/wav_capture.h"

namespace platform {

class HeadlessAudio final : public AudioOutput {
 public:
  explicit HeadlessAudio(int64_t nowMicros) : nowMicros_(nowMicros) {}
  ~HeadlessAudio() override;
  HeadlessAudio(const HeadlessAudio&) = delete;
  HeadlessAudio& operator=(const HeadlessAudio&) = delete;

  // Every buffer pulled from now on also goes to `file`, a 16-bit stereo WAV
  // at the opened rate, whole on the disk from the start and after each
  // buffer, so that it is readable however the run ends. False when the
  // file cannot be created.
  bool CaptureTo(const std::filesystem::path& file);
  // Why the capture does not hold every buffer pulled since it began (it
  // could not be written whole); empty while it does.
  const std::string& CaptureFailure() const { return capture_.Failure(); }

  bool Open(const AudioSpec& spec, AudioCallback callback) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  bool IsSilentFallback() const override { return true; }
  bool PullsInRealTime() const override { return false; }
  int SampleRate() const override { return open_ ? spec_.sampleRate : 0; }

  // The virtual clock moved from `fromMicros` to `toMicros`.
  void OnClockAdvanced(int64_t fromMicros, int64_t toMicros);

  // Stereo frames handed to the callback since the output was opened.
  int64_t FramesPulled() const { return pulled_; }

 private:
  int64_t FramesDueAt(int64_t micros) const;

  AudioSpec spec_;
  AudioCallback callback_;
  bool open_ = false;
  bool inCallback_ = false;
  int64_t nowMicros_;
  int64_t openedMicros_ = 0;
  int64_t pulled_ = 0;
  std::vector<float> buffer_;
  WavCapture capture_;
};

}  // namespace platform
