#pragma once
// What the program shows until it plays games: a test pattern drawn in
// memory, run in a paced loop. Colour bars and a grey ramp prove the colours
// and the scaling; a block that moves every frame proves the frames change; a
// cross-hair follows the mouse (filled while a button is down) and a bar
// lights while any key or pad button is held, proving the input.
#include <cstdint>
#include <string>

#include "platform/input/input_state.h"
#include "platform/kit.h"
#include "platform/window/frame.h"

namespace shell {

class TestPattern {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kBarsBottom = 320;  // colour bars above, grey ramp below
  static constexpr int kRampBottom = 400;  // the moving block and the input bar below
  static constexpr int kInputBarTop = 460;
  static constexpr uint32_t kInputBarLit = 0xFFFFFFFFu;
  static constexpr uint32_t kInputBarIdle = 0xFF303030u;

  // Draws frame number `frame` (0 is the first) into `screen`, which is made
  // kWidth x kHeight.
  static void Draw(int64_t frame, const platform::InputSnapshot& input, platform::FrameBuffer& screen);
};

// Opens the window ("Vizu", 640 x 480) and runs the test pattern at 60 frames
// a second by the kit's clock: process messages, poll input, draw, present,
// wait. Ends when the window closes or after `frameLimit` frames (0: no
// limit). False, with the reason in `error`, when the window cannot open.
bool RunTestPattern(platform::Kit& kit, int64_t frameLimit, std::string& error);

}  // namespace shell
