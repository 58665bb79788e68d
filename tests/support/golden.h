#pragma once
// Golden images: a test renders a scene onto an opaque frame and compares it
// with tests/golden/<name>.png. With VIZU_UPDATE_GOLDEN=1 in the environment
// the file is rewritten instead and the test fails, naming it: a changed
// golden is always a deliberate commit, whose message says why the new image
// is right (and so does a changed tolerance). On a mismatch
// the rendered frame is written to vizu-golden-actual/<name>.png in the
// system's temporary folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/window/frame.h"

namespace render_testing {

// `tolerance` is the largest difference allowed in one channel.
::testing::AssertionResult MatchesGolden(const std::string& name, const platform::FrameView& frame,
                                         int tolerance = 0);

// Scene material shared by the golden tests: an opaque striped and shaded
// background, and a sprite with soft edges, holes and every level of alpha.
platform::FrameBuffer GoldenBackground(int width, int height);
platform::FrameBuffer GoldenSprite(int width, int height);

}  // namespace render_testing
