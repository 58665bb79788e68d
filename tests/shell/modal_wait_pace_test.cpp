// The game after a box that waited for the player (the screenshot notice,
// a debug page), on the headless backend's virtual clock: it goes on at
// its pace, a frame every 1/60 s with no burst of frames making up the time
// the box stood, and the trace grows by one line a frame, the box's passes
// included, as each frame ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "game_run_fixture.h"
#include "platform/kit.h"
#include "shell/frame_steps.h"

namespace game_testing {
namespace {

// What each frame of the game sees as its update begins.
struct FrameSample {
  int64_t micros = 0;         // the virtual clock
  int64_t framesCounted = 0;  // the harness's count, this frame included
  int64_t traceLines = 0;     // lines in the trace file
};

int64_t LinesIn(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  int64_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  return lines;
}

class FrameRecorder : public FrameSteps {
 public:
  FrameRecorder(std::vector<FrameSample>& samples, std::filesystem::path trace)
      : samples_(samples), trace_(std::move(trace)) {}
  void MapUpdate() override {
    platform::Kit& kit = platform::TheKit();
    samples_.push_back({kit.clock().NowMicros(), kit.FramesCounted(), LinesIn(trace_)});
    FrameSteps::MapUpdate();
  }

 private:
  std::vector<FrameSample>& samples_;
  std::filesystem::path trace_;
};

struct WaitCase {
  std::string name;
  std::vector<std::string> tokens;
  std::string opensTheBox;  // a key pressed at frame kBoxFrame
  friend void PrintTo(const WaitCase& wait, std::ostream* out) { *out << wait.name; }
};

constexpr int64_t kBoxFrame = 100;
// The box stands this many passes of 16 ms (about five seconds).
constexpr int64_t kBoxPasses = 300;
constexpr int64_t kFramesAfter = 120;
constexpr int64_t kPeriodMicros = 16650;

class ModalWaitPaceTest : public GameRunTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ModalWaitPaceTest, TheGameGoesOnAtItsPaceAndTheTraceGrowsOneLineAFrame) {
  const std::filesystem::path trace = game() / "trace.txt";
  std::vector<FrameSample> samples;
  InstallFrameSteps(std::make_unique<FrameRecorder>(samples, trace));
  TraceTo(trace);
  platform::InputScript script;
  std::string error;
  const std::string text = std::to_string(kBoxFrame) + " key press " + GetParam().opensTheBox + "\n" +
                           std::to_string(kBoxFrame + kBoxPasses) + " key press Z\n";
  ASSERT_TRUE(platform::ParseInputScript(text, script, error)) << error;
  window().SetInputScript(std::move(script));
  const int64_t frames = kBoxFrame + kBoxPasses + kFramesAfter;
  ASSERT_EQ(Run(frames, GetParam().tokens), 0);

  // The frame in which the box stood: the next one comes hundreds of counts on.
  size_t after = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i].framesCounted - samples[i - 1].framesCounted > kBoxPasses / 2) after = i;
  }
  ASSERT_GT(after, 0u) << "the box never waited";
  const int64_t waited = samples[after].micros - samples[after - 1].micros;
  EXPECT_GT(waited, 4'000'000) << "the box stood for about five seconds";

  // Every frame sees the lines of all the frames before it: the box's
  // passes were written as they went by, not all at once after it.
  const auto behind = std::find_if(samples.begin(), samples.end(), [](const FrameSample& sample) {
    return sample.traceLines != sample.framesCounted - 1;
  });
  if (behind != samples.end())
    ADD_FAILURE() << "frame " << behind->framesCounted << " began with " << behind->traceLines << " lines written";
  EXPECT_EQ(LinesIn(trace), frames);

  // After the box, one frame a period: none of them hurried.
  ASSERT_GT(samples.size(), after + 60);
  for (size_t i = after + 1; i < after + 60; ++i) {
    const int64_t gap = samples[i].micros - samples[i - 1].micros;
    EXPECT_GE(gap, kPeriodMicros - 1000) << "frame " << samples[i].framesCounted << " came early";
    EXPECT_LE(gap, 3 * kPeriodMicros) << "frame " << samples[i].framesCounted << " came late";
    EXPECT_EQ(samples[i].framesCounted, samples[i - 1].framesCounted + 1);
  }
  const double perFrame = static_cast<double>(samples[after + 59].micros - samples[after].micros) / 59;
  EXPECT_NEAR(perFrame, kPeriodMicros, 500);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ModalWaitPaceTest,
                         ::testing::Values(WaitCase{"ScreenshotNotice", {}, "Pause"},
                                           WaitCase{"DebugPage", {"Test_Of_Main"}, "F7"}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace game_testing
