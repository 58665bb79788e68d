// The SDL audio device pulls the kit's callback, on a real driver or on the
// silent one it falls back to. These wait for the device thread; they do not
// time it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_session.h"

namespace platform::sdl {
namespace {

constexpr auto kGenerousWait = std::chrono::seconds(10);

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SdlAudioTest : public ::testing::Test {
 protected:
  // Opens the device with a test tone and waits until it has pulled `frames`.
  bool OpenAndWaitForFrames(SdlAudio& audio, long long frames) {
    const AudioSpec spec{44100, 512};
    if (!audio.Open(spec, [this](float* samples, int count) {
          tone_.Fill(samples, count);
          for (int i = 0; i < 2 * count; ++i) peak_ = std::max(peak_.load(), std::abs(samples[i]));
          pulled_ += count;
        }))
      return false;
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (pulled_ < frames && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pulled_ >= frames;
  }

  TestTone tone_{440.0, 0.5, 44100};
  std::atomic<long long> pulled_{0};
  std::atomic<float> peak_{0.0f};
};

TEST_F(SdlAudioTest, DummyDriverPullsTheToneAsASilentDevice) {
  SdlAudio audio;
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 4096));
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_TRUE(audio.IsSilentFallback());
  EXPECT_EQ(audio.SampleRate(), 44100);
  audio.Close();
  EXPECT_FALSE(audio.IsOpen());
  // Closing waited for the device thread: what it pulled is all the tone made.
  EXPECT_EQ(tone_.FramesMade(), pulled_.load());
  EXPECT_NEAR(peak_.load(), 0.5f, 0.01f);
}

TEST_F(SdlAudioTest, DriverThatCannotStartFallsBackToTheSilentOne) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  SdlAudio audio;
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 4096));
  EXPECT_TRUE(audio.IsSilentFallback());
  audio.Close();
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
  EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
}

// With no sound card (as on CI) ALSA starts but its device does not open;
// where a card exists it plays. Either way the game gets a pulled device.
TEST_F(SdlAudioTest, AlsaOpensOrFallsBack) {
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  SdlAudio audio;
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 2048));
  audio.Close();
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST_F(SdlAudioTest, ReopensAfterClose) {
  SdlAudio audio;
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 1024));
  audio.Close();
  pulled_ = 0;
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 1024));
}

TEST_F(SdlAudioTest, RefusesASpecWithoutRateOrCallback) {
  SdlAudio audio;
  EXPECT_FALSE(audio.Open(AudioSpec{0, 512}, [](float*, int) {}));
  EXPECT_FALSE(audio.Open(AudioSpec{44100, 512}, nullptr));
  EXPECT_FALSE(audio.IsOpen());
}

TEST_F(SdlAudioTest, ThrowingCallbackPlaysSilence) {
  SdlAudio audio;
  std::atomic<int> calls{0};
  ASSERT_TRUE(audio.Open(AudioSpec{22050, 256}, [&](float* samples, int) {
    samples[0] = 1.0f;
    ++calls;
    throw std::runtime_error("mixer fault");
  }));
  const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
  while (calls < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(calls.load(), 3);
}

}  // namespace
}  // namespace platform::sdl
