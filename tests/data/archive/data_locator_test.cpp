// The list file and "VizuFile.data": their layouts pinned by golden bytes,
// and the data locator choosing the key text and the archive extension.
#include "data/archive/data_locator.h"

#include <gtest/gtest.h>

#include "data/archive/installation_file.h"
#include "data/archive/list_file_scramble.h"
#include "folder_fingerprint.h"
#include "game_data_fixture.h"
#include "stand_ins.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

// Pins both directions against fixed bytes. A layout change made alike in the encoder and the
// decoder would still pass a round trip, but it would make existing list files unreadable.
TEST(ListFileLayout, GoldenBytes) {
  // "VZLF", seed, sum of the plain body, body length, then the scrambled body
  // (version 1, key source, ".pak", "Key").
  const std::vector<uint8_t> expected{0x56, 0x5A, 0x4C, 0x46, 0x5A, 0x9B, 0x0B, 0x00, 0x4D, 0xE4,
                                      0x51, 0x69, 0xBE, 0xF2, 0x8D, 0xFC, 0xE6, 0x43, 0xA7};
  // The length field 0x0B 0x00 is 11, low byte first. With the 8 bytes before the body that makes
  // the 19 bytes expected.
  EXPECT_EQ(EncodeListFile({ListKeySource::List, ".pak", "Key"}, 0x5A), expected);
  const auto list = DecodeListFile(expected);
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->extension, ".pak");
  EXPECT_EQ(list->keyText, "Key");
}

TEST(InstallationFileLayout, GoldenBytes) {
  // The random bytes are a parameter, so the test can fix them and the output is repeatable.
  const std::vector<uint8_t> random{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const std::vector<uint8_t> expected{0x56, 0x5A, 0x49, 0x46, 0x07, 0x24, 0x13, 0x00, 0x3C,
                                      0x0C, 0x6C, 0x84, 0xA4, 0x72, 0xCF, 0x1A, 0x46, 0x72,
                                      0xD9, 0xF5, 0xDF, 0x87, 0x05, 0x57, 0x3D, 0x32, 0x8F};
  // The 27 bytes are 8 of header and 19 (0x13) of body. The seed 7 stands right after the four
  // signature bytes.
  EXPECT_EQ(EncodeInstallationFile(random, "OK", 7), expected);
  EXPECT_EQ(DecodeInstallationFile(expected), "OK");
}

TEST(ListFileScramble, TheSameCallUndoesIt) {
  std::vector<uint8_t> body(300, 0);
  ScrambleListFileBody(body, 200);
  // Without this check, a scramble that did nothing would also pass the comparison after the
  // second call.
  EXPECT_NE(body, std::vector<uint8_t>(300, 0));
  ScrambleListFileBody(body, 200);
  EXPECT_EQ(body, std::vector<uint8_t>(300, 0));
}

// Changes one bit in each byte in turn, so the signature, seed, sum, length and body are each
// shown to be guarded. A file short of its last byte is refused too.
TEST(ListFileLayout, DamagedFilesAreRefused) {
  const auto good = EncodeListFile({ListKeySource::List, ".pak", "Key"}, 0x5A);
  for (size_t at = 0; at < good.size(); ++at) {
    auto bad = good;
    bad[at] ^= 0x10;
    EXPECT_FALSE(DecodeListFile(bad).has_value()) << at;
  }
  EXPECT_FALSE(DecodeListFile(std::vector<uint8_t>(good.begin(), good.end() - 1)).has_value());
  // The encoder throws rather than write a list that breaks the rules: an extension without its
  // leading dot, one holding path separators, and a key of 64 characters. The empty extension in
  // the last case is allowed, so there it is the key that is refused.
  EXPECT_THROW(EncodeListFile({ListKeySource::List, "pak", ""}, 1), std::invalid_argument);
  EXPECT_THROW(EncodeListFile({ListKeySource::List, "./../x", ""}, 1), std::invalid_argument);
  EXPECT_THROW(EncodeListFile({ListKeySource::List, "", std::string(64, 'k')}, 1), std::invalid_argument);
}

class DataLocator : public testing::Test {
 protected:
  // The extension is passed by reference and may be replaced, so a second call in the same test
  // starts from what the first one left.
  std::string Locate(int mode) { return LocateVizuData(game.files, mode, game.folders, extension); }

  BuiltGame game;
  // A starting value that none of the lists here name, so finding it unchanged shows that no list
  // was applied.
  std::string extension = ".tesk";
};

TEST_F(DataLocator, NoListFileLeavesEverything) {
  EXPECT_EQ(Locate(kLocateInProgramFolder), "");
  EXPECT_EQ(extension, ".tesk");
}

// The search goes past an archive that bears a candidate name and stops at the first real list.
// "List.data" comes before "List.pak", so neither the key nor the ".bin" of the latter is used.
TEST_F(DataLocator, ArchivesUnderCandidateNamesArePassedOver) {
  game.Archive("Vizu.tesk", 0);
  game.List("List.data", {ListKeySource::List, ".pak", "from list"});
  game.List("List.pak", {ListKeySource::List, ".bin", "later candidate"});
  EXPECT_EQ(Locate(kLocateInProgramFolder), "from list");
  EXPECT_EQ(extension, ".pak");
}

TEST_F(DataLocator, ADamagedListFileGivesNothing) {
  game.temp.Write("Vizu.data", "not a list file");
  EXPECT_EQ(Locate(kLocateInProgramFolder), "");
  EXPECT_EQ(extension, ".tesk");
}

TEST_F(DataLocator, EachModeSearchesItsOwnFolder) {
  // The odd letter case shows that names are matched without regard to case. The list lies in the
  // data folder, so the program folder mode must not see it, and an unknown mode such as 5 finds
  // nothing.
  game.List("Data/list.DATA", {ListKeySource::List, "", "data folder key"});
  EXPECT_EQ(Locate(kLocateInProgramFolder), "");
  EXPECT_EQ(Locate(kLocateInDataFolder), "data folder key");
  EXPECT_EQ(Locate(5), "");
}

TEST_F(DataLocator, AnInstallationKeyIsKeptInVizuFileData) {
  // The data folder has to exist first, because the installation file is created inside it and the
  // folder is not made on demand.
  game.Folder("Data");
  game.List("Vizu.bin", {ListKeySource::Installation, "", "first key"});
  EXPECT_EQ(Locate(kLocateInProgramFolder), "first key");
  ASSERT_TRUE(fs::exists(game.temp.path() / "Data/VizuFile.data"));
  EXPECT_EQ(ReadInstallationFile(game.files, game.folders), "first key");
  // Written again by an installer with another key, it wins over the list.
  const std::vector<uint8_t> random(16, 9);
  const auto installed = EncodeInstallationFile(random, "installed key", 3);
  // Building the string from a range keeps zero bytes, such as the high byte of the length. A
  // conversion through a C string would stop at the first one.
  game.temp.Write("Data/VizuFile.data", std::string(installed.begin(), installed.end()));
  EXPECT_EQ(Locate(kLocateInProgramFolder), "installed key");
}

// With ProgramFolder as its source, the data folder's list hands over to the program folder's list
// only once the data archive exists. Until then its own key is used.
TEST_F(DataLocator, TheDataFolderMayDeferToTheProgramFolder) {
  game.List("Data/List.data", {ListKeySource::ProgramFolder, ".pak", "data key"});
  game.List("List.data", {ListKeySource::List, "", "program key"});
  EXPECT_EQ(Locate(kLocateInDataFolder), "data key");  // no "Data.pak" yet
  game.Archive("Data.pak", 0);
  EXPECT_EQ(Locate(kLocateInDataFolder), "program key");
  // The program folder's list names no extension, so the ".pak" from the data folder's list stays
  // in force.
  EXPECT_EQ(extension, ".pak");
}

TEST(InstallationFile, IsMadeWhenMissingAndReadAfterwards) {
  BuiltGame game;
  game.Folder("Data");
  EXPECT_EQ(ReadInstallationFile(game.files, game.folders), std::nullopt);
  // The call that creates the file returns "OK", not the text it stored. The next call returns the
  // stored text and ignores the one handed in.
  EXPECT_EQ(LoadInstallationFile(game.files, game.folders, "handed text"), "OK");
  EXPECT_EQ(LoadInstallationFile(game.files, game.folders, "other"), "handed text");
  game.temp.Write("Data/VizuFile.data", "damaged");
  // A damaged file gives an empty text, unlike a missing one, which would be created and give
  // "OK".
  EXPECT_EQ(LoadInstallationFile(game.files, game.folders, "other"), "");
}

TEST(InstallationFile, InAnotherLetterCaseItIsReadAndNoSecondOneIsWritten) {
  BuiltGame game;
  const std::vector<uint8_t> random(16, 9);
  const auto installed = EncodeInstallationFile(random, "installed key", 3);
  game.temp.Write("Data/vizufile.DATA", std::string(installed.begin(), installed.end()));
  EXPECT_EQ(ReadInstallationFile(game.files, game.folders), "installed key");
  EXPECT_EQ(LoadInstallationFile(game.files, game.folders, "handed text"), "installed key");
  EXPECT_FALSE(fs::exists(game.temp.path() / "Data" / kInstallationFileName));
}

TEST(InstallationFile, SaysWhenItCannotBeWritten) {
  BuiltGame game;  // no data folder to write into
  // The failure comes back in the same string that otherwise carries the key, so a caller has to
  // compare it with this exact text.
  EXPECT_EQ(LoadInstallationFile(game.files, game.folders, "text"), "FILE CAN'T OPEN.");
}

class InstallationFileStandIn : public ::testing::TestWithParam<testing_support::StandIn> {};

// Puts something other than a plain file of acceptable size where the installation file belongs.
// Reading must treat it as missing, and loading must report that nothing was written instead of
// writing through it or over it.
TEST_P(InstallationFileStandIn, ReadsAsMissingAndIsNeitherFollowedNorReplaced) {
  BuiltGame game;
  game.Folder("Data");
  testing_support::TempFolder outside;
  const std::vector<uint8_t> random(16, 9);
  // The planted bytes are a valid installation file, so following a link would show up as "planted
  // key" in the results.
  const auto planted = EncodeInstallationFile(random, "planted key", 3);
  const fs::path at = game.temp.path() / "Data" / kInstallationFileName;
  testing_support::PlantStandIn(GetParam(), at, outside.path(), std::string(planted.begin(), planted.end()),
                                kInstallationSizeLimit);
  // Taken after planting, since planting may itself put a file in the outside folder. A later
  // difference then comes from the two calls under test.
  const std::string outsideBefore = testing_support::FolderFingerprint(outside.path());

  std::optional<std::string> read;
  std::string loaded;
  // Opening a pipe that has no writer can block forever, so both calls run under a time limit and
  // a hang becomes a failure. The results are declared outside the lambda so that they can be
  // checked afterwards.
  EXPECT_TRUE(testing_support::EndsWithin(
      [&] {
        read = ReadInstallationFile(game.files, game.folders);
        loaded = LoadInstallationFile(game.files, game.folders, "handed text");
      },
      at))
      << "the read waited on the pipe";
  EXPECT_EQ(read, std::nullopt);
  // Neither "OK" nor a key: the load found the name occupied and gave up.
  EXPECT_EQ(loaded, kInstallationNotWritten);
  EXPECT_EQ(testing_support::FolderFingerprint(outside.path()), outsideBefore);
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, InstallationFileStandIn,
    ::testing::Values(testing_support::StandIn::Pipe, testing_support::StandIn::LinkInside,
                      testing_support::StandIn::LinkOutside, testing_support::StandIn::DanglingLink,
                      testing_support::StandIn::Folder, testing_support::StandIn::Oversized),
    [](const auto& info) { return testing_support::NameOf(info.param); });

}  // namespace
}  // namespace archive::test
