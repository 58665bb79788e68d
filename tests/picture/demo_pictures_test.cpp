// The demo's title-screen images, packed with the rest of its data into
// one archive, come back through the graphics cache at their sizes.
#include <gtest/gtest.h>

#include "builder/game_packer.h"
#include "demo_game.h"
#include "dump/game_data_reading.h"
#include "picture_fixture.h"

namespace {

namespace fs = std::filesystem;
using picture_testing::PictureTest;

class DemoPicturesTest : public PictureTest {};

TEST_F(DemoPicturesTest, TheTitleImagesLoadFromThePackedArchive) {
  std::string error;
  const fs::path game = game_.path() / "demo";
  ASSERT_TRUE(WriteDemoGame(game, error)) << error;
  const archive::BuiltinKeys keys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
  builder::PackOptions options;
  ASSERT_TRUE(builder::PackGame(game, options, keys, error)) << error;
  fs::remove_all(game / "Data");  // only the archive can answer now
  fs::create_directories(game / "Data");

  Kit().SetGameFolder(game);
  builder::GameDataReading reading = builder::StartGameDataReading(Kit().files(), {game, "Data/"}, keys);
  ASSERT_EQ(reading.form.outcome, archive::DataFormOutcome::Ready);

  // The divisions are counts here, as the third argument of the load below is 0. Width and height
  // are those of the whole image, not of a cell: the fourth one is 128 x 32 and is cut into four
  // cells side by side.
  const struct {
    const char* name;
    int across, down, width, height;
  } images[] = {{DEMO_PICTURE_FILES[0], 1, 1, 640, 480},
                {DEMO_PICTURE_FILES[1], 1, 1, 256, 96},
                {DEMO_PICTURE_FILES[2], 3, 3, 48, 48},
                {DEMO_PICTURE_FILES[3], 4, 1, 128, 32},
                {DEMO_PICTURE_FILES[4], 1, 1, 640, 480}};
  for (const auto& image : images) {
    ASSERT_TRUE(LoadGraphCached(image.across, image.down, 0, image.name)) << image.name;
    const std::vector<int32_t>& entry = g_graphCacheCells[static_cast<size_t>(g_graphCacheIndex.at(image.name))];
    // Slot 0 holds the whole image and the cells follow it, so 3 x 3 gives 10 entries and even 1 x
    // 1 gives 2.
    EXPECT_EQ(entry.size(), static_cast<size_t>(1 + image.across * image.down)) << image.name;
    int w = 0, h = 0;
    ASSERT_TRUE(Kit().renderer().ImageSize(entry[0], w, h));
    EXPECT_EQ(w, image.width) << image.name;
    EXPECT_EQ(h, image.height) << image.name;
  }
  // Failed loads add their text to this list, so it must still be empty.
  EXPECT_TRUE(reports_.empty());
  // The logo's edges are transparent, its middle opaque.
  const int32_t logo = g_graphCacheCells[static_cast<size_t>(g_graphCacheIndex.at(DEMO_PICTURE_FILES[1]))][0];
  // The top byte of a pixel is its alpha, which the shift leaves alone. The point (128, 48) below
  // is the centre of the 256 x 96 logo.
  EXPECT_EQ(PixelOf(logo, 0, 0) >> 24, 0u);
  EXPECT_EQ(PixelOf(logo, 128, 48) >> 24, 255u);
}

}  // namespace
