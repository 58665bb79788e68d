#pragma once
// The audio device through SDL: float stereo at the rate asked for, filled by
// the kit's callback on SDL's audio thread. A machine with no sound card gets
// SDL's dummy device, which pulls the samples at real-time pace and drops them.
// A device whose driver does not answer does not hold the close: it is given
// up after a bounded wait (see sdl_device_close.h).
#include <SDL.h>

#include <chrono>

#include "platform/audio/audio_output.h"

namespace platform::sdl {

// How long a close waits for the device (a healthy one closes within a
// buffer's time): short enough that the orderly end after a signal stays
// well within the termination backstop's grace.
inline constexpr std::chrono::milliseconds kDeviceCloseWait{300};

class SdlAudio final : public AudioOutput {
 public:
  explicit SdlAudio(std::chrono::milliseconds closeWait = kDeviceCloseWait) : closeWait_(closeWait) {}
  ~SdlAudio() override { Close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // False only when not even the silent device opens.
  bool Open(const AudioSpec& spec, AudioCallback callback) override;
  void Close() override;
  bool IsOpen() const override { return device_ != 0; }
  bool IsSilentFallback() const override { return silent_; }
  int SampleRate() const override { return sampleRate_; }
  // Whether a device was given up as it did not close in time: SDL's audio
  // is then left running, and the process should end without quitting SDL.
  bool DeviceLeftOpen() const { return leftOpen_; }

 private:
  bool OpenDevice(const AudioSpec& spec);
  void ReleaseDriver();
  static void SDLCALL Fill(void* self, Uint8* stream, int length);

  // How this object holds SDL's audio driver: through the subsystem count, or
  // a driver it started by name when the subsystem would not start.
  enum class DriverHold { None, Subsystem, ByName };

  std::chrono::milliseconds closeWait_;
  bool leftOpen_ = false;
  SDL_AudioDeviceID device_ = 0;
  AudioCallback callback_;
  DriverHold hold_ = DriverHold::None;
  bool silent_ = false;
  int sampleRate_ = 0;
};

}  // namespace platform::sdl
