// The builder's data-file writer and the readers' header handling agree:
// plain and scrambled, UTF-8 and code-page files open to the same body.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/data_file_header.h"
#include "data_game_fixture.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;

struct HeaderCase {
  const char* name;
  DataFileHeader header;
  DataFileOptions options;
};

// Seeds and scrambling vary independently here: a plain file may still carry a non-zero seed, and
// a scrambled one may have zeros among its seeds.
std::vector<HeaderCase> HeaderCases() {
  DataFileOptions plain;
  DataFileOptions plainSeeded;
  plainSeeded.seeds = {4, 0, 0};
  DataFileOptions cp932;
  cp932.utf8 = false;
  return {
      {"SettingsPlain", BASIC_SETTINGS_HEADER, plain},
      {"SettingsScrambled", BASIC_SETTINGS_HEADER, ScrambledWith(3, 5, 7)},
      {"CommonPlainSeeded", COMMON_EVENTS_HEADER, plainSeeded},
      {"CommonScrambledCp932", COMMON_EVENTS_HEADER, ScrambledWith(0, 0, 9, false)},
      {"MapScrambled", MAP_HEADER, ScrambledWith(1, 2, 3)},
      {"MapPlainCp932", MAP_HEADER, cp932},
  };
}

// DataGameTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class HeaderRoundTrip : public DataGameTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderRoundTrip, BodyReadsBackThroughTheCursor) {
  const HeaderCase& c = GetParam();
  DataFileWriter writer(c.header, c.options);
  writer.Int32(-5);
  writer.String("まず");
  writer.Byte(0xAB);
  const std::vector<uint8_t> file = writer.Finish();
  EXPECT_EQ(IsPlainFile(file, c.header), !c.options.scrambled);
  EXPECT_EQ(MarksUtf8(file, c.header), c.options.utf8);

  const std::string path = Put("Data/f.dat", file);
  ASSERT_TRUE(LoadWholeFile(path));
  ASSERT_TRUE(OpenDataFileBody(c.header, path));
  // The reads must mirror the order and types of the writes above. The string is compared with the
  // same literal in the code-page cases too, so the cursor has to undo the writer's encoding.
  EXPECT_EQ(g_fileCursor.ReadInt32(), -5);
  EXPECT_EQ(g_fileCursor.ReadString(), "まず");
  EXPECT_EQ(g_fileCursor.ReadByte(), 0xAB);
  EXPECT_FALSE(g_fileCursor.Failed());
  // A negative checkOffset marks a header without a check byte. The call comes after the last read
  // because the check covers the bytes up to the cursor; a mismatch would throw ProgramExited
  // through the fixture's hook.
  if (c.header.checkOffset >= 0) VerifyDataFileCheck(c.header, path);  // must not end the program
}

INSTANTIATE_TEST_SUITE_P(Files, HeaderRoundTrip, ::testing::ValuesIn(HeaderCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataGameTest, CheckCoversTheParsedBytesOnly) {
  DataFileOptions options = ScrambledWith(9, 8, 7);
  options.trailing = {1, 2, 3};
  DataFileWriter writer(TILESET_HEADER, options);
  writer.Int32(123456);
  const std::string path = Put("Data/t.dat", writer.Finish());
  ASSERT_TRUE(LoadWholeFile(path));
  ASSERT_TRUE(OpenDataFileBody(TILESET_HEADER, path));
  EXPECT_EQ(g_fileCursor.ReadInt32(), 123456);
  VerifyDataFileCheck(TILESET_HEADER, path);  // the trailing bytes do not count
  // Moves the cursor one byte into the trailing data, so the range being summed grows by that byte
  // and no longer matches the stored check.
  g_fileCursor.ReadByte();
  EXPECT_THROW(VerifyDataFileCheck(TILESET_HEADER, path), ProgramExited) << "one more byte does";
}

TEST_F(DataGameTest, FlippedBodyByteFailsTheCheckOfScrambledAndSeededPlainFiles) {
  DataFileOptions plainSeeded;
  plainSeeded.seeds = {0, 0, 6};
  for (const DataFileOptions& options : {ScrambledWith(1, 1, 1), plainSeeded}) {
    DataFileWriter writer(COMMON_EVENTS_HEADER, options);
    writer.Int32(1);
    writer.Int32(2);
    std::vector<uint8_t> file = writer.Finish();
    // Flipping one bit changes the byte by exactly 16 up or down, before and after unscrambling
    // alike, since the scramble is an XOR. A sum kept modulo 256 therefore cannot stay the same.
    file[12] ^= 0x10;
    const std::string path = Put("Data/c.dat", file);
    ASSERT_TRUE(LoadWholeFile(path));
    ASSERT_TRUE(OpenDataFileBody(COMMON_EVENTS_HEADER, path));
    // Passes over both Int32 values without reading them; the check sums only up to the cursor, so
    // the changed byte must lie behind it.
    g_fileCursor.Skip(8);
    EXPECT_THROW(VerifyDataFileCheck(COMMON_EVENTS_HEADER, path), ProgramExited) << options.scrambled;
  }
}

TEST_F(DataGameTest, FileWithoutSeedsIsNotChecked) {
  DataFileWriter writer(COMMON_EVENTS_HEADER, {});
  writer.Int32(1);
  std::vector<uint8_t> file = writer.Finish();
  // The four body bytes sum to 1, so 0x55 could not pass if the check were made; the test passes
  // only because VerifyDataFileCheck returns without comparing.
  file[2] = 0x55;  // a wrong check byte
  const std::string path = Put("Data/c.dat", file);
  ASSERT_TRUE(LoadWholeFile(path));
  ASSERT_TRUE(OpenDataFileBody(COMMON_EVENTS_HEADER, path));
  g_fileCursor.Skip(4);
  VerifyDataFileCheck(COMMON_EVENTS_HEADER, path);
}

// Loading succeeds because it does not look at the header; opening the body is what fails, and it
// also leaves the cursor in its failed state.
TEST_F(DataGameTest, FileShorterThanItsHeaderFails) {
  const std::vector<uint8_t> tiny = {1, 2, 3};
  const std::string path = Put("Data/m.mps", tiny);
  ASSERT_TRUE(LoadWholeFile(path));
  EXPECT_FALSE(OpenDataFileBody(MAP_HEADER, path));
  EXPECT_TRUE(g_fileCursor.Failed());
}

// A large data file (mapped) that another program cuts short after it was
// loaded and before it is read to its end: the reader finds it damaged, and
// nothing ends the program.
TEST_F(DataGameTest, FileCutShortWhileItIsReadIsDamaged) {
  // Gives 400,000 body bytes, enough for the loader to map the file, which the test asserts before
  // cutting it.
  constexpr int32_t kValues = 100000;
  DataFileWriter writer(MAP_HEADER, ScrambledWith(1, 2, 3));
  // Values start at 1 so that none is zero: bytes lost to the cut that read as zero cannot be
  // counted as kept.
  for (int32_t i = 0; i < kValues; ++i) writer.Int32(i + 1);
  const std::string path = Put("Data/big.mps", writer.Finish());
  ASSERT_TRUE(LoadWholeFile(path));
  ASSERT_TRUE(g_fileCursor.buffer.mapped());
  // Leaves 4096 bytes, room for fewer than 1024 of the values. On POSIX systems, touching mapped
  // pages wholly past the new end raises SIGBUS, which would normally end the process.
  ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
  ASSERT_TRUE(OpenDataFileBody(MAP_HEADER, path));  // unscrambles the whole file in place
  int32_t kept = 0;
  for (int32_t i = 0; i < kValues; ++i) kept += g_fileCursor.ReadInt32() == i + 1;
  EXPECT_LT(kept, kValues);
  EXPECT_TRUE(g_fileCursor.Failed());
}

// Each test gets a new fixture with its own temporary folder, so no file from another test can be
// found here.
TEST_F(DataGameTest, MissingFileIsNotLoaded) { EXPECT_FALSE(LoadWholeFile(folder_ + "Data/none.dat")); }

}  // namespace
