// Seeking a movie whose only key frame is its first: what one frame of the
// game decodes is bounded (counted in frames given to the decoder), the
// picture keeps the frame shown before the seek while the decoding catches
// up over the next frames, it never shows a frame on the way, and a
// termination signal stops a long decode or a movie's opening between two
// of its steps, and before and after its sound track's decoder is set up.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/movie/movie_player.h"
#include "platform/movie/movie_vorbis_decoder.h"
#include "platform/movie/theora_stream.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "platform/time/clock.h"
#include "test_images.h"
#include "theora_fixture.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::Hex;

constexpr int kWidth = 320, kHeight = 240;
constexpr int kFrames = 300;
// What one Update lets a movie of this size decode, under a bound shrunk
// so that a seek to the end takes several frames.
constexpr int64_t kFramesPerUpdate = 40;
constexpr int64_t kShrunkBound = kFramesPerUpdate * kWidth * kHeight;

uint32_t Colour(int i) { return (static_cast<uint32_t>(i) * 0x050B11u + 0x204060u) & 0xF8F8F8u; }

const Bytes& OneKeyFrameMovie() {
  static const Bytes movie = [] {
    render_testing::MovieLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.oneKeyFrame = true;
    for (int i = 0; i < kFrames; ++i) layout.frameColours.push_back(Colour(i));
    return render_testing::EncodeTheoraMovie(layout);
  }();
  return movie;
}

::testing::AssertionResult ShowsColour(uint32_t pixel, uint32_t rgb) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int got = (pixel >> shift) & 0xFF, want = (rgb >> shift) & 0xFF;
    if (std::abs(got - want) > 8) return ::testing::AssertionFailure() << Hex(pixel) << " is not " << Hex(rgb);
  }
  return ::testing::AssertionSuccess();
}

TEST(OneKeyFrameMovie, DecodingItsLastFrameTakesEveryFrameBefore) {
  // The fixture is what the tests below need: no key frame but the first.
  std::string error;
  auto stream = TheoraStream::Open(OneKeyFrameMovie(), error);
  ASSERT_TRUE(stream) << error;
  FrameBuffer frame;
  ASSERT_TRUE(stream->DecodeFrame(kFrames - 1, frame));
  EXPECT_EQ(stream->FramesDecoded(), kFrames);
  EXPECT_TRUE(ShowsColour(frame.pixels[kHeight / 2 * kWidth + kWidth * 3 / 4], Colour(kFrames - 1)));
}

struct MovieSeekTest : ::testing::Test {
  HandleRegistry handles;
  Renderer renderer{handles, 32, 32};
  VirtualClock clock;
  MoviePlayer player{renderer, clock, kShrunkBound};
  int movie = -1;

  void SetUp() override {
    movie = player.Open(OneKeyFrameMovie());
    ASSERT_GT(movie, 0) << player.LastError();
  }
  uint32_t Pixel() { return renderer.PixelsOf(movie).At(kWidth * 3 / 4, kHeight / 2); }
  int64_t MillisOf(int frame) const { return int64_t{frame} * 100; }  // 10 frames a second
};

TEST_F(MovieSeekTest, ASeekBeyondTheBoundKeepsTheFrameShownBeforeUntilTheSoughtOneIsReached) {
  const int64_t atOpen = player.FramesDecoded(movie);
  ASSERT_TRUE(player.Seek(movie, MillisOf(kFrames - 1)));
  EXPECT_EQ(player.FramesDecoded(movie) - atOpen, kFramesPerUpdate);
  EXPECT_EQ(player.ShownFrame(movie), 0);
  EXPECT_TRUE(ShowsColour(Pixel(), Colour(0)));
  int updates = 0;
  while (player.ShownFrame(movie) != kFrames - 1 && updates < kFrames) {
    const int64_t before = player.FramesDecoded(movie);
    player.Update();
    ++updates;
    EXPECT_LE(player.FramesDecoded(movie) - before, kFramesPerUpdate) << "update " << updates;
    const int shown = player.ShownFrame(movie);
    EXPECT_TRUE(shown == 0 || shown == kFrames - 1) << "update " << updates << " shows frame " << shown;
    EXPECT_TRUE(ShowsColour(Pixel(), Colour(shown))) << "frame " << shown;
  }
  EXPECT_EQ(updates, (kFrames - 1 + kFramesPerUpdate - 1) / kFramesPerUpdate - 1);
  // Every frame was decoded once: the catching up goes on where it stopped.
  EXPECT_EQ(player.FramesDecoded(movie) - atOpen, kFrames - 1);
  EXPECT_EQ(player.PositionMillis(movie), MillisOf(kFrames - 1));
}

TEST_F(MovieSeekTest, ASeekWithinTheUsualBoundIsShownAtOnce) {
  // The bound a player has unless told otherwise covers this whole movie.
  MoviePlayer usual(renderer, clock);
  const int opened = usual.Open(OneKeyFrameMovie());
  ASSERT_GT(opened, 0) << usual.LastError();
  ASSERT_TRUE(usual.Seek(opened, MillisOf(kFrames - 1)));
  EXPECT_EQ(usual.ShownFrame(opened), kFrames - 1);
  EXPECT_TRUE(ShowsColour(renderer.PixelsOf(opened).At(kWidth * 3 / 4, kHeight / 2), Colour(kFrames - 1)));
}

TEST_F(MovieSeekTest, ASeekWhoseFramesEachPassTheBoundStillMovesEveryUpdate) {
  // Half a frame's pixels an update: each update still decodes one frame.
  MoviePlayer tight(renderer, clock, int64_t{kWidth} * kHeight / 2);
  const int opened = tight.Open(OneKeyFrameMovie());
  ASSERT_GT(opened, 0) << tight.LastError();
  constexpr int kWanted = 20;
  ASSERT_TRUE(tight.Seek(opened, MillisOf(kWanted)));
  int updates = 0;
  while (tight.ShownFrame(opened) != kWanted && updates < kFrames) {
    const int64_t before = tight.FramesDecoded(opened);
    tight.Update();
    ++updates;
    EXPECT_EQ(tight.FramesDecoded(opened) - before, 1) << "update " << updates;
  }
  EXPECT_EQ(tight.ShownFrame(opened), kWanted);
  EXPECT_EQ(updates, kWanted - 1);
}

TEST_F(MovieSeekTest, ManySeeksInOneFrameShareItsBound) {
  const int64_t atOpen = player.FramesDecoded(movie);
  for (int i = 0; i < 30; ++i) player.Seek(movie, MillisOf(i % 2 == 0 ? kFrames - 1 - i : kFrames / 2 + i));
  EXPECT_LE(player.FramesDecoded(movie) - atOpen, kFramesPerUpdate);
  // The next frames go to the latest seek, and stay within the bound each.
  const int wanted = kFrames / 2 + 29;
  for (int update = 0; update < kFrames && player.ShownFrame(movie) != wanted; ++update) {
    const int64_t before = player.FramesDecoded(movie);
    player.Update();
    EXPECT_LE(player.FramesDecoded(movie) - before, kFramesPerUpdate);
  }
  EXPECT_EQ(player.ShownFrame(movie), wanted);
  EXPECT_TRUE(ShowsColour(Pixel(), Colour(wanted)));
}

// A movie restored from a save is sought, then played or left paused: in
// both, each frame shows the frame shown before the seek or the one at the
// movie's position, never one on the way.
TEST_F(MovieSeekTest, ARestoredMovieShowsOnlyTheFrameBeforeOrTheOneAtItsPosition) {
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing ? "played" : "left paused");
    const int restored = player.Open(OneKeyFrameMovie());
    ASSERT_GT(restored, 0) << player.LastError();
    ASSERT_TRUE(player.Seek(restored, MillisOf(kFrames / 2)));
    ASSERT_TRUE(player.SetRate(restored, 1.0));
    ASSERT_TRUE(playing ? player.Play(restored, false) : player.Pause(restored));
    int update = 0;
    for (; update < 20; ++update) {
      const int shown = player.ShownFrame(restored);
      const int atPosition = static_cast<int>(player.PositionMillis(restored) / 100);
      EXPECT_TRUE(shown == 0 || shown == atPosition) << "update " << update << " shows frame " << shown;
      EXPECT_TRUE(ShowsColour(renderer.PixelsOf(restored).At(kWidth * 3 / 4, kHeight / 2), Colour(shown)));
      clock.Advance(100000);
      player.Update();
    }
    const int wanted = static_cast<int>(player.PositionMillis(restored) / 100);
    EXPECT_EQ(wanted, playing ? kFrames / 2 + update : kFrames / 2);
    EXPECT_EQ(player.ShownFrame(restored), wanted);
    EXPECT_TRUE(ShowsColour(renderer.PixelsOf(restored).At(kWidth * 3 / 4, kHeight / 2), Colour(wanted)));
  }
}

// --- A termination signal -------------------------------------------------

// Inside a death test: ends the child with 1 and says why.
void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "not so: %s\n", what);
  std::fflush(stderr);
  _exit(1);
}

// In the child: SIGTERM is raised at the `step`th time a movie's work asks;
// the work must stop there.
void RaiseAtStep(int step) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) ::signal(number, SIG_DFL);
  InstallTerminationHandlers();
  WatchSteps([asked = 0, step](StoppableWork work) mutable {
    if (work == StoppableWork::MovieDecode && ++asked == step) raise(SIGTERM);
  });
}

TEST(MovieDecodeSignalTest, ALongDecodeStopsAtTheNextFrameOnceASignalCame) {
  EXPECT_EXIT(
      {
        std::string error;
        auto stream = TheoraStream::Open(OneKeyFrameMovie(), error);
        Require(stream != nullptr, "the movie opens");
        RaiseAtStep(3);
        FrameBuffer frame;
        int64_t unbounded = INT64_MAX;
        const int reached = stream->DecodeToward(kFrames - 1, unbounded, frame);
        Require(reached == 2, "the decode stopped before the frame after the signal");
        Require(stream->FramesDecoded() == 3, "no frame was decoded after the signal");
        Require(!stream->DecodeFrame(kFrames - 1, frame), "a whole decode stopped is not the wanted frame");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A frame's update of many movies asks before each movie: a signal that
// came before it leaves every movie where it was.
TEST(MovieDecodeSignalTest, AFrameOfManyMoviesStopsBetweenThemOnceASignalCame) {
  EXPECT_EXIT(
      {
        HandleRegistry handles;
        Renderer renderer(handles, 8, 8);
        VirtualClock clock;
        MoviePlayer player(renderer, clock);
        std::vector<int> movies;
        for (int i = 0; i < 3; ++i) {
          movies.push_back(player.Open(OneKeyFrameMovie()));
          Require(movies.back() != -1 && player.Play(movies.back(), false), "the movie opens and plays");
        }
        clock.Advance(500000);
        RaiseAtStep(1);
        player.Update();
        for (const int movie : movies) Require(player.FramesDecoded(movie) == 1, "no movie decoded on");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(MovieDecodeSignalTest, AMoviesOpeningStopsBetweenPagesOnceASignalCame) {
  EXPECT_EXIT(
      {
        RaiseAtStep(2);
        std::string error;
        auto stream = TheoraStream::Open(OneKeyFrameMovie(), error);
        Require(stream == nullptr, "the opening stopped");
        Require(error.find("stopped") != std::string::npos, "the reason says it was stopped");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The library sets up a track's decoder in one call: a signal that came
// before it, or during it, ends the opening there.
TEST(MovieDecodeSignalTest, ASoundTracksSetUpStopsBeforeAndAfterTheLibrarysCall) {
  for (int step : {1, 2}) {
    EXPECT_EXIT(
        {
          render_testing::MovieLayout layout;
          layout.width = 32;
          layout.height = 32;
          layout.frameColours.assign(5, 0x808080);
          layout.soundRate = 22050;
          layout.sound.assign(11025, 0.25f);
          const auto source = MovieSourceOfBytes(render_testing::EncodeTheoraMovie(layout));
          std::string error;
          std::shared_ptr<const VorbisTrack> track;
          Require(TheoraStream::Open(source, error, &track) != nullptr && track != nullptr, "the movie opens");
          Require(OpenMovieVorbisDecoder(source, track, error) != nullptr, "the track opens without a signal");
          RaiseAtStep(step);
          Require(OpenMovieVorbisDecoder(source, track, error) == nullptr, "the set-up stopped");
          Require(error.find("the program is ending") != std::string::npos, "the reason says it was stopped");
          _exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "stopped at step " << step;
  }
}

}  // namespace
}  // namespace platform
