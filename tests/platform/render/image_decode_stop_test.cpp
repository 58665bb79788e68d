// A picture decode asks between rows, strips or scans whether a termination
// signal has come, and stops at once when one has: the decode fails with the
// reason that tells the program is ending. Each case runs in a child process
// of its own (a death test), where the handlers are installed and the signal
// raised, so this test program keeps its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/image/format_decoders.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "test_images.h"
#include "test_jpegs.h"
#include "test_tiffs.h"

namespace platform {
namespace {

using render_testing::Bytes;

// Inside a death test: ends the child process with 1 and says why.
void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what.c_str());
  std::fflush(stderr);
  _exit(1);
}

struct StopCase {
  const char* name;
  std::function<Bytes()> file;
};

std::vector<StopCase> StopCases() {
  return {
      {"Png",
       [] {
         render_testing::PngLayout png;
         png.width = 24, png.height = 40, png.colourType = 2;
         png.samples.assign(24 * 40 * 3, 0x55);
         return render_testing::EncodePng(png);
       }},
      {"BaselineJpeg",
       [] {
         render_testing::JpegLayout jpeg;
         jpeg.width = 24, jpeg.height = 40;
         return render_testing::EncodeJpeg(jpeg);
       }},
      {"ProgressiveJpeg",
       [] {
         render_testing::JpegLayout jpeg;
         jpeg.width = 24, jpeg.height = 40, jpeg.progressive = true;
         return render_testing::EncodeJpeg(jpeg);
       }},
      {"TiffInOneStrip", [] { return render_testing::EncodeTiff(FrameBuffer(24, 40, 0x80402010u), {}); }},
      {"TiffBottomUpInStrips",
       [] {
         render_testing::TiffLayout layout;
         layout.bottomUp = true, layout.rowsPerStrip = 8;
         return render_testing::EncodeTiff(FrameBuffer(24, 40, 0x80402010u), layout);
       }},
      {"TiffInTiles",
       [] {
         render_testing::TiffLayout layout;
         layout.tileSide = 16;
         return render_testing::EncodeTiff(FrameBuffer(24, 40, 0x80402010u), layout);
       }},
      {"TiffInSeparatePlanes",
       [] {
         render_testing::TiffLayout layout;
         layout.separatePlanes = true, layout.rowsPerStrip = 8;
         return render_testing::EncodeTiff(FrameBuffer(24, 40, 0x80402010u), layout);
       }},
  };
}

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class ImageDecodeStop : public ::testing::TestWithParam<StopCase> {};

// In the child: the decode with a signal raised at its third step.
void DecodeWithASignalAtTheThirdStep(const Bytes& file) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
  InstallTerminationHandlers();
  int steps = 0;
  int stepsAfter = 0;
  WatchSteps([&](StoppableWork work) {
    Require(work == StoppableWork::ImageDecode, "only the decode asks");
    if (TerminationRequested()) ++stepsAfter;
    if (++steps == 3) raise(SIGTERM);
  });
  std::string reason;
  const bool decoded = DecodeImage(file, reason).has_value();
  WatchSteps({});
  Require(steps >= 3, "the decode asked three times");
  Require(!decoded, "the decode stopped");
  Require(reason == kImageDecodeStopped, "the reason is the stop: " + reason);
  Require(stepsAfter == 0, "no step after the signal");
  _exit(0);
}

TEST_P(ImageDecodeStop, ASignalStopsTheDecodeAtTheNextStep) {
  const Bytes file = GetParam().file();
  std::string error;
  ASSERT_TRUE(DecodeImage(file, error).has_value()) << "decodes when no signal comes: " << error;
  EXPECT_EXIT(DecodeWithASignalAtTheThirdStep(file), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Decoders, ImageDecodeStop, ::testing::ValuesIn(StopCases()),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

}  // namespace
}  // namespace platform
