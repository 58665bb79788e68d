// The kit plays its mixer through the backend's audio device: under the
// headless backend the virtual clock pulls the mix, so a sound advances
// exactly as far as game time does.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"

namespace platform {
namespace {

TEST(KitSound, TheMixerPlaysThroughTheDeviceAtTheClocksPace) {
  auto owned = std::make_unique<HeadlessBackend>();
  HeadlessBackend& backend = *owned;
  Kit kit(std::move(owned));
  ASSERT_TRUE(kit.StartSound());

  // Two seconds of a quiet tone at the mixer's own rate, looping.
  const int sound = kit.mixer().LoadFromSamples(std::vector<float>(2 * 44100, 0.25f), 1, 44100);
  ASSERT_GT(sound, 0);
  ASSERT_TRUE(kit.mixer().Play(sound, PlayMode::Loop, true));
  backend.clock().Advance(500000);  // half a second of game time

  EXPECT_GE(backend.audio().FramesPulled(), 44100 / 2 - 1024);
  EXPECT_NEAR(static_cast<double>(kit.mixer().CurrentTimeMs(sound)), 500.0, 30.0);
  EXPECT_TRUE(kit.ReleaseHandle(sound));
}

TEST(KitSound, TheRendererAndMixerShareTheKitsHandleNumbers) {
  Kit kit(std::make_unique<HeadlessBackend>());
  const int image = kit.renderer().MakeImage(4, 4, true);
  const int sound = kit.mixer().LoadFromSamples(std::vector<float>(100, 0.0f), 1, 22050);
  ASSERT_GT(image, 0);
  ASSERT_GT(sound, 0);
  EXPECT_NE(image, sound);
  EXPECT_TRUE(kit.ReleaseHandle(image));
  EXPECT_TRUE(kit.ReleaseHandle(sound));
  EXPECT_EQ(kit.handles().LiveCount(), 0u);
}

}  // namespace
}  // namespace platform
