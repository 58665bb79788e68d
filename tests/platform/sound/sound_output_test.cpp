#include "platform/sound/sound_output.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A device that keeps the callback so the test can pull from it.
class PulledDevice final : public AudioOutput {
 public:
  AudioSpec spec;
  AudioCallback callback;
  bool Open(const AudioSpec& wanted, AudioCallback fill) override {
    spec = wanted;
    callback = std::move(fill);
    return true;
  }
  void Close() override { callback = nullptr; }
  bool IsOpen() const override { return callback != nullptr; }
  bool IsSilentFallback() const override { return false; }
  int SampleRate() const override { return spec.sampleRate; }
};

TEST(SoundOutput, TheDeviceRunsAtTheMixersRateAndPullsItsMix) {
  HandleRegistry handles;
  SoundMixer mixer(handles, 32000);
  PulledDevice device;
  ASSERT_TRUE(PlayMixerThrough(device, mixer, 512));
  EXPECT_EQ(device.spec.sampleRate, 32000);
  EXPECT_EQ(device.spec.framesPerBuffer, 512);
  const int sound = mixer.LoadFromSamples(std::vector<float>(100, 0.5f), 1, 32000);
  mixer.Play(sound, PlayMode::Once, true);
  // -9 is no sample of this mix, so a float the callback left unwritten fails the comparison.
  std::vector<float> out(2 * 4, -9.0f);
  device.callback(out.data(), 4);
  EXPECT_EQ(out, std::vector<float>(8, 0.5f));
  device.Close();
}

}  // namespace
}  // namespace platform
