// "Vizu.dat": the three lists as written by the builder, the derived values
// and limits applied after a valid load, and the damaged and missing cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/basic_settings_writer.h"
#include "data/basic_settings.h"
#include "data/screen_geometry.h"
#include "data_game_fixture.h"
#include "platform/files/game_files.h"
#include "platform/kit.h"
#include "runtime/error_log.h"

namespace {

using data_testing::DataGameTest;

// Each test fills a VizuBasicSettings, has the builder encode it into a file under the fixture's
// game folder, and loads that file into a second object, so every expected value has passed
// through the bytes on disk. A load also sets globals such as g_charCodeIndex, g_systemLanguage
// and g_editorVersion, and it applies its derived values and limits only once the whole file has
// proved valid. Failures and warnings are checked through the fixture's list of message boxes and
// through the error log. The geometry and frame rate tests at the end use no file: they derive
// their results straight from settings in memory.
class BasicSettingsTest : public DataGameTest {
 protected:
  // Returns the path that Put gives, so a call can stand directly inside Load. Every call writes
  // the same file name, so a second call in one test replaces the first file.
  std::string Write(const VizuBasicSettings& settings, DataFileOptions options = {},
                    BasicSettingsFileShape shape = {}) {
    return Put("Data/BasicData/Vizu.dat", WriteBasicSettingsFile(settings, options, shape));
  }
  // Tests that load several times reuse this object, and an entry that a later file does not hold
  // keeps what was there before. Tests that must rule out such leftovers make an object of their
  // own.
  VizuBasicSettings loaded;
};

struct EncodingCase {
  const char* name;
  DataFileOptions options;
  int charCode;
};

// DataGameTest already brings in the test base class, so the parameter comes from
// WithParamInterface; TestWithParam would bring that base in a second time.
class BasicSettingsEncodings : public BasicSettingsTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(BasicSettingsEncodings, ListsReadBackInFileOrder) {
  VizuBasicSettings settings;
  settings.byteSettings[BYTE_CHAR_CODE_TYPE] = static_cast<uint8_t>(GetParam().charCode);
  settings.byteSettings[BYTE_FRAME_RATE] = 30;
  settings.textSettings[TEXT_TITLE] = "勇者の旅";
  settings.textSettings[TEXT_TITLE_ADDITION] = "ver.2";
  settings.shortSettings[SHORT_SCREEN_WIDTH] = 800;
  // Mode 1 keeps the stored width. In mode 0 the load replaces it with one worked out from the
  // tile size, and 800 would not read back.
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = 1;
  // An explicit version is needed for the two cases that are not UTF-8: there the default of 10000
  // would be turned into 229.
  settings.shortSettings[SHORT_EDITOR_VERSION] = 300;
  const std::string path = Write(settings, GetParam().options);

  ASSERT_EQ(loaded.Load(path, true), 1);
  EXPECT_EQ(loaded.Text(TEXT_TITLE), "勇者の旅");
  EXPECT_EQ(loaded.Text(TEXT_TITLE_ADDITION), "ver.2");
  EXPECT_EQ(loaded.Byte(BYTE_FRAME_RATE), 30);
  EXPECT_EQ(loaded.Short(SHORT_SCREEN_WIDTH), 800);
  EXPECT_EQ(loaded.dataUtf8, GetParam().options.utf8 ? 1 : 0);
  EXPECT_EQ(g_editorVersion, 300);
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BasicSettingsEncodings,
    ::testing::Values(EncodingCase{"PlainUtf8", {}, 1}, EncodingCase{"ScrambledUtf8", ScrambledWith(5, 6, 7), 1},
                      EncodingCase{"PlainCp932", [] { DataFileOptions o; o.utf8 = false; return o; }(), 1},
                      EncodingCase{"ScrambledCp949", ScrambledWith(200, 0, 1, false), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasicSettingsTest, TextsOfAnyLengthAreRead) {
  VizuBasicSettings settings;
  std::string title;
  for (int i = 0; i < 1000; ++i) title += "長";  // 3,000 bytes in UTF-8, 2,000 in CP932
  settings.textSettings[TEXT_TITLE] = title;
  DataFileOptions ansi;
  ansi.utf8 = false;
  ASSERT_EQ(loaded.Load(Write(settings, ansi), false), 1);
  EXPECT_EQ(loaded.Text(TEXT_TITLE), title);
}

TEST_F(BasicSettingsTest, ShortListsKeepTheEarlierValuesAndLongOnesGrow) {
  VizuBasicSettings settings;
  // Five entries are the indexes 0 to 4, so index 5, preset in the target below, is the first one
  // the file says nothing about.
  settings.byteSettings.resize(5);
  settings.byteSettings[BYTE_TILE_SIZE] = 16;
  settings.textSettings.resize(20, "x");
  settings.shortSettings.resize(3);
  loaded.byteSettings[5] = 9;
  ASSERT_EQ(loaded.Load(Write(settings), false), 1);
  // A list shorter than the target's does not shrink it: the 5 bytes and 3 shorts in the file
  // leave 35 and 22 entries. The text list takes on the 20 entries of the file.
  EXPECT_EQ(loaded.byteSettings.size(), 35u);
  EXPECT_EQ(loaded.Byte(5), 9) << "an entry the file does not hold keeps its value";
  EXPECT_EQ(loaded.textSettings.size(), 20u);
  EXPECT_EQ(loaded.shortSettings.size(), 22u);
}

TEST_F(BasicSettingsTest, CharacterCodeTypeSetsTheCodePageAndMessageLanguage) {
  struct Case {
    int charCode, languageByte, expectedIndex, expectedLanguage;
  };
  // Type 0 is taken as index 1, the others as they are. Types 3 and 5 give language 1 although the
  // language byte is 0, while types 0 and 1 end with the value of that byte.
  for (const Case& c : {Case{3, 0, 3, 1}, Case{0, 0, 1, 0}, Case{1, 1, 1, 1}, Case{5, 0, 5, 1}}) {
    VizuBasicSettings settings;
    settings.byteSettings[BYTE_CHAR_CODE_TYPE] = static_cast<uint8_t>(c.charCode);
    settings.byteSettings[BYTE_MESSAGE_LANGUAGE] = static_cast<uint8_t>(c.languageByte);
    ASSERT_EQ(loaded.Load(Write(settings), false), 1);
    EXPECT_EQ(g_charCodeIndex, c.expectedIndex) << "type " << c.charCode;
    EXPECT_EQ(g_systemLanguage, c.expectedLanguage) << "type " << c.charCode;
  }
}

TEST_F(BasicSettingsTest, AnsiGameWithoutEditorVersionBehavesAsVersion229) {
  VizuBasicSettings settings;  // editor version 10000
  DataFileOptions ansi;
  ansi.utf8 = false;
  ASSERT_EQ(loaded.Load(Write(settings, ansi), false), 1);
  EXPECT_EQ(loaded.editorVersion(), 229);
  EXPECT_EQ(g_editorVersion, 229);
  // A fresh object, so that the 229 of the first load cannot be what is read here. The same
  // version 10000 is kept when the data is UTF-8.
  VizuBasicSettings utf8Loaded;
  ASSERT_EQ(utf8Loaded.Load(Write(settings), false), 1);
  EXPECT_EQ(utf8Loaded.editorVersion(), 10000);
}

struct SizeCase {
  const char* name;
  int tileByte, sizeMode, width, height;
  int expectedWidth, expectedHeight;
};

class BasicSettingsScreenSize : public BasicSettingsTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BasicSettingsScreenSize, IsClampedAfterTheTileStep) {
  const SizeCase& c = GetParam();
  VizuBasicSettings settings;
  settings.byteSettings[BYTE_TILE_SIZE] = static_cast<uint8_t>(c.tileByte);
  // Mode 0 makes the size from the tile byte and ignores the stored one; mode 1 uses the stored
  // one. The limits then apply to either.
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = static_cast<uint8_t>(c.sizeMode);
  settings.shortSettings[SHORT_SCREEN_WIDTH] = static_cast<int16_t>(c.width);
  settings.shortSettings[SHORT_SCREEN_HEIGHT] = static_cast<int16_t>(c.height);
  ASSERT_EQ(loaded.Load(Write(settings), false), 1);
  EXPECT_EQ(loaded.Short(SHORT_SCREEN_WIDTH), c.expectedWidth);
  EXPECT_EQ(loaded.Short(SHORT_SCREEN_HEIGHT), c.expectedHeight);
}

// In mode 0 the size is 20 by 15 tiles: 16 gives 320 x 240 and 48 gives 960 x 720. The tile byte
// is signed, so 0xF0 is -16, gives -320 x -240 and is raised to the least size, 150 x 100. 127
// gives 2540 x 1905 and is cut to the greatest, 1920 x 1440. Clamping before the tile step would
// let both of these through.
INSTANTIATE_TEST_SUITE_P(Sizes, BasicSettingsScreenSize,
                         ::testing::Values(SizeCase{"Tile16", 16, 0, 800, 600, 320, 240},
                                           SizeCase{"Tile48", 48, 0, 800, 600, 960, 720},
                                           SizeCase{"NegativeTileByte", 0xF0, 0, 640, 480, 150, 100},
                                           SizeCase{"HugeTileByte", 127, 0, 640, 480, 1920, 1440},
                                           SizeCase{"StoredTooWide", 32, 1, 2000, 50, 1920, 100},
                                           SizeCase{"StoredNegative", 32, 1, -5, -5, 150, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BasicSettingsTest, ShortSettingsOneToFourteenAreAtLeastOne) {
  VizuBasicSettings settings;
  for (int i = 0; i < 22; ++i) settings.shortSettings[static_cast<size_t>(i)] = -7;
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = 1;
  ASSERT_EQ(loaded.Load(Write(settings), false), 1);
  // Index 0 lies outside the range that is raised to 1, so its -7 must come back untouched.
  EXPECT_EQ(loaded.Short(0), -7);
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(loaded.Short(i), 1) << i;
}

TEST_F(BasicSettingsTest, EndByteIsFoundByItsStoredOffset) {
  VizuBasicSettings settings;
  // The shape carries the alternative end byte and a 9 for its place. The load succeeds only if
  // the reader accepts that value and goes by the offset stored in the file.
  ASSERT_EQ(loaded.Load(Write(settings, {}, {BASIC_SETTINGS_END_BYTE_ALT, 9}), false), 1);
}

TEST_F(BasicSettingsTest, WrongEndByteIsReportedAsDamaged) {
  VizuBasicSettings settings;
  // 5000 is above the width limit of 1920. Finding it unchanged after the load shows that the
  // lists were read but the steps after the end byte check were not run.
  settings.shortSettings[SHORT_SCREEN_WIDTH] = 5000;
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = 1;
  EXPECT_EQ(loaded.Load(Write(settings, {}, {0xC4, 0}), false), 0);
  EXPECT_EQ(loaded.Short(SHORT_SCREEN_WIDTH), 5000) << "no limits after a failed load";
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("Vizu.dat"), std::string::npos);
}

TEST_F(BasicSettingsTest, MissingFileShowsItsBoxOnlyWhenAsked) {
  // The silent load comes first because the boxes add up over a test: none after this call and one
  // after the next ties the box to showMessages.
  EXPECT_EQ(loaded.Load(folder_ + "Data/BasicData/Vizu.dat", false), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(loaded.Load(folder_ + "Data/BasicData/Vizu.dat", true), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("Data/BasicData/Vizu.dat"), std::string::npos);
}

TEST_F(BasicSettingsTest, AMissingFileNamesTheArchiveThatWouldNotOpenInTheLog) {
  Put("Data.tesk", std::vector<uint8_t>{'P', 'K'});
  // This opener refuses whatever it is given and supplies the reason as text, so the bytes of
  // Data.tesk do not matter. The test is about how that text travels from the file layer to the
  // log.
  platform::TheKit().files().SetArchiveReading(
      [](const std::filesystem::path&, platform::OwnedDescriptor, const std::string&,
         std::string& error) -> std::unique_ptr<platform::ArchiveSource> {
        error = "damaged header table";
        return nullptr;
      },
      ".tesk", "", true);
  // Another file first: the archive is tried then, and its reason must still
  // reach the report of the file asked for later.
  EXPECT_FALSE(platform::TheKit().files().FileExists("Data/Other.dat"));
  EXPECT_EQ(loaded.Load(folder_ + "Data/BasicData/Vizu.dat", true), 0);
  EXPECT_EQ(loaded.lastRead, BasicSettingsRead::Missing);
  const std::string log = game_.Read(std::string(ERROR_LOG_FILE_NAME));
  EXPECT_NE(log.find("Data/BasicData/Vizu.dat"), std::string::npos) << log;
  // The log names paths below the game folder from there.
  EXPECT_NE(log.find("cannot open archive Data.tesk: damaged header table"), std::string::npos) << log;
}

TEST_F(BasicSettingsTest, NewerDataIsWarnedAboutAndStillLoaded) {
  // The data's 325 is newer than this 310, which sets off the warning. Both appear in the box with
  // two decimals, as 3.25 and 3.10.
  g_runtimeVersion = 310;
  VizuBasicSettings settings;
  settings.shortSettings[SHORT_DATA_VERSION] = 325;
  const std::string path = Write(settings);
  EXPECT_EQ(loaded.Load(path, true), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("3.25"), std::string::npos);
  EXPECT_NE(Boxes()[0].text.find("3.10"), std::string::npos);
  EXPECT_EQ(game_.Read(std::string(ERROR_LOG_FILE_NAME)), Boxes()[0].text + "\r\n\r\n\r\n--------------------\r\n")
      << "the warning outlives its box";
  // Still 1 box in total: the silent load succeeds in the same way and adds none to the one from
  // before.
  EXPECT_EQ(loaded.Load(path, false), 1);
  EXPECT_EQ(Boxes().size(), 1u) << "no box without showMessages";
  // The runtime version is a global that outlives the test, and one left at 310 would make later
  // loads of newer data warn too.
  g_runtimeVersion = 0;
}

TEST_F(BasicSettingsTest, EveryCutOfTheFileEndsAsDamaged) {
  VizuBasicSettings settings;
  const std::vector<uint8_t> whole = WriteBasicSettingsFile(settings, ScrambledWith(1, 2, 3));
  // Every cut short of the end byte loses something the reader needs.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string path =
        Put("Data/BasicData/Vizu.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    // A new object for each cut, so that no value read from a longer or shorter piece carries over
    // into the next load.
    VizuBasicSettings fresh;
    EXPECT_EQ(fresh.Load(path, false), 0) << "cut at " << cut;
  }
}

TEST_F(BasicSettingsTest, GarbageCountsDoNotAllocateOrCrash) {
  VizuBasicSettings settings;
  std::vector<uint8_t> file = WriteBasicSettingsFile(settings, {});
  // Both offsets are the start of a four-byte little-endian count. The byte list's count is at 10
  // to 13, its 35 entries fill 14 to 48, and the text list's count follows at 49. Setting the top
  // byte to 0x7F turns the 35 into 2,130,706,467.
  for (size_t at : {10u, 49u}) {
    std::vector<uint8_t> damaged = file;
    damaged[at + 3] = 0x7F;  // a count near two thousand million
    VizuBasicSettings fresh;
    EXPECT_EQ(fresh.Load(Put("Data/BasicData/Vizu.dat", damaged), false), 0) << at;
    // The byte list still has its 35 entries, so the claimed count was refused before the list was
    // resized to it.
    EXPECT_EQ(fresh.byteSettings.size(), 35u);
  }
}

// Start-up's geometry and pacing from the loaded settings.
struct GeometryCase {
  const char* name;
  int tileByte, sizeMode, width, height;
  // In the order width, height, scale, tile size. Width and height are those after any doubling.
  ScreenGeometry expected;
};

class ScreenGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(ScreenGeometryTest, FollowsTheSettings) {
  const GeometryCase& c = GetParam();
  VizuBasicSettings settings;
  settings.byteSettings[BYTE_TILE_SIZE] = static_cast<uint8_t>(c.tileByte);
  settings.byteSettings[BYTE_SCREEN_SIZE_MODE] = static_cast<uint8_t>(c.sizeMode);
  settings.shortSettings[SHORT_SCREEN_WIDTH] = static_cast<int16_t>(c.width);
  settings.shortSettings[SHORT_SCREEN_HEIGHT] = static_cast<int16_t>(c.height);
  // The settings go in without a Load, so neither its tile step nor its limits have touched them:
  // here the stored width and height count in mode 0 as well.
  const ScreenGeometry got = DeriveScreenGeometry(settings);
  EXPECT_EQ(got.width, c.expected.width);
  EXPECT_EQ(got.height, c.expected.height);
  EXPECT_EQ(got.scale, c.expected.scale);
  EXPECT_EQ(got.tileSize, c.expected.tileSize);
}

// Mode 1 moves the size to the nearest of a set of known ones: 1000 x 700 becomes 960 x 720. Small
// sizes are doubled after that, so 330 x 245 goes to 320 x 240 and then to 640 x 480 at scale 2.
// 851 is 3 away from 848, and on a tie the earlier entry wins. Mode 0 skips the move, which leaves
// 700 x 500 alone. A tile byte of 24 gives tiles of 32.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenGeometryTest,
    ::testing::Values(GeometryCase{"Small320Doubles", 16, 0, 320, 240, {640, 480, 2, 16}},
                      GeometryCase{"Tile40", 40, 1, 640, 480, {640, 480, 1, 40}},
                      GeometryCase{"Tile24KeepsThirtyTwo", 24, 1, 640, 480, {640, 480, 1, 32}},
                      GeometryCase{"SnapToNearest", 32, 1, 1000, 700, {960, 720, 1, 32}},
                      GeometryCase{"SnapThenDouble", 32, 1, 330, 245, {640, 480, 2, 32}},
                      GeometryCase{"FirstOfEqualDistances", 32, 1, 851, 480, {848, 480, 1, 32}},
                      GeometryCase{"NoSnapKeepsOddSize", 32, 0, 700, 500, {700, 500, 1, 32}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameMultiplier, IsSixtyOverTheFrameRate) {
  struct Case {
    int rateByte, expected;
  };
  // The division drops the remainder, so 45 gives 1. The byte is signed and rates below 1 count as
  // 1: 0 and 0xF6, which is -10, both give 60 and never divide by zero.
  for (const Case& c : {Case{60, 1}, Case{30, 2}, Case{20, 3}, Case{45, 1}, Case{0, 60}, Case{0xF6, 60}}) {
    VizuBasicSettings settings;
    settings.byteSettings[BYTE_FRAME_RATE] = static_cast<uint8_t>(c.rateByte);
    EXPECT_EQ(DeriveFrameMultiplier(settings), c.expected) << c.rateByte;
  }
}

}  // namespace
