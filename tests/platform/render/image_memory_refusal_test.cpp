// A picture whose decode needs more memory than the program may take fails
// as an image that cannot be loaded, with the reason, and the program goes
// on. Each case runs in a child process under a limit on its memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "address_space_limit.h"
#include "platform/image/image_decoder.h"
#include "signal_child.h"
#include "test_images.h"
#include "test_jpegs.h"

namespace platform {
namespace {

using render_testing::Bytes;

// 4096 x 4096 pixels: 64 MiB decoded, a few KiB as a file.
constexpr int SIDE = 4096;
constexpr size_t HEADROOM = 16u << 20;

struct LargeImage {
  const char* name;
  std::function<Bytes()> file;
};

void PrintTo(const LargeImage& c, std::ostream* out) { *out << c.name; }

class ImageMemoryRefusal : public ::testing::TestWithParam<LargeImage> {};

TEST_P(ImageMemoryRefusal, ADecodePastTheMemoryLimitFailsWithItsReason) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  const Bytes file = GetParam().file();
  EXPECT_EXIT(
      {
        RequireInChild(LimitAddressSpace(HEADROOM), "the limit is set");
        std::string reason;
        const bool decoded = DecodeImage(file, reason).has_value();
        RequireInChild(!decoded, "the decode fails");
        RequireInChild(reason == kImageOutOfMemory, "the reason is the memory");
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Decoders, ImageMemoryRefusal,
                         ::testing::Values(LargeImage{"Png",
                                                      [] {
                                                        render_testing::PngLayout png;
                                                        png.width = SIDE, png.height = SIDE, png.colourType = 0;
                                                        png.samples.assign(size_t{SIDE} * SIDE, 0x55);
                                                        return render_testing::EncodePng(png);
                                                      }},
                                           LargeImage{"Jpeg",
                                                      [] {
                                                        render_testing::JpegLayout jpeg;
                                                        jpeg.width = SIDE, jpeg.height = SIDE;
                                                        return render_testing::EncodeJpeg(jpeg);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
