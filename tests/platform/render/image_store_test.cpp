/*
 * Drives a Renderer through its image, view, soft image, draw target and screen calls and checks
 * the results as pixel values, sizes and handle counts. Most tests share one fixture: a handle
 * registry and a renderer on it, whose images and soft images both take their handles from that
 * registry. A test makes or loads an image, acts on it by its handle, then reads pixels back
 * through PixelsOf, Screen or SoftImagePixels. Test pictures are encoded to PNG in memory, so the
 * decoder is exercised too, and the final test reads one from a real folder through the game file
 * system.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/files/game_files.h"
#include "platform/render/file_reader.h"
#include "platform/render/renderer.h"
#include "temp_folder.h"
#include "test_images.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::Hex;

// Colour type 2 is RGB without alpha, so the samples are three to a pixel and the decoded pixels
// come out with alpha FF: 255, 0, 0 reads back as FFFF0000.
Bytes SolidPng(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  render_testing::PngLayout layout;
  layout.width = w, layout.height = h, layout.colourType = 2;
  for (int i = 0; i < w * h; ++i) layout.samples.insert(layout.samples.end(), {r, g, b});
  return render_testing::EncodePng(layout);
}

// x and y count from the image's own corner, so for a view they are relative to the view and not
// to its source.
uint32_t PixelAt(const Renderer& renderer, int image, int x, int y) { return renderer.PixelsOf(image).At(x, y); }

// The registry must be declared before the renderer: members are destroyed in reverse order, and a
// dying renderer gives its handles back to the registry. The loops and corner checks below rely on
// the 64 x 48 screen.
struct RendererTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 64, 48};
};

TEST_F(RendererTest, HandlesStartAtOneAndFailureIsMinusOneWithAReason) {
  EXPECT_EQ(renderer.LoadImage(SolidPng(2, 2, 1, 2, 3)), 1);
  EXPECT_EQ(renderer.LoadImage(Bytes{1, 2, 3}), -1);
  EXPECT_FALSE(renderer.LastError().empty());
  EXPECT_EQ(renderer.MakeImage(0, 5, true), -1);
  EXPECT_EQ(renderer.DeriveImage(99, 0, 0, 1, 1), -1);
  // The three failed calls left nothing behind; just the first image counts.
  EXPECT_EQ(renderer.ImageCount(), 1u);
}

TEST_F(RendererTest, CountIncludesViewsAndAnyKitReleaseFreesAnImage) {
  const int image = renderer.MakeImage(8, 8, true);
  const int view = renderer.DeriveImage(image, 2, 2, 4, 4);
  ASSERT_GT(view, 0);
  EXPECT_EQ(renderer.ImageCount(), 2u);
  EXPECT_TRUE(handles.Release(view));  // the kit's one release call
  EXPECT_EQ(renderer.ImageCount(), 1u);
  // The release went through the registry, yet the renderer must know of it: the handle is already
  // dead here.
  EXPECT_FALSE(renderer.ReleaseImage(view));
  // The source is still live at this point, so this call has an image to free, and both the
  // renderer's count and the registry's must drop to zero.
  renderer.ReleaseAllImages();
  EXPECT_EQ(renderer.ImageCount(), 0u);
  EXPECT_EQ(handles.LiveCount(), 0u);
}

TEST_F(RendererTest, ReleasingAllImagesLeavesOtherHandlesAlone) {
  // A second owner on the same registry, standing for any other part of the kit that hands out
  // handles.
  struct Other : HandleOwner {
    void ReleaseHandle(int) override {}
  } other;
  const int foreign = handles.Allocate(other);
  renderer.MakeImage(4, 4, false);
  EXPECT_FALSE(renderer.ReleaseImage(foreign));  // not an image: not ours to free
  renderer.ReleaseAllImages();
  EXPECT_EQ(handles.OwnerOf(foreign), &other);
}

TEST_F(RendererTest, ViewsSharePixelsWithTheirSource) {
  const int image = renderer.MakeImage(8, 8, true);
  const int view = renderer.DeriveImage(image, 4, 2, 3, 3);
  // Offsets add up: (1,1) in a view that starts at (4,2) is (5,3) in the source, which is the
  // pixel written below.
  const int viewOfView = renderer.DeriveImage(view, 1, 1, 2, 2);
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ImageSize(viewOfView, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  renderer.PixelsOf(image).At(5, 3) = 0xFF123456;  // as a filter on the source would
  EXPECT_EQ(Hex(PixelAt(renderer, view, 1, 1)), "FF123456");
  EXPECT_EQ(Hex(PixelAt(renderer, viewOfView, 0, 0)), "FF123456");
}

TEST_F(RendererTest, ASubImageMustLieInsideItsSource) {
  const int image = renderer.MakeImage(8, 8, true);
  // Columns 6 to 8 are asked for, but the last one is 7. A negative corner and a zero width are
  // refused as well, while the full 8 x 8 is accepted.
  EXPECT_EQ(renderer.DeriveImage(image, 6, 0, 3, 1), -1);
  EXPECT_EQ(renderer.DeriveImage(image, -1, 0, 2, 2), -1);
  EXPECT_EQ(renderer.DeriveImage(image, 0, 0, 0, 2), -1);
  EXPECT_GT(renderer.DeriveImage(image, 0, 0, 8, 8), 0);
}

TEST_F(RendererTest, ReleasingTheSourceKeepsItsViewsDrawable) {
  const int image = renderer.LoadImage(SolidPng(4, 4, 255, 0, 0));
  const int view = renderer.DeriveImage(image, 1, 1, 2, 2);
  // Only the handle goes; the pixels must live on for as long as a view needs them.
  ASSERT_TRUE(renderer.ReleaseImage(image));
  EXPECT_TRUE(renderer.DrawImage(10, 10, view, false));
  EXPECT_EQ(Hex(renderer.Screen().At(11, 11)), "FFFF0000");
}

TEST_F(RendererTest, RemakingPixelsKeepsHandlesAndViewsValid) {
  const int image = renderer.LoadImage(SolidPng(4, 4, 255, 0, 0));
  // The view covers the bottom right quarter, so it starts at (2,2). That lies just past the edge
  // once the picture shrinks to 2 x 2 below, and nothing of the view is left.
  const int view = renderer.DeriveImage(image, 2, 2, 2, 2);
  ASSERT_TRUE(renderer.RemakeImage(image, SolidPng(4, 4, 0, 0, 255)));
  EXPECT_EQ(Hex(PixelAt(renderer, image, 0, 0)), "FF0000FF");
  EXPECT_EQ(Hex(PixelAt(renderer, view, 1, 1)), "FF0000FF");
  // Damaged bytes leave the old pixels.
  EXPECT_FALSE(renderer.RemakeImage(image, Bytes{0x89, 'P', 'N', 'G'}));
  EXPECT_EQ(Hex(PixelAt(renderer, image, 0, 0)), "FF0000FF");
  // A smaller picture: the whole-image handle follows, the view outside it is empty.
  ASSERT_TRUE(renderer.RemakeImage(image, SolidPng(2, 2, 0, 255, 0)));
  int w = 0, h = 0;
  renderer.ImageSize(image, w, h);
  EXPECT_EQ(w, 2);
  EXPECT_TRUE(renderer.PixelsOf(view).empty());
  EXPECT_TRUE(renderer.DrawImage(0, 0, view, false));  // draws nothing, does not crash
}

TEST_F(RendererTest, LoadingByPathGivesTheSameImageAsTheBytes) {
  const Bytes bytes = SolidPng(3, 2, 10, 20, 30);
  std::map<std::string, Bytes> files = {{"Data/Picture/a.png", bytes}};
  // A reader returns the bytes, or nullopt with the reason in error. The path has to reach
  // LastError so that a failed load can be traced to its file.
  FileReader read = [&](std::string_view path, std::string& error) -> std::optional<std::vector<uint8_t>> {
    auto it = files.find(std::string(path));
    if (it == files.end()) {
      error = "file not found: " + std::string(path);
      return std::nullopt;
    }
    return it->second;
  };
  const int fromFile = renderer.LoadImageFile(read, "Data/Picture/a.png");
  const int fromBytes = renderer.LoadImage(bytes);
  ASSERT_GT(fromFile, 0);
  EXPECT_EQ(render_testing::FirstDifference(renderer.PixelsOf(fromFile).View(), renderer.PixelsOf(fromBytes).View()),
            "");
  EXPECT_EQ(renderer.LoadImageFile(read, "Data/missing.png"), -1);
  EXPECT_NE(renderer.LastError().find("Data/missing.png"), std::string::npos);
}

TEST_F(RendererTest, BlankImagesAndClearDependOnAlpha) {
  const int withAlpha = renderer.MakeImage(2, 2, true);
  const int opaque = renderer.MakeImage(2, 2, false);
  EXPECT_EQ(Hex(PixelAt(renderer, withAlpha, 0, 0)), "00000000");
  EXPECT_EQ(Hex(PixelAt(renderer, opaque, 0, 0)), "FF000000");
  // White goes in first so that Clear has something to change.
  renderer.PixelsOf(withAlpha).At(1, 1) = 0xFFFFFFFF;
  ASSERT_TRUE(renderer.SetDrawTarget(withAlpha));
  renderer.Clear();
  EXPECT_EQ(Hex(PixelAt(renderer, withAlpha, 1, 1)), "00000000");
  // Clear acts on the current draw target, so the screen must be selected again before the second
  // Clear. The screen clears to opaque black, as an image without alpha does.
  renderer.SetDrawTarget(Renderer::kScreen);
  renderer.PixelsOf(Renderer::kScreen).At(0, 0) = 0xFFFFFFFF;
  renderer.Clear();
  EXPECT_EQ(Hex(renderer.Screen().At(0, 0)), "FF000000");
}

TEST_F(RendererTest, DrawTargetIsTheScreenOrALiveImage) {
  EXPECT_EQ(renderer.DrawTarget(), Renderer::kScreen);
  const int image = renderer.MakeImage(4, 4, false);
  EXPECT_FALSE(renderer.SetDrawTarget(12345));
  // A refused target leaves the previous one in place.
  EXPECT_EQ(renderer.DrawTarget(), Renderer::kScreen);
  ASSERT_TRUE(renderer.SetDrawTarget(image));
  // Loading an image while a target is set does not move the target: the draw below lands in the
  // image, and the screen stays black.
  const int red = renderer.LoadImage(SolidPng(1, 1, 255, 0, 0));
  renderer.DrawImage(3, 3, red, false);
  EXPECT_EQ(Hex(PixelAt(renderer, image, 3, 3)), "FFFF0000");
  EXPECT_EQ(Hex(renderer.Screen().At(3, 3)), "FF000000");
  // A released target takes no more drawing and does not crash.
  renderer.ReleaseImage(image);
  EXPECT_FALSE(renderer.DrawImage(0, 0, red, false));
}

TEST_F(RendererTest, CaptureIntoAnImageAndIntoASoftImageAndBack) {
  auto screen = renderer.PixelsOf(Renderer::kScreen);
  // Each pixel holds its own position, x in the green byte and y in the blue, which fits as both
  // are under 256. Pixel (30,20) is FF001E14, so a capture shifted by even one pixel shows.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) screen.At(x, y) = 0xFF000000u | (x << 8) | y;

  const int image = renderer.MakeImage(10, 10, false);
  // The second corner is exclusive: 30 to 40 is ten columns, and the last pixel taken is (39,29).
  ASSERT_TRUE(renderer.CaptureToImage(30, 20, 40, 30, image));
  EXPECT_EQ(Hex(PixelAt(renderer, image, 0, 0)), Hex(0xFF000000u | 30 << 8 | 20));
  EXPECT_EQ(Hex(PixelAt(renderer, image, 9, 9)), Hex(0xFF000000u | 39 << 8 | 29));

  const int soft = renderer.MakeSoftImage(64, 48);
  ASSERT_GT(soft, 0);
  ASSERT_TRUE(renderer.CaptureToSoftImage(0, 0, 64, 48, soft));
  // With the screen wiped, the pattern can only come back from the soft image.
  renderer.Clear();
  const int back = renderer.ImageFromSoftImage(soft);
  ASSERT_GT(back, 0);
  EXPECT_EQ(render_testing::FirstDifference(renderer.PixelsOf(back).View(), renderer.SoftImagePixels(soft)), "");
  EXPECT_EQ(Hex(PixelAt(renderer, back, 63, 47)), Hex(0xFF000000u | 63 << 8 | 47));
  // Soft images are kit handles too, but not images.
  EXPECT_EQ(renderer.SoftImageCount(), 1u);
  EXPECT_TRUE(handles.Release(soft));
  EXPECT_EQ(renderer.SoftImageCount(), 0u);
  EXPECT_EQ(renderer.ImageFromSoftImage(soft), -1);
}

// The two corners of a capture may come in any order, on either axis: each
// takes the same area, into an image and into a soft image.
TEST_F(RendererTest, CaptureCornersInAnyOrderTakeTheSameArea) {
  auto screen = renderer.PixelsOf(Renderer::kScreen);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) screen.At(x, y) = 0xFF000000u | (x << 8) | y;
  // As given, both axes swapped, only x swapped, only y swapped.
  const int corners[][4] = {{30, 20, 40, 30}, {40, 30, 30, 20}, {40, 20, 30, 30}, {30, 30, 40, 20}};
  for (const auto& c : corners) {
    SCOPED_TRACE(::testing::Message() << c[0] << "," << c[1] << " " << c[2] << "," << c[3]);
    // The targets are two pixels larger than the area each way, so a capture that took too much
    // would show at (10,10). A new pair each round starts blank.
    const int image = renderer.MakeImage(12, 12, false);
    const int soft = renderer.MakeSoftImage(12, 12);
    ASSERT_GT(soft, 0);
    ASSERT_TRUE(renderer.CaptureToImage(c[0], c[1], c[2], c[3], image));
    ASSERT_TRUE(renderer.CaptureToSoftImage(c[0], c[1], c[2], c[3], soft));
    for (const FrameView captured : {renderer.PixelsOf(image).View(), renderer.SoftImagePixels(soft)}) {
      EXPECT_EQ(Hex(captured.At(0, 0)), Hex(0xFF000000u | 30 << 8 | 20));
      EXPECT_EQ(Hex(captured.At(9, 9)), Hex(0xFF000000u | 39 << 8 | 29));
      // The mask drops alpha, since an untouched pixel of an image without alpha is FF000000 and
      // only its colour matters here.
      EXPECT_EQ(Hex(captured.At(10, 10) & 0xFFFFFFu), "00000000") << "ten by ten pixels, no more";
    }
    EXPECT_TRUE(handles.Release(image));
    EXPECT_TRUE(handles.Release(soft));
  }
}

TEST_F(RendererTest, CaptureAreaIsClippedToTheTarget) {
  const int image = renderer.MakeImage(8, 8, false);
  renderer.PixelsOf(Renderer::kScreen).At(0, 0) = 0xFFABCDEF;
  ASSERT_TRUE(renderer.CaptureToImage(-5, -5, 3, 3, image));  // only (0,0)-(3,3) exists
  // The clipped area moves to the image's corner: screen (0,0) lands at (0,0), not at (5,5) where
  // the unclipped area would have put it.
  EXPECT_EQ(Hex(PixelAt(renderer, image, 0, 0)), "FFABCDEF");
}

TEST_F(RendererTest, TheScreenCanChangeSize) {
  renderer.CreateMaskScreen();
  renderer.FillMaskScreen(1);
  ASSERT_TRUE(renderer.SetScreenSize(100, 50));
  EXPECT_EQ(renderer.Screen().width, 100);
  EXPECT_EQ(renderer.Screen().height, 50);
  // The ones filled in before the resize are gone, and the mask reaches the last pixel of the new
  // size.
  EXPECT_EQ(renderer.MaskScreenAt(99, 49), 0);
  renderer.SetMaskUse(true);
  // With the mask in use, the box must still reach the new corner, where the mask is 0.
  renderer.DrawBox(0, 0, 100, 50, Renderer::Colour(255, 255, 255), true);
  EXPECT_EQ(Hex(renderer.Screen().At(99, 49)), "FFFFFFFF");
  EXPECT_FALSE(renderer.SetScreenSize(0, 10));
  EXPECT_EQ(renderer.Screen().width, 100);
}

TEST_F(RendererTest, DestroyingTheRendererForgetsItsHandles) {
  {
    // Shares the fixture's registry. The fixture's own renderer has made no images, and a screen
    // takes no handle, so the count of two below is this renderer's alone.
    Renderer other(handles, 8, 8);
    other.MakeImage(2, 2, true);
    other.MakeSoftImage(2, 2);
    EXPECT_EQ(handles.LiveCount(), 2u);
  }
  EXPECT_EQ(handles.LiveCount(), 0u);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// The game file system as the reader: a path as the game gives it (another
// case, backslashes) finds the file, and a missing one is named in the reason.
TEST(GameFileReaderTest, ReadsThroughTheGameFileSystemWithTheGamesSpelling) {
  testing_support::TempFolder folder;
  // Two pixels of colour type 6, RGBA at 8 bits, hence eight samples.
  const Bytes bytes = render_testing::EncodePng({2, 1, 6, 8, {1, 2, 3, 255, 4, 5, 6, 255}, {}, {}, {}, -1, {}});
  folder.Write("Data/Picture/Face.png", std::string(bytes.begin(), bytes.end()));
  HandleRegistry handles;
  GameFiles files(folder.path(), handles);
  Renderer renderer(handles, 8, 8);
  const FileReader read = GameFileReader(files);

  const int image = renderer.LoadImageFile(read, "data\\PICTURE\\face.PNG");
  ASSERT_GT(image, 0) << renderer.LastError();
  EXPECT_EQ(render_testing::FirstDifference(renderer.PixelsOf(image).View(),
                                            renderer.PixelsOf(renderer.LoadImage(bytes)).View()),
            "");
  EXPECT_EQ(renderer.LoadImageFile(read, "Data\\Picture\\Gone.png"), -1);
  // The reason keeps the path as the caller spelled it, backslashes included.
  EXPECT_NE(renderer.LastError().find("Data\\Picture\\Gone.png"), std::string::npos) << renderer.LastError();
  // The reader leaves no file open, neither after the load that worked nor after the one that
  // failed.
  EXPECT_EQ(files.OpenCount(), 0u);
}

}  // namespace
}  // namespace platform
