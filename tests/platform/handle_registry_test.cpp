/*
 * Checks the registry that hands out handle numbers and passes a release on to the object that
 * owns the handle. Each test allocates for one or two recording owners, releases or forgets
 * handles, and then looks at what the owners were told.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/handles/handle_registry.h"

namespace platform {
namespace {

// Notes each handle it is told to release, in order, so a test can see which owner was called and
// how often.
struct RecordingOwner : HandleOwner {
  std::vector<int> released;
  void ReleaseHandle(int handle) override { released.push_back(handle); }
};

TEST(HandleRegistry, HandlesStartAtOneAndAreNeverReused) {
  HandleRegistry registry;
  RecordingOwner owner;
  const int a = registry.Allocate(owner);
  const int b = registry.Allocate(owner);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_TRUE(registry.Release(a));
  EXPECT_EQ(registry.Allocate(owner), 3);  // a stale handle never names a newer object
}

TEST(HandleRegistry, OneCallReleasesAnyHandleThroughItsOwner) {
  HandleRegistry registry;
  // Both owners draw from one series of numbers, so a number alone is enough to find its owner.
  RecordingOwner images, sounds;
  const int image = registry.Allocate(images);
  const int sound = registry.Allocate(sounds);
  EXPECT_TRUE(registry.Release(sound));
  EXPECT_TRUE(registry.Release(image));
  EXPECT_EQ(images.released, std::vector<int>{image});
  EXPECT_EQ(sounds.released, std::vector<int>{sound});
  EXPECT_EQ(registry.LiveCount(), 0u);
}

TEST(HandleRegistry, UnknownAndReleasedHandlesAreRefused) {
  HandleRegistry registry;
  RecordingOwner owner;
  const int h = registry.Allocate(owner);
  EXPECT_FALSE(registry.Release(-1));
  EXPECT_FALSE(registry.Release(0));
  // h + 1 is the number the next allocation would get, but it has not been handed out yet.
  EXPECT_FALSE(registry.Release(h + 1));
  EXPECT_TRUE(registry.Release(h));
  EXPECT_FALSE(registry.Release(h));
  // Of the two releases of h only the first reached the owner, so an object cannot be freed twice
  // through its handle.
  EXPECT_EQ(owner.released.size(), 1u);
}

// For an owner that has already let go of its object: after Forget the number is unknown, and a
// later release is refused without a call.
TEST(HandleRegistry, ForgetDropsAHandleWithoutCallingItsOwner) {
  HandleRegistry registry;
  RecordingOwner owner;
  const int h = registry.Allocate(owner);
  registry.Forget(h);
  EXPECT_EQ(registry.OwnerOf(h), nullptr);
  EXPECT_FALSE(registry.Release(h));
  EXPECT_TRUE(owner.released.empty());
}

}  // namespace
}  // namespace platform
