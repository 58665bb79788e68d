// Tilesets: the four format versions brought to the current layout, the
// record check message, and the damaged and missing cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "builder/tile_set_writer.h"
#include "catalogue/message_catalog.h"
#include "data/file_cursor.h"
#include "data/tile_set.h"
#include "data_game_fixture.h"
#include "runtime/error_log.h"
#include "temp_folder.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;

// Writes a tileset file where LoadTileSets looks for it and loads it into `loaded`. Loading also
// sets the global g_tileSetVersion to the file's version, so TearDown puts the current one back
// before the base class cleans up.
class TileSetTest : public DataGameTest {
 protected:
  void TearDown() override {
    g_tileSetVersion = TILESET_CURRENT_VERSION;
    DataGameTest::TearDown();
  }
  void Write(const std::vector<TileSet>& sets, DataFileOptions options = {}, const TileSetFileShape& shape = {}) {
    Put("Data/BasicData/TileSetData.dat", WriteTileSetFile(sets, std::move(options), shape));
  }
  // Starts with one default tileset, so that a list left alone (1), emptied (0) and replaced can
  // be told apart by size.
  std::vector<TileSet> loaded = std::vector<TileSet>(1);
};

// Each image name carries its index, which shows how many images an older version stores. Tags and
// flags have one entry per chip, all 1 until a test changes them.
TileSet Sample(size_t chips) {
  TileSet set;
  set.name = "草原";
  for (size_t i = 0; i < TILESET_IMAGE_COUNT; ++i) set.imageNames[i] = "img" + std::to_string(i) + ".png";
  set.chipTags.assign(chips, 1);
  set.chipFlags.assign(chips, 0x01);
  return set;
}

// Where the first record's check byte lies in a file of the current
// version: after the header, the version byte, the count and the record's
// name and 32 image names.
size_t FirstRecordCheckOffset(const std::vector<uint8_t>& file) {
  // Header (bytes 0 to 9), version byte (10) and record count (11 to 14); the first text starts at
  // 15.
  size_t at = 10 + 1 + 4;
  // Each text is a 4-byte length, low byte first, and that many bytes, terminator included:
  // "img0.png" has length 9 and moves the offset by 13. The lengths are read as they lie in the
  // file, so it must not be scrambled.
  for (size_t text = 0; text < 1 + TILESET_IMAGE_COUNT; ++text)
    at += 4 + (file[at] | file[at + 1] << 8 | file[at + 2] << 16 | size_t{file[at + 3]} << 24);
  return at;
}

// One way of storing the same tilesets: plain or scrambled, with texts in UTF-8 or in code page
// 932.
struct FileCase {
  const char* name;
  DataFileOptions options;
};

class TileSetFiles : public TileSetTest, public ::testing::WithParamInterface<FileCase> {};

// The expected values are the same for every way of storing, so the name must come out as UTF-8
// even from the code page 932 file. The chip counts 40 and 33 differ to show that each record
// keeps its own.
TEST_P(TileSetFiles, CurrentVersionReadsBackAsWritten) {
  Write({Sample(40), Sample(33)}, GetParam().options);
  ASSERT_EQ(LoadTileSets(loaded), 1);
  EXPECT_EQ(g_tileSetVersion, 4);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].name, "草原");
  EXPECT_EQ(loaded[0].imageNames[31], "img31.png");
  EXPECT_EQ(loaded[0].chipTags.size(), 40u);
  EXPECT_EQ(loaded[1].chipFlags.size(), 33u);
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TileSetFiles,
                         ::testing::Values(FileCase{"PlainUtf8", {}}, FileCase{"ScrambledUtf8", ScrambledWith(2, 4, 8)},
                                           FileCase{"ScrambledCp932", ScrambledWith(0, 0, 1, false)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chips 0 to 7 stay and the rest move up by 24: 16 places that a version 3 file gains as well (20
// chips become 36 below) and 8 that only the older layout needs. Flags with bit 0x10 or 0x100 gain
// bit 0x200.
TEST_F(TileSetTest, VersionTwoGrowsItsAutotileRangeTwice) {
  TileSet set = Sample(24);
  // The tag names the chip's place in the file, so 108 is chip 8 wherever it ends up.
  for (size_t i = 0; i < 24; ++i) set.chipTags[i] = static_cast<uint8_t>(100 + i);
  set.chipFlags[0] = 0x110;
  set.chipFlags[1] = 0x10;
  set.chipFlags[2] = 0x20;
  set.chipFlags[23] = 0x100;
  TileSetFileShape shape;
  shape.version = 2;
  Write({set}, {}, shape);
  ASSERT_EQ(LoadTileSets(loaded), 1);
  const TileSet& got = loaded[0];
  EXPECT_EQ(got.imageNames[7], "img7.png");
  EXPECT_EQ(got.imageNames[8], "") << "version 2 stores eight images";
  EXPECT_EQ(got.chipTags.size(), 48u);
  EXPECT_EQ(got.chipFlags.size(), 48u);
  EXPECT_EQ(got.chipTags[7], 107);
  EXPECT_EQ(got.chipTags[8], 0);
  EXPECT_EQ(got.chipTags[31], 0);
  EXPECT_EQ(got.chipTags[32], 108) << "chip 8 of the file moved past both insertions";
  EXPECT_EQ(got.chipFlags[0], 0x310);
  EXPECT_EQ(got.chipFlags[1], 0x210);
  EXPECT_EQ(got.chipFlags[2], 0x20);
  // Chip 23 of the file, now at 23 + 24; its 0x100 became 0x100 | 0x200.
  EXPECT_EQ(got.chipFlags[47], 0x300);
}

// The same 0x110 that becomes 0x310 in a version 2 file stays as it is here. Only the chip
// insertion is left to do: 20 + 16 = 36. Sixteen images are stored, so name 16 is empty.
TEST_F(TileSetTest, VersionThreeKeepsItsFlagBits) {
  TileSet set = Sample(20);
  set.chipFlags[0] = 0x110;
  TileSetFileShape shape;
  shape.version = 3;
  Write({set}, {}, shape);
  ASSERT_EQ(LoadTileSets(loaded), 1);
  EXPECT_EQ(loaded[0].chipFlags[0], 0x110);
  EXPECT_EQ(loaded[0].chipFlags.size(), 36u);
  EXPECT_EQ(loaded[0].imageNames[15], "img15.png");
  EXPECT_EQ(loaded[0].imageNames[16], "");
}

// In version 1 a flag is a single byte: 0x80 must read as 128, not -128. g_tileSetVersion keeps
// the file's own version, even though the records are brought to the current layout.
TEST_F(TileSetTest, VersionOneFlagsAreUnsignedBytes) {
  TileSet set = Sample(16);
  set.chipFlags[0] = 0x80;
  set.chipFlags[1] = 0xFF;
  TileSetFileShape shape;
  shape.version = 1;
  Write({set}, {}, shape);
  ASSERT_EQ(LoadTileSets(loaded), 1);
  EXPECT_EQ(g_tileSetVersion, 1);
  EXPECT_EQ(loaded[0].chipFlags[0], 128);
  EXPECT_EQ(loaded[0].chipFlags[1], 0x2FF) << "255, then bit 0x200 for its bit 0x10";
}

// The new chips go in before chip 8, a place that five chips do not reach.
TEST_F(TileSetTest, OldVersionWithTooFewChipsIsDamaged) {
  TileSetFileShape shape;
  shape.version = 2;
  Write({Sample(5)}, {}, shape);
  EXPECT_EQ(LoadTileSets(loaded), 0);
}

// A count of 0 is a valid file: the load succeeds and the list loses the default tileset it held,
// unlike a load that finds no file.
TEST_F(TileSetTest, NoTilesetsEmptiesTheList) {
  Write({});
  ASSERT_EQ(LoadTileSets(loaded), 1);
  EXPECT_TRUE(loaded.empty());
}

// A file that is there but damaged: each fault's message names the file in
// its box and in "Vizu_ErrorLog.txt", and the run ends as failed; the game
// plays on with what was read.
struct DamagedTileSetCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  // What LoadTileSets returns. A fault can be reported and the load still give 1, as with a
  // record's check byte.
  int32_t result;
  // The list's size afterwards. 1 is the fixture's own default tileset, kept when the fault shows
  // before the list is sized; 2 is the file's count, even if not all records were read.
  size_t keptRecords;
  const char* message;  // catalogue key of the report
};
// GoogleTest finds this through the type's namespace and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const DamagedTileSetCase& c, std::ostream* out) { *out << c.name; }

class DamagedTileSets : public TileSetTest, public ::testing::WithParamInterface<DamagedTileSetCase> {};

constexpr const char* kRecordDamaged = "タイルセットのロードに失敗しました、ファイル破損の可能性があります";
constexpr const char* kLoadFailed = "タイルセットデータの読み込みに失敗しました";

TEST_P(DamagedTileSets, AreReportedByTheFileAndLogged) {
  // Stored plain, so that the damage functions can change bytes at known offsets.
  std::vector<uint8_t> file = WriteTileSetFile({Sample(32), Sample(32)}, {});
  GetParam().damage(file);
  Put("Data/BasicData/TileSetData.dat", file);
  EXPECT_EQ(LoadTileSets(loaded), GetParam().result);
  EXPECT_EQ(loaded.size(), GetParam().keptRecords);
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string message = GetCatalogText(GetParam().message);
  EXPECT_EQ(Boxes()[0].text.rfind(message, 0), 0u) << Boxes()[0].text;
  EXPECT_NE(Boxes()[0].text.find(g_dataPath + TILESET_FILE_NAME), std::string::npos) << Boxes()[0].text;
  // The whole log is compared, so exactly one entry may be written. It gives the path from the
  // game folder, while the box gives it with g_dataPath in front.
  EXPECT_EQ(game_.Read(std::string(ERROR_LOG_FILE_NAME)),
            message + "\r\nData/BasicData/TileSetData.dat\r\n\r\n--------------------\r\n");
  EXPECT_TRUE(RunFailed());
}

// Byte 10 is the version and byte 14 the top byte of the count, which turns 2 into 0x7F000002
// records; both faults stop the load before the list changes. A wrong end byte shows only after
// both records are read. Half a file still leaves two elements, since the list is sized from the
// count first.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedTileSets,
    ::testing::Values(
        // The first record's check byte follows its nine empty-terminated texts.
        DamagedTileSetCase{"RecordCheckByte", [](auto& f) { f[FirstRecordCheckOffset(f)] = 0x00; }, 1, 2,
                           kRecordDamaged},
        DamagedTileSetCase{"EndByte", [](auto& f) { f.back() = 0xD0; }, 0, 2, kLoadFailed},
        DamagedTileSetCase{"UnknownVersion", [](auto& f) { f[10] = 0xD3; }, 0, 1, kLoadFailed},
        DamagedTileSetCase{"CutShort", [](auto& f) { f.resize(f.size() / 2); }, 0, 2, kLoadFailed},
        DamagedTileSetCase{"HugeCount", [](auto& f) { f[14] = 0x7F; }, 0, 1, kLoadFailed}),
    [](const ::testing::TestParamInfo<DamagedTileSetCase>& info) { return std::string(info.param.name); });

// The result is 0, as for a damaged file; what differs is that there is no box, no log file and no
// failed run.
TEST_F(TileSetTest, AMissingFileKeepsTheListSilently) {
  EXPECT_EQ(LoadTileSets(loaded), 0);
  EXPECT_EQ(loaded.size(), 1u);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ + std::string(ERROR_LOG_FILE_NAME)));
  EXPECT_FALSE(RunFailed());
}

// A tileset file that is there but not read. One the file layer refuses
// (too large) is said in a box that names it and why, and so is a link the
// game ships that leads out of the game folder, which is not followed: the
// box names the link and what to do. The list stays as it was.
struct UnreadTileSetCase {
  const char* name;
  // Runs after a good file has been written, and gets its path and a folder outside the game.
  std::function<void(const std::string& file, const std::filesystem::path& elsewhere)> prepare;
  const char* why;  // what the box says; nullptr when none is shown
};
void PrintTo(const UnreadTileSetCase& c, std::ostream* out) { *out << c.name; }

class UnreadTileSets : public TileSetTest, public ::testing::WithParamInterface<UnreadTileSetCase> {
 protected:
  // A folder apart from the game's own, for the link's target. As a member it outlives the load,
  // so the link does point at a real file.
  testing_support::TempFolder elsewhere_;
};

TEST_P(UnreadTileSets, AreSaidByNameWhenRefused) {
  // The file starts out valid, so a refusal can only come from what `prepare` does to it.
  Write({Sample(32)});
  const std::string file = g_dataPath + TILESET_FILE_NAME;
  GetParam().prepare(file, elsewhere_.path());
  EXPECT_EQ(LoadTileSets(loaded), 0);
  EXPECT_EQ(loaded.size(), 1u);
  if (GetParam().why == nullptr) {
    EXPECT_TRUE(Boxes().empty());
    return;
  }
  ASSERT_EQ(Boxes().size(), 1u);
  const std::string& text = Boxes()[0].text;
  EXPECT_NE(text.find(file), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().why), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadTileSets,
    ::testing::Values(
        UnreadTileSetCase{"TooLarge",
                          [](const std::string& file, const std::filesystem::path&) {
                            // One byte above the limit. The file is lengthened in place, so the
                            // test needs no buffer of that size.
                            std::filesystem::resize_file(file, kLargestDataFile + 1);
                          },
                          "file too large to read whole"},
        UnreadTileSetCase{"LinkLeadingOut",
                          [](const std::string& file, const std::filesystem::path& elsewhere) {
                            // Moved first, because a link cannot be made where a file still
                            // stands. The target stays a valid tileset file, so following the link
                            // would load it and return 1.
                            std::filesystem::rename(file, elsewhere / "TileSetData.dat");
                            std::filesystem::create_symlink(elsewhere / "TileSetData.dat", file);
                          },
                          "symbolic link"}),
    [](const ::testing::TestParamInfo<UnreadTileSetCase>& info) { return std::string(info.param.name); });

// Every shorter length is tried, from the empty file to one byte short of whole. Each must return
// 0 and not throw, and each gets a new list, so nothing carries over from the cut before.
TEST_F(TileSetTest, EveryCutFailsWithoutACrash) {
  const std::vector<uint8_t> whole = WriteTileSetFile({Sample(40)}, ScrambledWith(1, 2, 3));
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Put("Data/BasicData/TileSetData.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
    std::vector<TileSet> sets(1);
    EXPECT_EQ(LoadTileSets(sets), 0) << "cut at " << cut;
  }
}

// The length is right here and only a value is wrong. In a scrambled file that does not return 0,
// as a cut does: LoadTileSets ends the program, which the fixture turns into ProgramExited.
TEST_F(TileSetTest, FlippedByteEndsTheProgram) {
  std::vector<uint8_t> file = WriteTileSetFile({Sample(40)}, ScrambledWith(1, 2, 3));
  file[file.size() - 5] ^= 0x01;  // a chip flag
  Put("Data/BasicData/TileSetData.dat", file);
  EXPECT_THROW(LoadTileSets(loaded), ProgramExited);
}

}  // namespace
