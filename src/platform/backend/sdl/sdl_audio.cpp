#include "platform/backend/sdl/sdl_audio.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/backend/sdl/sdl_device_close.h"

namespace platform::sdl {
namespace {

constexpr char kSilentDriver[] = "dummy";
constexpr int kMinBufferFrames = 64, kMaxBufferFrames = 16384;

// SDL's drivers want a power of two.
Uint16 BufferFramesFor(int asked) {
  int frames = kMinBufferFrames;
  while (frames < asked && frames < kMaxBufferFrames) frames *= 2;
  return static_cast<Uint16>(frames);
}

bool DriverIsSilent() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && std::strcmp(driver, kSilentDriver) == 0;
}

// While SDL probes the sound drivers, the libraries beneath it print their
// own complaints (ALSA's eight lines when there is no sound card). They are
// kept off stderr; the one line that matters is printed by Open.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

bool SdlAudio::Open(const AudioSpec& spec, AudioCallback callback) {
  Close();
  if (spec.sampleRate <= 0 || !callback) return false;
  callback_ = std::move(callback);

  bool started = false;
  bool opened = false;
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    opened = started && OpenDevice(spec);
  }
  if (opened) {
    hold_ = DriverHold::Subsystem;
    return true;
  }
  if (started) {
    hold_ = DriverHold::Subsystem;
    std::fprintf(stderr, "vizu: no sound device (%s); sound is silent\n", SDL_GetError());
    // The subsystem count stays; quitting it later stops whichever driver runs then.
    SDL_AudioQuit();
  } else {
    std::fprintf(stderr, "vizu: sound does not start (%s); sound is silent\n", SDL_GetError());
  }
  if (SDL_AudioInit(kSilentDriver) == 0) {
    if (hold_ == DriverHold::None) hold_ = DriverHold::ByName;
    if (OpenDevice(spec)) return true;
  }
  ReleaseDriver();
  callback_ = nullptr;
  return false;
}

bool SdlAudio::OpenDevice(const AudioSpec& spec) {
  SDL_AudioSpec wanted{};
  wanted.freq = spec.sampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = BufferFramesFor(spec.framesPerBuffer);
  wanted.callback = &SdlAudio::Fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device really runs at.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) return false;
  sampleRate_ = spec.sampleRate;
  silent_ = DriverIsSilent();
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_ != 0) {
    // Waits for a running callback to return, and for the device a bounded
    // time.
    const bool closed = CloseAudioDeviceWithin(device_, closeWait_);
    device_ = 0;
    if (!closed) {
      std::fprintf(stderr,
                   "vizu: the sound device did not close within %lld ms (its driver does not answer): "
                   "left to itself\n",
                   static_cast<long long>(closeWait_.count()));
      leftOpen_ = true;
      // Quitting the driver would wait for the device's thread in turn.
      hold_ = DriverHold::None;
    }
  }
  ReleaseDriver();
  callback_ = nullptr;
  silent_ = false;
  sampleRate_ = 0;
}

void SdlAudio::ReleaseDriver() {
  if (hold_ == DriverHold::Subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (hold_ == DriverHold::ByName) SDL_AudioQuit();
  hold_ = DriverHold::None;
}

void SDLCALL SdlAudio::Fill(void* self, Uint8* stream, int length) {
  std::memset(stream, 0, static_cast<size_t>(length));
  auto& audio = *static_cast<SdlAudio*>(self);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  if (!audio.callback_ || frames <= 0) return;
  try {
    audio.callback_(reinterpret_cast<float*>(stream), frames);
  } catch (...) {
    // An exception must not cross SDL's thread; the buffer plays as silence.
    std::memset(stream, 0, static_cast<size_t>(length));
  }
}

}  // namespace platform::sdl
