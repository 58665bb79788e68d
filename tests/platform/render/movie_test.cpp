// Movies as images: decoding, playback against a virtual clock, views, and
// the formats we refuse.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/movie/movie_player.h"
#include "platform/movie/theora_stream.h"
#include "platform/time/clock.h"
#include "test_images.h"
#include "theora_fixture.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::EncodeTheoraMovie;
using render_testing::Hex;
using render_testing::MovieLayout;

// Ten frames at 10 per second, frame i in colours[i].
const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF,
                                        0xFF00FF, 0x808080, 0xFFFFFF, 0x200000, 0x002040};

// Encodes a movie of ten plain-coloured frames and checks that it decodes, plays, seeks, loops and
// is released as expected. Time comes from a clock that moves when a test advances it, and in the
// playback tests a picture changes on Update, or at once on Seek. The usual order is therefore
// Open, Play, Advance, Update, then a look at one pixel, whose colour tells which frame is up. At
// 100 ms a frame, the frame due is the position divided by 100. Files that can't be played are
// checked last: each must give -1, a reason and no image.
Bytes TenFrameMovie() {
  MovieLayout layout;
  layout.frameColours = kColours;
  return EncodeTheoraMovie(layout);
}

// The colour shown, checked within the loss of the YCbCr round trip.
::testing::AssertionResult ShowsColour(uint32_t pixel, uint32_t rgb) {
  // Alpha has to be exact, since the encoding loss touches the colours alone.
  if (pixel >> 24 != 0xFF) return ::testing::AssertionFailure() << Hex(pixel) << " is not opaque";
  for (int shift = 0; shift < 24; shift += 8) {
    // Signed ints, so that a channel below the wanted one gives a small negative difference
    // instead of wrapping round. For 0x808080 each channel may lie between 0x7A and 0x86.
    const int got = (pixel >> shift) & 0xFF, want = (rgb >> shift) & 0xFF;
    if (std::abs(got - want) > 6) return ::testing::AssertionFailure() << Hex(pixel) << " is not " << Hex(rgb);
  }
  return ::testing::AssertionSuccess();
}

TEST(TheoraStream, DecodesEveryFrameForwardAndBack) {
  std::string error;
  auto stream = TheoraStream::Open(TenFrameMovie(), error);
  ASSERT_TRUE(stream) << error;
  EXPECT_EQ(stream->Width(), 160);
  EXPECT_EQ(stream->Height(), 120);
  EXPECT_EQ(stream->FrameCount(), 10);
  EXPECT_EQ(stream->FrameTimeMicros(), 100000);
  FrameBuffer frame;
  // The order mixes steps to the next frame, a jump ahead (2 to 7), jumps back (7 to 3, 9 to 0)
  // and a jump from the start into the middle. A decoder that could only go on from its last frame
  // would fail at 3.
  for (int i : {0, 1, 2, 7, 3, 9, 0, 5}) {
    ASSERT_TRUE(stream->DecodeFrame(i, frame));
    // The pixel in the middle of the 160 x 120 frame, row 60, column 80.
    EXPECT_TRUE(ShowsColour(frame.pixels[60 * 160 + 80], kColours[i])) << "frame " << i;
  }
}

// The order of the members matters: the renderer is built on the registry, and the player on the
// renderer and clock. They are destroyed in reverse, so the player goes first.
struct MovieTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 32, 32};
  VirtualClock clock;
  MoviePlayer player{renderer, clock};

  uint32_t Pixel(int image) { return renderer.PixelsOf(image).At(5, 5); }
};

TEST_F(MovieTest, AMovieIsAnImageShowingItsFirstFrame) {
  const int movie = player.Open(TenFrameMovie());
  ASSERT_GT(movie, 0) << player.LastError();
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ImageSize(movie, w, h));
  EXPECT_EQ(w, 160);
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[0]));
  EXPECT_EQ(player.FrameCount(movie), 10);
  EXPECT_EQ(player.FrameTimeMicros(movie), 100000);
  EXPECT_FALSE(player.IsPlaying(movie));
  // Drawn 10 pixels up and left, the movie still covers the 32 x 32 screen, and screen pixel (0,
  // 0) shows the movie's pixel (10, 10).
  renderer.DrawImage(-10, -10, movie, false);
  EXPECT_TRUE(ShowsColour(renderer.Screen().At(0, 0), kColours[0]));
}

TEST_F(MovieTest, PlaybackFollowsTheClockAndViewsFollowTheMovie) {
  const int movie = player.Open(TenFrameMovie());
  // The view is made before playback starts, so it can only show frame 2 below if it follows the
  // movie's picture as it changes.
  const int view = renderer.DeriveImage(movie, 10, 10, 20, 20);
  ASSERT_TRUE(player.Play(movie, false));
  // 250000 microseconds are 250 ms, the middle of frame 2, well away from either edge of the
  // frame.
  clock.Advance(250000);
  player.Update();
  EXPECT_EQ(player.PositionMillis(movie), 250);
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[2]));
  EXPECT_TRUE(ShowsColour(Pixel(view), kColours[2]));
  ASSERT_TRUE(player.Pause(movie));
  // Without the pause this would bring the movie to 550 ms and frame 5.
  clock.Advance(300000);
  player.Update();
  EXPECT_EQ(player.PositionMillis(movie), 250);
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[2]));
}

TEST_F(MovieTest, RateSeekAndTheEnd) {
  const int movie = player.Open(TenFrameMovie());
  player.SetRate(movie, 2.0);
  player.Play(movie, false);
  clock.Advance(200000);  // 400 ms of movie
  player.Update();
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[4]));
  // No Update comes between the seek and the look at the pixel: the seek itself must put frame 7
  // up.
  ASSERT_TRUE(player.Seek(movie, 700));
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[7]));  // shown at once
  // At double rate this is 2000 ms of movie from 700 ms, far past the end. The position stops at
  // the length, 1000 ms, where there is no frame 10, so frame 9 stays up.
  clock.Advance(1000000);
  player.Update();
  EXPECT_FALSE(player.IsPlaying(movie));  // played to the end, stops on the last frame
  EXPECT_EQ(player.PositionMillis(movie), 1000);
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[9]));
  player.Play(movie, false);  // again from the start
  // The rate outlives the end of playback, so it is set back before the clock moves. At 2.0 the 50
  // ms would be 100 ms of movie, which is frame 1 already.
  player.SetRate(movie, 1.0);
  clock.Advance(50000);
  player.Update();
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[0]));
}

TEST_F(MovieTest, LoopingWrapsAround) {
  const int movie = player.Open(TenFrameMovie());
  player.Play(movie, true);
  // More than one whole pass: 1350 ms less the length of 1000 ms leaves 350 ms, in frame 3.
  clock.Advance(1350000);
  player.Update();
  EXPECT_TRUE(player.IsPlaying(movie));
  EXPECT_EQ(player.PositionMillis(movie), 350);
  EXPECT_TRUE(ShowsColour(Pixel(movie), kColours[3]));
}

TEST_F(MovieTest, VolumeIsKeptWithinItsRange) {
  const int movie = player.Open(TenFrameMovie());
  EXPECT_EQ(player.Volume(movie), 10000);
  player.SetVolume(movie, 12000);
  EXPECT_EQ(player.Volume(movie), 10000);
  player.SetVolume(movie, -3);
  EXPECT_EQ(player.Volume(movie), 0);
  // An unknown handle gives -1, which can't be confused with a silent movie's 0.
  EXPECT_EQ(player.Volume(999), -1);
}

TEST_F(MovieTest, ReleasingTheImageEndsTheMovie) {
  const int movie = player.Open(TenFrameMovie());
  player.Play(movie, true);
  EXPECT_EQ(player.Count(), 1u);
  // The handle is released through the registry, not the player, and the player's count must fall
  // at once, without an Update.
  EXPECT_TRUE(handles.Release(movie));
  EXPECT_EQ(player.Count(), 0u);
  EXPECT_FALSE(player.Play(movie, true));
  // An Update after the release must cope with having no movie left, though this one was playing
  // when it went.
  player.Update();
}

// Every Open is a movie of its own, even of the same bytes: which pictures
// share a movie is the pictures' to decide (they share the image handle).
TEST_F(MovieTest, EachOpenOfOneFileIsAMovieOfItsOwn) {
  const int first = player.Open(MovieSourceOfBytes(TenFrameMovie()));
  const int second = player.Open(MovieSourceOfBytes(TenFrameMovie()));
  ASSERT_GT(first, 0) << player.LastError();
  ASSERT_GT(second, 0) << player.LastError();
  EXPECT_NE(second, first);
  ASSERT_TRUE(player.Play(second, false));
  EXPECT_FALSE(player.IsPlaying(first));
  clock.Advance(250000);
  player.Update();
  EXPECT_TRUE(ShowsColour(Pixel(first), kColours[0]));
  EXPECT_TRUE(ShowsColour(Pixel(second), kColours[2]));
  EXPECT_TRUE(handles.Release(first));
  // The second movie is now at 350 ms, frame 3. Its position must not be disturbed by the release
  // of the first.
  clock.Advance(100000);
  player.Update();
  EXPECT_TRUE(ShowsColour(Pixel(second), kColours[3])) << "the other movie plays on";
  EXPECT_EQ(player.Count(), 1u);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores. The reason need only be a part of the error text.
struct RefusedMovie {
  const char* name;
  Bytes bytes;
  const char* reason;
};

// Found by googletest through the namespace of the type; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const RefusedMovie& c, std::ostream* out) { *out << c.name; }

class RefusedMovies : public ::testing::TestWithParam<RefusedMovie> {};

TEST_P(RefusedMovies, GiveMinusOneAndAReason) {
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  MoviePlayer player(renderer, clock);
  EXPECT_EQ(player.Open(GetParam().bytes), -1);
  EXPECT_NE(player.LastError().find(GetParam().reason), std::string::npos) << player.LastError();
  // A refused movie must leave no image behind in the renderer.
  EXPECT_EQ(renderer.ImageCount(), 0u);
}

// Works on its own copy of the bytes. A length above the size would pad with zeros instead of
// cutting.
Bytes Cut(Bytes b, size_t keep) {
  b.resize(keep);
  return b;
}

// Two kinds of refusal: data not recognised as a movie format is unsupported, while data that
// begins as Ogg but can't be opened as a movie is damaged.
INSTANTIATE_TEST_SUITE_P(
    Movies, RefusedMovies,
    ::testing::Values(
        RefusedMovie{"Mp4", {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'm', 'p', '4', '2'}, "unsupported movie format"},
        RefusedMovie{"Avi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "unsupported movie format"},
        RefusedMovie{"Mpeg", {0, 0, 1, 0xBA, 0x44, 0, 4, 0}, "unsupported movie format"},
        RefusedMovie{"Garbage", Bytes(64, 7), "unsupported movie format"},
        RefusedMovie{"OggWithoutVideo", {'O', 'g', 'g', 'S', 0, 2, 0, 0}, "damaged movie"},
        RefusedMovie{"CutInTheHeaders", Cut(TenFrameMovie(), 200), "damaged movie"}),
    [](const ::testing::TestParamInfo<RefusedMovie>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
