// The coded frame a movie's header asks the decoder for: no larger than its
// picture and the picture's offsets need, rounded up to whole macroblocks,
// no larger than the largest image, and no more for its decode to hold than
// the largest image holds, or the movie is refused before any frame is
// decoded; movies up to 4K in every sampling fit, 5K only in 4:2:0. A movie
// opened with too little memory to decode it is refused for its memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "address_space_limit.h"
#include "platform/movie/movie_decode_bounds.h"
#include "platform/movie/movie_player.h"
#include "platform/time/clock.h"
#include "signal_child.h"
#include "test_images.h"
#include "theora_fixture.h"

namespace platform {
namespace {

using render_testing::Bytes;
using render_testing::TheoraSizes;

// Ten frames of 160 x 120, coded in a frame of 160 x 128.
Bytes PlainMovie() {
  render_testing::MovieLayout layout;
  for (int i = 0; i < 10; ++i) layout.frameColours.push_back(0x203040u * static_cast<uint32_t>(i + 1));
  return render_testing::EncodeTheoraMovie(layout);
}

struct SizeCase {
  const char* name;
  TheoraSizes sizes;
  const char* refusal;  // nullptr: the movie plays
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class CodedFrameSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CodedFrameSizes, AreRefusedBeforeDecodingWhenLargerThanThePictureNeeds) {
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  MoviePlayer player(renderer, clock);
  const int movie = player.Open(render_testing::WithTheoraSizes(PlainMovie(), GetParam().sizes));
  if (!GetParam().refusal) {
    ASSERT_NE(movie, -1) << player.LastError();
    EXPECT_EQ(renderer.PixelsOf(movie).width, GetParam().sizes.pictureWidth);
    EXPECT_TRUE(player.Play(movie, false));
    return;
  }
  EXPECT_EQ(movie, -1);
  EXPECT_NE(player.LastError().find(GetParam().refusal), std::string::npos) << player.LastError();
  EXPECT_EQ(renderer.ImageCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Movies, CodedFrameSizes,
    ::testing::Values(
        SizeCase{"Plain", {}, nullptr},
        // The picture moved right within its last macroblock column.
        SizeCase{"OffsetPictureWithinItsMacroblocks", {10, 8, 152, 120, 8, 8}, nullptr},
        SizeCase{"OneMacroblockTooWide", {11, 8, 160, 120, 0, 8}, "coded frame (176 x 128) is larger than its picture"},
        SizeCase{"OneMacroblockTooTall", {10, 9, 160, 120, 0, 24}, "coded frame (160 x 144) is larger than its picture"},
        SizeCase{"AFrameOf16384Square", {1024, 1024, 160, 120, 0, 8}, "coded frame (16384 x 16384) is larger"},
        // 8400 x 8192: what the picture and its offset need, but more pixels
        // than any image we hold (the picture alone is just within).
        SizeCase{"PastTheLargestImage", {525, 512, 8192, 8192, 200, 0}, "coded frame is too large (8400 x 8192)"},
        // Within the largest image, but its decode would hold over a GB.
        SizeCase{"APictureOf8191SquareIn444", {512, 512, 8191, 8191, 0, 0, 3},
                 "the movie's frames are too large to decode (8191 x 8191 would take 1672 MiB, at most 256 MiB)"},
        SizeCase{"APictureOf8191SquareIn420", {512, 512, 8191, 8191, 0, 0, 0},
                 "the movie's frames are too large to decode (8191 x 8191"}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// A 4K movie opened with too little memory to decode it: refused, with the
// memory named as the reason, not the movie called damaged.
TEST(MovieMemoryRefusal, AMovieOpenedPastTheMemoryLimitSaysMemoryRanShort) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  const Bytes file = render_testing::WithTheoraSizes(PlainMovie(), {240, 135, 3840, 2160, 0, 0});
  EXPECT_EXIT(
      {
        HandleRegistry handles;
        Renderer renderer(handles, 8, 8);
        VirtualClock clock;
        MoviePlayer player(renderer, clock);
        RequireInChild(LimitAddressSpace(16u << 20), "the limit is set");
        const int movie = player.Open(file);
        RequireInChild(movie == -1, "the movie is refused");
        const std::string error = player.LastError();
        RequireInChild(error.starts_with("not enough memory to decode the movie (3840 x 2160)"), error.c_str());
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

// The decodes of the movies open at once share one bound: a movie that
// would take more than the open ones leave is refused as a movie too large
// is; one released makes room again.
TEST(MovieDecodeBounds, TheMoviesOpenAtOnceShareOneBound) {
  HandleRegistry handles;
  Renderer renderer(handles, 8, 8);
  VirtualClock clock;
  MoviePlayer player(renderer, clock);
  const Bytes bytes = PlainMovie();
  const int64_t one = MovieDecodeBytes({160, 128, 160, 120, ChromaSampling::Half});
  player.SetMostDecodeBytesAtOnce(2 * one + one / 2);
  const int first = player.Open(bytes);
  const int second = player.Open(bytes);
  ASSERT_NE(first, -1) << player.LastError();
  ASSERT_NE(second, -1) << player.LastError();
  EXPECT_EQ(player.Open(bytes), -1);
  EXPECT_NE(player.LastError().find("too many movies are open at once"), std::string::npos) << player.LastError();
  EXPECT_EQ(renderer.ImageCount(), 2u);
  renderer.ReleaseImage(first);
  EXPECT_NE(player.Open(bytes), -1) << player.LastError();
}

// The bound of all movies together admits five movies of any size that
// plays (a game showing several 4K movies at once), and still ends a game
// that opens large movie after movie after a handful.
TEST(MovieDecodeBounds, FiveOfTheLargestMoviesPlayAtOnceAndAFewMoreAreRefused) {
  constexpr ChromaSampling kSamplings[] = {ChromaSampling::Half, ChromaSampling::HalfAcross, ChromaSampling::Full};
  const MovieFrameSizes largest[] = {
      {3840, 2160, 3840, 2160, ChromaSampling::Half},
      {4096, 2160, 4096, 2160, ChromaSampling::Full},
      {5120, 2880, 5120, 2880, ChromaSampling::Half},
  };
  for (ChromaSampling chroma : kSamplings) {
    for (MovieFrameSizes sizes : largest) {
      if (sizes.frameWidth != 5120) sizes.chroma = chroma;
      std::string error;
      ASSERT_TRUE(MovieDecodeAllowed(sizes, error)) << error;
      int64_t held = 0;
      int opened = 0;
      while (MovieDecodeAllowed(sizes, error, kMostMoviesDecodeBytes - held)) {
        held += MovieDecodeBytes(sizes);
        ++opened;
        ASSERT_LE(opened, 10) << "the bound no longer holds against many large movies";
      }
      const std::string label =
          std::to_string(sizes.pictureWidth) + " x " + std::to_string(sizes.pictureHeight) + " in sampling " +
          std::to_string(static_cast<int>(sizes.chroma));
      EXPECT_GE(opened, 5) << label;
      EXPECT_NE(error.find("too many movies are open at once"), std::string::npos) << label << ": " << error;
    }
  }
}

struct DecodeCase {
  MovieFrameSizes sizes;
  bool fits;
};

TEST(MovieDecodeBounds, MoviesUpTo4KFitInEverySamplingAnd5KOnlyIn420) {
  constexpr ChromaSampling kSamplings[] = {ChromaSampling::Half, ChromaSampling::HalfAcross, ChromaSampling::Full};
  for (ChromaSampling chroma : kSamplings) {
    const DecodeCase cases[] = {
        {{1920, 1088, 1920, 1080, chroma}, true},
        {{3840, 2160, 3840, 2160, chroma}, true},
        {{4096, 2160, 4096, 2160, chroma}, true},
        // 5K: 241 MiB in 4:2:0, 284 in 4:2:2, 370 in 4:4:4.
        {{5120, 2880, 5120, 2880, chroma}, chroma == ChromaSampling::Half},
        {{7680, 4320, 7680, 4320, chroma}, false},
        {{8192, 8192, 8191, 8191, chroma}, false},
    };
    for (const DecodeCase& c : cases) {
      std::string error;
      EXPECT_EQ(MovieDecodeAllowed(c.sizes, error), c.fits)
          << c.sizes.pictureWidth << " x " << c.sizes.pictureHeight << " in sampling " << static_cast<int>(chroma)
          << ": " << MovieDecodeBytes(c.sizes) / (1 << 20) << " MiB";
    }
  }
}

}  // namespace
}  // namespace platform
