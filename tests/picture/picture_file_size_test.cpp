// Picture files told by their first bytes before they are read: a file that
// starts like an image is read within the largest image file's bound and
// refused past it by the file layer's reason, naming the file, in the box of
// its kind; a movie is played from its file however long it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "picture/mask_screen.h"
#include "picture_fixture.h"
#include "platform/render/file_reader.h"
#include "theora_fixture.h"

namespace {

using picture_testing::PictureTest;

// The same size serves both sides of the rule: a PNG this long must be refused, while a movie this
// long must play.
constexpr uintmax_t kGibibyte = uintmax_t{1} << 30;

class PictureFileSizeTest : public PictureTest {
 protected:
  // Writes `bytes` as Data/<name> and makes the file `size` bytes long with
  // zeros (a sparse file: nothing is written for them).
  void WritePadded(const std::string& name, const std::vector<uint8_t>& bytes, uintmax_t size) {
    // The real bytes go first because resize_file needs an existing file and only lengthens it at
    // the end, so the first bytes still tell the kind. A size below bytes.size() would cut the
    // content instead.
    WriteFile("Data/" + name, bytes);
    std::filesystem::resize_file(game_.path() / "Data" / name, size);
  }
  // Twenty frames of 32 x 16. The tests below rely on both numbers: one compares the frame count,
  // the other repeats the picture size in its altered header.
  std::vector<uint8_t> Movie() {
    render_testing::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    for (int i = 0; i < 20; ++i) layout.frameColours.push_back(0x102030u * static_cast<uint32_t>(i + 1));
    return render_testing::EncodeTheoraMovie(layout);
  }
};

// The name also becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores, as GoogleTest demands.
struct RefusalRow {
  const char* name;
  uintmax_t size;
  bool testPlay;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const RefusalRow& row, std::ostream* out) { *out << row.name; }

class PicturesPastTheImageBound : public PictureFileSizeTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(PicturesPastTheImageBound, AreRefusedUnreadByTheFileLayersReason) {
  // Needs no undoing here, since the fixture's reset puts g_testPlay back to 0 before and after
  // each test.
  g_testPlay = GetParam().testPlay ? 1 : 0;
  // The 4 x 4 PNG is valid in itself, so only its padded length can bring the refusal.
  WritePadded("big.png", picture_testing::FlatPng(4, 4), GetParam().size);
  ShowPictures(1, 1, "big.png", PictureShowArgs{}, false);
  // A refused picture still takes a place in the list, marked erased. The count is asserted
  // because the next line indexes the list.
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  EXPECT_TRUE(g_pictureList.pictures[0].erased);
  ASSERT_EQ(reports_.size(), 1u);
  const std::string expected = "file too large to read whole: Data/big.png (" + std::to_string(GetParam().size) +
                               " bytes, more than the " + std::to_string(platform::kLargestImageFile) +
                               " a file of its kind holds)";
  EXPECT_NE(reports_[0].find(expected), std::string::npos) << reports_[0];
  EXPECT_EQ(LiveImagesAdded(), 0u);
}

// One byte past the bound is the smallest size that must fail; the last row repeats the gibibyte
// with g_testPlay at 1 and expects the same text.
INSTANTIATE_TEST_SUITE_P(Pictures, PicturesPastTheImageBound,
                         ::testing::Values(RefusalRow{"OneBytePast", platform::kLargestImageFile + 1, false},
                                           RefusalRow{"AGibibyte", kGibibyte, false},
                                           RefusalRow{"InATestPlay", kGibibyte, true}),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

TEST_F(PictureFileSizeTest, AMoviePaddedToAGibibytePlays) {
  WritePadded("long.ogv", Movie(), kGibibyte);
  ShowPictures(1, 1, "long.ogv", PictureShowArgs{}, false);
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  const Vizu_Picture& p = g_pictureList.pictures[0];
  EXPECT_FALSE(p.erased);
  // The streamed reports_[0] is evaluated only when the expectation fails, which means the vector
  // has an element.
  EXPECT_TRUE(reports_.empty()) << reports_[0];
  EXPECT_EQ(p.isMovie, 1);
  // Exactly the frames Movie() encoded: the zeros after them add none.
  EXPECT_EQ(Kit().movies().FrameCount(p.graph), 20);
  EXPECT_TRUE(Kit().movies().IsPlaying(p.graph));
}

TEST_F(PictureFileSizeTest, AMovieWithAnOversizedCodedFrameIsRefusedByName) {
  render_testing::TheoraSizes sizes;
  // A Theora macroblock is 16 pixels wide and high, so 1024 each way gives a coded frame of 1024 *
  // 16 = 16384 pixels a side, the figure expected in the report. The visible picture stays 32 x
  // 16.
  sizes.macroblocksAcross = sizes.macroblocksDown = 1024;
  sizes.pictureWidth = 32;
  sizes.pictureHeight = 16;
  sizes.pictureYFromBottom = 0;
  WriteFile("Data/huge.ogv", render_testing::WithTheoraSizes(Movie(), sizes));
  ShowPictures(1, 1, "huge.ogv", PictureShowArgs{}, false);
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  EXPECT_TRUE(g_pictureList.pictures[0].erased);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Data/huge.ogv"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("coded frame (16384 x 16384)"), std::string::npos) << reports_[0];
  EXPECT_EQ(LiveImagesAdded(), 0u);
}

TEST_F(PictureFileSizeTest, AMaskPastTheImageBoundIsNamedWithTheReason) {
  WritePadded("mask.png", picture_testing::FlatPng(4, 4), platform::kLargestImageFile + 1);
  // Masks load through their own call rather than ShowPictures, so the bound is checked on this
  // path too.
  LoadMask(0, 0, 0, 0, "mask.png");
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("file too large to read whole: Data/mask.png"), std::string::npos) << reports_[0];
}

TEST_F(PictureFileSizeTest, AMissingPictureIsStillNotFound) {
  ShowPictures(1, 1, "none.png", PictureShowArgs{}, false);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Data/none.png"), std::string::npos) << reports_[0];
  // Here npos is the wanted result: an absent file must not be reported as an oversized one.
  EXPECT_EQ(reports_[0].find("too large"), std::string::npos) << reports_[0];
}

}  // namespace
