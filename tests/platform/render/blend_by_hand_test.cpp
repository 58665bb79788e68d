// Each blend mode on a few pixels whose results were worked out by hand from
// the mode's definition, in real numbers, not from our formulas: the loops
// (and the reference the other blend tests hold them to) must land within one
// step of each, since they round after each product.
//
// Pixels are premultiplied ARGB. The destination is an opaque screen pixel
// (200, 100, 40); the sources are opaque (60, 180, 255), half transparent
// (alpha 128, stored 128, 0, 50) and fully transparent. "dim" is opacity 128
// with the brightness (255, 128, 0): red kept, green halved, blue gone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "blend_reference.h"
#include "platform/render/blend_kernels.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Hex;

constexpr uint32_t kScreen = 0xFFC86428;
constexpr uint32_t kOpaque = 0xFF3CB4FF;
constexpr uint32_t kHalf = 0x80800032;
constexpr uint32_t kClear = 0x00000000;

struct HandCase {
  BlendMode mode;
  uint32_t source;
  bool dim;
  uint32_t expected;
  const char* why;
};

// How each expected pixel follows from the definition (s the tinted source,
// o the opacity, d the screen, all channels 0..255):
const HandCase kCases[] = {
    // None: s over d; the opacity does not count.
    {BlendMode::None, kOpaque, false, 0xFF3CB4FF, "the source as it is"},
    {BlendMode::None, kOpaque, true, 0xFF3C5A00, "tinted: green 180 x 128/255 = 90.4, blue 0"},
    {BlendMode::None, kHalf, false, 0xFFE43246, "red 128 + 200 x 127/255 = 227.6"},
    {BlendMode::None, kHalf, true, 0xFFE43214, "blue 0 + 40 x 127/255 = 19.9"},
    {BlendMode::None, kClear, true, kScreen, "a clear pixel leaves the screen"},
    // Alpha: (s x o/255) over d.
    {BlendMode::Alpha, kOpaque, false, 0xFF3CB4FF, "full opacity: the source"},
    {BlendMode::Alpha, kOpaque, true, 0xFF825F14, "red 60 x 128/255 + 200 x 127/255 = 129.7"},
    {BlendMode::Alpha, kHalf, false, 0xFFE43246, "as None at full opacity"},
    {BlendMode::Alpha, kHalf, true, 0xFFD64B1E, "alpha 64.3: red 64.3 + 200 x 190.7/255 = 213.9"},
    {BlendMode::Alpha, kClear, false, kScreen, "a clear pixel leaves the screen"},
    // Add: d + s x o/255, at most 255.
    {BlendMode::Add, kOpaque, false, 0xFFFFFFFF, "every channel saturates"},
    {BlendMode::Add, kOpaque, true, 0xFFE69128, "red 200 + 30.1, green 100 + 45.4, blue + 0"},
    {BlendMode::Add, kHalf, false, 0xFFFF645A, "red saturates, blue 40 + 50"},
    {BlendMode::Add, kHalf, true, 0xFFFF6428, "red 200 + 64.3 saturates, blue tinted away"},
    {BlendMode::Add, kClear, true, kScreen, "adding nothing"},
    // Subtract: d - s x o/255, at least 0.
    {BlendMode::Subtract, kOpaque, false, 0xFF8C0000, "red 200 - 60, green and blue down to 0"},
    {BlendMode::Subtract, kOpaque, true, 0xFFAA3728, "red 200 - 30.1, green 100 - 45.4"},
    {BlendMode::Subtract, kHalf, false, 0xFF486400, "red 200 - 128, blue 40 - 50 stops at 0"},
    {BlendMode::Subtract, kHalf, true, 0xFF886428, "red 200 - 64.3"},
    {BlendMode::Subtract, kClear, false, kScreen, "subtracting nothing"},
    // Multiply: d x (1 - o/255 + o/255 x s/255), the source's alpha ignored
    // (its stored colour counts, so a clear pixel is black).
    {BlendMode::Multiply, kOpaque, false, 0xFF2F4728, "red 200 x 60/255 = 47.1"},
    {BlendMode::Multiply, kOpaque, true, 0xFF7B4414, "red 200 x (127/255 + 128/255 x 60/255) = 123.2"},
    {BlendMode::Multiply, kHalf, false, 0xFF640008, "red 200 x 128/255 = 100.4"},
    {BlendMode::Multiply, kHalf, true, 0xFF963214, "red 200 x (127/255 + 128/255 x 128/255) = 150"},
    {BlendMode::Multiply, kClear, false, 0xFF000000, "black times anything"},
    {BlendMode::Multiply, kClear, true, 0xFF643214, "half way to black"},
    // InvertSource: the unpremultiplied colour c becomes 255 - c, then as Alpha.
    {BlendMode::InvertSource, kOpaque, false, 0xFFC34B00, "red 255 - 60 = 195"},
    {BlendMode::InvertSource, kOpaque, true, 0xFFC58494, "blue tinted to 0, inverted to 255, at opacity 128"},
    {BlendMode::InvertSource, kHalf, false, 0xFF64B262, "green 128 - 0 + 100 x 127/255 = 177.8"},
    {BlendMode::InvertSource, kHalf, true, 0xFF968B5E, "red (128 - 128) x 128/255 + 200 x 190.7/255 = 149.6"},
    {BlendMode::InvertSource, kClear, true, kScreen, "a clear pixel leaves the screen"},
    // MultiplyAlpha: d x (1 - w + w x c/255), w = o/255 x alpha/255, c unpremultiplied.
    {BlendMode::MultiplyAlpha, kOpaque, false, 0xFF2F4728, "opaque: as Multiply"},
    {BlendMode::MultiplyAlpha, kOpaque, true, 0xFF7B4414, "opaque: as Multiply"},
    {BlendMode::MultiplyAlpha, kHalf, false, 0xFFC8321C, "w = 0.5: blue 40 x (0.5 + 0.5 x 99.6/255) = 27.8"},
    {BlendMode::MultiplyAlpha, kHalf, true, 0xFFC84B1E, "w = 0.25: green 100 x 0.75 = 74.8"},
    {BlendMode::MultiplyAlpha, kClear, false, kScreen, "w = 0: the screen"},
};

bool WithinOneStep(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1) return false;
  }
  return true;
}

BlendParams ParamsOf(const HandCase& c) {
  BlendParams p;
  p.mode = c.mode;
  if (c.dim) p.opacity = 128, p.red = 255, p.green = 128, p.blue = 0;
  return p;
}

TEST(BlendByHand, EveryModeLandsOnTheHandWorkedPixels) {
  for (const HandCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " source " << Hex(c.source)
                                      << (c.dim ? " dim" : " full") << ": " << c.why);
    const BlendParams p = ParamsOf(c);
    for (BlendKernelLevel level : {BlendKernelLevel::Baseline, BlendKernelLevel::Avx2, BlendKernelLevel::Avx512}) {
      if (!BlendKernelLevelAvailable(level)) continue;
      uint32_t dst = kScreen;
      BlendRow(p, &dst, &c.source, 1, level);
      EXPECT_TRUE(WithinOneStep(dst, c.expected)) << Hex(dst) << ", by hand " << Hex(c.expected);
      uint32_t solid = kScreen;
      BlendSolidRow(p, &solid, c.source, 1, level);
      EXPECT_TRUE(WithinOneStep(solid, c.expected)) << "solid " << Hex(solid) << ", by hand " << Hex(c.expected);
    }
    const uint32_t reference = render_testing::ReferenceBlend(p, kScreen, c.source);
    EXPECT_TRUE(WithinOneStep(reference, c.expected)) << "reference " << Hex(reference) << ", by hand "
                                                      << Hex(c.expected);
  }
}

// A draw without transparency reads every source pixel as opaque: the half
// transparent pixel's stored colour replaces the screen.
TEST(BlendByHand, AnOpaqueDrawIgnoresTheSourceAlpha) {
  BlendParams p;
  p.mode = BlendMode::None;
  p.opaqueSource = true;
  uint32_t dst = kScreen;
  BlendRow(p, &dst, &kHalf, 1);
  EXPECT_EQ(Hex(dst), Hex(0xFF800032));
}

}  // namespace
}  // namespace platform
