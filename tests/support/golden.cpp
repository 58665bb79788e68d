/*
 * Compares a rendered frame with a stored PNG and builds the deterministic images that scenes are
 * drawn from. The comparison first insists on opaque pixels, then either rewrites the stored image
 * or decodes it and looks for differences. A mismatch leaves the rendering in the temporary folder
 * for inspection. Background and sprite are computed from pixel coordinates alone, so each size
 * gives the same pixels on every run.
 */
#include "golden.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/image/image_decoder.h"
#include "test_images.h"

#ifndef VIZU_GOLDEN_DIR
#error "VIZU_GOLDEN_DIR must name the folder of the golden images"
#endif

namespace render_testing {
namespace {

Bytes OpaqueFrameAsPng(const platform::FrameView& frame) {
  PngLayout layout;
  // Colour type 2 is PNG's RGB without alpha, hence three samples per pixel below. Dropping alpha
  // loses nothing, because MatchesGolden has already turned away frames that are not opaque.
  layout.width = frame.width, layout.height = frame.height, layout.colourType = 2;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t p = frame.At(x, y);
      // Pixels are 0xAARRGGBB and each cast keeps the low byte: 0xFF102030 gives 0x10, 0x20, 0x30.
      layout.samples.insert(layout.samples.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                               static_cast<uint8_t>(p)});
    }
  }
  return EncodePng(layout);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string& name, const platform::FrameView& frame, int tolerance) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (frame.At(x, y) >> 24 != 0xFF) {
        return ::testing::AssertionFailure() << name << ": golden scenes must be opaque; pixel (" << x << ", " << y
                                             << ") is " << Hex(frame.At(x, y));
      }
    }
  }
  const std::filesystem::path golden = std::filesystem::path(VIZU_GOLDEN_DIR) / (name + ".png");
  const char* update = std::getenv("VIZU_UPDATE_GOLDEN");
  // Handled before the golden is opened, so an update can also create one that does not exist yet.
  // Values other than "1" leave the comparison on.
  if (update && std::string(update) == "1") {
    // An update never passes: the new image must be looked at and committed
    // on purpose, with the reason it is right.
    WriteFile(golden, OpaqueFrameAsPng(frame));
    return ::testing::AssertionFailure() << "golden image " << name << " rewritten at " << golden
                                         << " (VIZU_UPDATE_GOLDEN=1); review it and commit it saying why it is right";
  }
  std::ifstream in(golden, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure() << "no golden image " << golden
                                         << "; run the test with VIZU_UPDATE_GOLDEN=1 to make it";
  }
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto expected = platform::DecodeImage(bytes, error);
  if (!expected) return ::testing::AssertionFailure() << golden << ": " << error;
  const platform::FrameView want = expected->frame.View();
  std::string difference = FirstDifference(want, frame);
  // A difference is forgiven only between frames of equal size, which is tested first so that
  // channels are compared only where both frames have the pixel. With tolerance 2, a largest
  // difference of 2 passes and 3 fails.
  if (!difference.empty() && want.width == frame.width && want.height == frame.height &&
      MaxChannelDifference(want, frame) <= tolerance) {
    difference.clear();
  }
  if (difference.empty()) return ::testing::AssertionSuccess();
  const std::filesystem::path actualFolder = std::filesystem::temp_directory_path() / "vizu-golden-actual";
  std::filesystem::create_directories(actualFolder);
  const std::filesystem::path actual = actualFolder / (name + ".png");
  WriteFile(actual, OpaqueFrameAsPng(frame));
  // The -1 in the message stands for frames of different sizes, for which no channel difference is
  // computed.
  return ::testing::AssertionFailure() << name << " differs from its golden image " << difference
                                       << " (largest channel difference "
                                       << (want.width == frame.width && want.height == frame.height
                                               ? MaxChannelDifference(want, frame)
                                               : -1)
                                       << ", allowed " << tolerance << "); the rendering is in " << actual;
}

platform::FrameBuffer GoldenBackground(int width, int height) {
  platform::FrameBuffer frame(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Vertical stripes 8 pixels wide that repeat every 32: x = 17 lies in band 2, so red is 120.
      const uint32_t band = (x / 8) % 4;
      const uint32_t r = band == 0 ? 230 : band == 1 ? 40 : band == 2 ? 120 : 250;
      // Green runs from 0 in the top row to 255 in the bottom one. The max keeps a frame one pixel
      // high from dividing by zero.
      const uint32_t g = static_cast<uint32_t>(255 * y / std::max(1, height - 1));
      const uint32_t b = ((x + y) / 4) % 2 ? 200 : 30;
      frame.pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return frame;
}

platform::FrameBuffer GoldenSprite(int width, int height) {
  platform::FrameBuffer frame(width, height, 0);
  // The middle of the pixel grid: a width of 5 gives 2, a width of 4 gives 1.5, between two
  // pixels.
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // An ellipse that fades out over its outer quarter, with a hole.
      const double dx = (x - cx) / (width / 2.0), dy = (y - cy) / (height / 2.0);
      const double d = std::sqrt(dx * dx + dy * dy);
      // Full inside 0.75 of the radius, then falling linearly to nothing at the edge: d = 0.875
      // gives 0.5, which becomes a = 128.
      double alpha = d >= 1 ? 0 : d <= 0.75 ? 1 : (1 - d) / 0.25;
      if (std::fabs(dx + 0.3) < 0.12 && std::fabs(dy) < 0.2) alpha = 0;
      const uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255));
      const uint32_t r = 255 * x / std::max(1, width - 1), g = 255 - 255 * y / std::max(1, height - 1), b = 160;
      // Premultiplies a channel by alpha, with 127 added so that the integer division rounds to
      // nearest: c = 160 with a = 128 gives 80. No channel can exceed its alpha, and clear pixels
      // come out as zero throughout.
      auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
      frame.pixels[static_cast<size_t>(y) * width + x] = a << 24 | pm(r) << 16 | pm(g) << 8 | pm(b);
    }
  }
  return frame;
}

}  // namespace render_testing
