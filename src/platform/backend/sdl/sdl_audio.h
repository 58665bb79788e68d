#pragma once
// The audio device through SDL: float stereo at the rate asked for, filled by
// the kit's callback on SDL's audio thread. A machine with no sound card gets
// SDL's dummy device, which pulls the samples at real-time pace and drops them.
#include <SDL.h>

#include "platform/audio/audio_output.h"

namespace platform::sdl {

class SdlAudio final : public AudioOutput {
 public:
  SdlAudio() = default;
  ~SdlAudio() override { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False only when not even the silent device opens.
  bool Open(const AudioSpec& spec, AudioCallback callback) override;
  void Close() override;
  bool IsOpen() const override { return device_ != 0; }
  bool IsSilentFallback() const override { return silent_; }
  int SampleRate() const override { return sampleRate_; }

 private:
  bool OpenDevice(const AudioSpec& spec);
  void ReleaseDriver();
  static void SDLCALL Fill(void* self, Uint8* stream, int length);

  // How this object holds SDL's audio driver: through the subsystem count, or
  // a driver it started by name when the subsystem would not start.
  enum class DriverHold { None, Subsystem, ByName };

  SDL_AudioDeviceID device_ = 0;
  AudioCallback callback_;
  DriverHold hold_ = DriverHold::None;
  bool silent_ = false;
  int sampleRate_ = 0;
};

}  // namespace platform::sdl
