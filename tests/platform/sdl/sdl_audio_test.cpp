// The SDL audio device pulls the kit's callback, on a real driver or on the
// silent one it falls back to. These wait for the device thread; they do not
// time it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_session.h"
#include "temp_folder.h"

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
  SdlAudio audio(kGenerousWait);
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
  SdlAudio audio(kGenerousWait);
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 4096));
  EXPECT_TRUE(audio.IsSilentFallback());
  audio.Close();
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
  EXPECT_EQ(SDL_GetCurrentAudioDriver(), nullptr);
}

// A driver that starts but whose device does not open (ALSA pointed at a
// device that does not exist, so no test plays on the machine's sound card):
// the game still gets a pulled device, the silent one.
TEST_F(SdlAudioTest, AlsaOpensOrFallsBack) {
  ScopedEnv driver("SDL_AUDIODRIVER", "alsa");
  ScopedEnv device("AUDIODEV", "vizu_test_no_such_device");
  SdlAudio audio(kGenerousWait);
  ASSERT_TRUE(OpenAndWaitForFrames(audio, 2048));
  EXPECT_TRUE(audio.IsSilentFallback());
  audio.Close();
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST_F(SdlAudioTest, ReopensAfterClose) {
  SdlAudio audio(kGenerousWait);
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

// What the device is handed, through SDL's disk driver, which writes it to a
// file: `callback` runs until it has been called `calls` times.
std::vector<uint8_t> DeviceOutput(const testing_support::TempFolder& folder, int calls,
                                  const std::function<void(float*, int)>& callback) {
  const std::string file = (folder.path() / "device.raw").string();
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  std::atomic<int> made{0};
  {
    SdlAudio audio(kGenerousWait);
    if (!audio.Open(AudioSpec{22050, 256}, [&](float* samples, int count) {
          ++made;
          callback(samples, count);
        })) {
      return {};
    }
    EXPECT_FALSE(audio.IsSilentFallback()) << "the disk driver did not start";
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (made < calls && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(made.load(), calls);
  }
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(SdlAudioTest, ThrowingCallbackPlaysSilence) {
  testing_support::TempFolder folder;
  // The same buffers from a callback that returns reach the device as sound...
  const auto played = DeviceOutput(folder, 3, [](float* samples, int count) {
    std::fill(samples, samples + 2 * count, 0.5f);
  });
  ASSERT_FALSE(played.empty());
  EXPECT_TRUE(std::any_of(played.begin(), played.end(), [](uint8_t b) { return b != 0; }));
  // ...and from one that throws, having written into its buffer, as silence.
  const auto thrown = DeviceOutput(folder, 3, [](float* samples, int count) {
    std::fill(samples, samples + 2 * count, 1.0f);
    throw std::runtime_error("mixer fault");
  });
  ASSERT_FALSE(thrown.empty()) << "nothing reached the device";
  EXPECT_TRUE(std::all_of(thrown.begin(), thrown.end(), [](uint8_t b) { return b == 0; }))
      << "a throwing callback's samples reached the device";
}

// A device whose driver does not answer (SDL's disk driver waiting 1,000 s
// between two pulls, as a hung sound server does) holds no close: it is
// given up after the bound, its callback is not called again (what it
// renders may go), and SDL's audio is left running, as quitting it would
// wait for the same thread. In a child process of its own, which ends
// without tearing SDL down; an alarm ends a child whose close hangs.
TEST(SdlAudioStalledTest, ACloseTheDeviceDoesNotAnswerIsGivenUp) {
  EXPECT_EXIT(
      {
        alarm(60);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "1000000", 1);
        std::atomic<int> calls{0};
        SdlAudio audio(std::chrono::milliseconds(200));
        if (!audio.Open(AudioSpec{22050, 256}, [&calls](float*, int) { ++calls; })) _exit(2);
        if (audio.IsSilentFallback()) _exit(3);
        // The device pulls once, then waits in its driver.
        while (calls.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.Close();
        if (!audio.DeviceLeftOpen() || audio.IsOpen()) _exit(4);
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) _exit(5);
        const int callsAtClose = calls.load();
        // Opened again, it takes a device anew.
        std::atomic<int> later{0};
        if (!audio.Open(AudioSpec{22050, 256}, [&later](float*, int) { ++later; })) _exit(6);
        while (later.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (calls.load() != callsAtClose) _exit(7);
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "the sound device did not close within 200 ms");
}

}  // namespace
}  // namespace platform::sdl
