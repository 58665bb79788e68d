// JPEG files of several scans: a progressive file decodes as its baseline
// twin does, a file of more scans than any encoder writes is refused by the
// name of its file, and a progressive image whose coefficients would not fit
// beside it within one image's memory is refused before they are read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/handles/handle_registry.h"
#include "platform/image/image_decoder.h"
#include "platform/render/renderer.h"
#include "test_jpegs.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::EncodeJpeg;
using render_testing::JpegLayout;
using render_testing::JpegScan;

// A grey script of `count` scans (65 to 127): the DC, then each AC
// coefficient at half precision in a scan of its own, then the refinements
// of the first ones until the count is reached.
std::vector<JpegScan> GreyScans(int count) {
  std::vector<JpegScan> scans = {{{0}, 0, 0, 0, 0}};
  for (int k = 1; k <= 63; ++k) scans.push_back({{0}, k, k, 0, 1});
  for (int k = 1; static_cast<int>(scans.size()) < count; ++k) scans.push_back({{0}, k, k, 1, 0});
  return scans;
}

// The decode's outcome through the renderer, as a game loads a picture file.
struct LoadResult {
  bool loaded = false;
  std::string error;
};

LoadResult LoadAs(const Bytes& bytes, const std::string& path) {
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  const FileReader read = [&](std::string_view, std::string&) { return std::optional<std::vector<uint8_t>>(bytes); };
  const int handle = renderer.LoadImageFile(read, path);
  return {handle >= 0, renderer.LastError()};
}

TEST(JpegScans, ARealProgressiveFileDecodesAsItsBaselineTwin) {
  JpegLayout layout;
  layout.width = 40, layout.height = 24;
  const Bytes baseline = EncodeJpeg(layout);
  layout.progressive = true;
  ASSERT_EQ(render_testing::JpegScanCount(layout), 10);
  const Bytes progressive = EncodeJpeg(layout);
  std::string error;
  const auto a = DecodeImage(baseline, error);
  ASSERT_TRUE(a) << error;
  const auto b = DecodeImage(progressive, error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(render_testing::FirstDifference(a->frame.View(), b->frame.View()), "");
}

TEST(JpegScans, MoreScansThanTheMostAreRefusedByTheFileName) {
  JpegLayout layout;
  layout.components = 1, layout.width = 32, layout.height = 16;
  layout.scans = GreyScans(kMostJpegScans);
  const LoadResult most = LoadAs(EncodeJpeg(layout), "Picture/most.jpg");
  EXPECT_TRUE(most.loaded) << most.error;

  layout.scans = GreyScans(kMostJpegScans + 1);
  const LoadResult tooMany = LoadAs(EncodeJpeg(layout), "Picture/scans.jpg");
  EXPECT_FALSE(tooMany.loaded);
  EXPECT_EQ(tooMany.error.rfind("Picture/scans.jpg: ", 0), 0u) << tooMany.error;
  EXPECT_NE(tooMany.error.find("scans"), std::string::npos) << tooMany.error;
}

// Writes `width` x `height` into the frame header of a JPEG.
Bytes WithClaimedSize(Bytes jpeg, int width, int height) {
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = static_cast<uint8_t>(height >> 8), jpeg[i + 6] = static_cast<uint8_t>(height);
      jpeg[i + 7] = static_cast<uint8_t>(width >> 8), jpeg[i + 8] = static_cast<uint8_t>(width);
      return jpeg;
    }
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

TEST(JpegScans, AProgressiveImageCountsItsCoefficientsAgainstTheImageBound) {
  // 8192 x 6144 grey is within the pixel bound, but its coefficients (two
  // bytes a pixel) beside its pixels (four) are not: refused from the header.
  JpegLayout layout;
  layout.components = 1;
  layout.progressive = true;
  const Bytes claimed = WithClaimedSize(EncodeJpeg(layout), 8192, 6144);
  std::string error;
  EXPECT_TRUE(ImageSizeAllowed(8192, 6144, error));
  EXPECT_FALSE(DecodeImage(claimed, error).has_value());
  EXPECT_NE(error.find("too large (8192 x 6144"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
