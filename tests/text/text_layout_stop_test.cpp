// The layout of a long text (a message's or a text picture's, up to the bound
// of its expansion) asks between characters whether a termination signal has
// come, and one that has ends the layout there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "platform/system/step_stops.h"
#include "signal_child.h"
#include "text/escape_expansion.h"
#include "text_render_fixture.h"

namespace text_testing {
namespace {

TEST_F(TextRenderTest, ALongLayoutAsksTheStopBetweenCharacters) {
  Vizu_TextBlock block = Block(std::string(MESSAGE_TEXT_MAX_BYTES, 'a'));
  int asked = 0;
  platform::WatchSteps([&asked](platform::StoppableWork work) {
    if (work == platform::StoppableWork::TextLayout) ++asked;
  });
  int32_t width = 0, height = 0;
  block.Measure(width, height);
  platform::WatchSteps({});
  EXPECT_EQ(width, static_cast<int32_t>(MESSAGE_TEXT_MAX_BYTES) * 10) << "laid out whole";
  EXPECT_GE(asked, static_cast<int>(MESSAGE_TEXT_MAX_BYTES / 1024));
}

TEST_F(TextRenderTest, ATerminationSignalStopsTheLayoutBetweenCharacters) {
  EXPECT_EXIT(
      {
        TakeTerminationHandlersAfresh();
        Vizu_TextBlock block = Block(std::string(MESSAGE_TEXT_MAX_BYTES, 'a'));
        int asked = 0;
        platform::WatchSteps([&asked](platform::StoppableWork work) {
          if (work == platform::StoppableWork::TextLayout && ++asked == 2) raise(SIGTERM);
        });
        int32_t width = 0;
        int32_t height = 0;
        block.Measure(width, height);
        RequireInChild(block.scanPos > 0 && block.scanPos < static_cast<int32_t>(MESSAGE_TEXT_MAX_BYTES),
                       "the layout stops part way");
        platform::EndByTerminationSignal();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace text_testing
