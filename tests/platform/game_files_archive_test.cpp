// Archives that stand for folders of the game, through a fake archive reader:
// precedence, nested archives, files that are no archives, listings.
#include <stdexcept>

#include "platform/files/file_bytes.h"

#include "fake_archive.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

TEST_F(GameFilesArchives, AnArchiveFirstWinsOverALooseFile) {
  AddArchive("Data.tesk", {{"Map/Town.mps", "packed"}});
  Write("Data/Map/Town.mps", "loose");
  Write("Data/Map/Only.mps", "only loose");
  UseArchives(true);
  EXPECT_EQ(Text("data\\map\\TOWN.MPS"), "packed");
  EXPECT_EQ(Text("Data/Map/Only.mps"), "only loose");
  EXPECT_EQ(lastKey, "secret key");
}

TEST_F(GameFilesArchives, LooseFilesWinWhenArchivesComeLast) {
  AddArchive("Data.tesk", {{"Map/Town.mps", "packed"}, {"Map/Only.mps", "only packed"}});
  Write("Data/Map/Town.mps", "loose");
  UseArchives(false);
  EXPECT_EQ(Text("Data/Map/Town.mps"), "loose");
  EXPECT_EQ(Text("data/map/only.mps"), "only packed");
}

TEST_F(GameFilesArchives, TheArchiveOfTheShallowestFolderHoldsThePath) {
  AddArchive("Data.tesk", {{"Picture/a.png", "outer a"}, {"Picture/b.png", "outer b"}});
  AddArchive("Data/PICTURE.TESK", {{"a.png", "inner a"}, {"c.png", "inner c"}});
  UseArchives(true);
  EXPECT_EQ(Text("Data/Picture/a.png"), "outer a");
  EXPECT_EQ(Text("data\\picture\\B.PNG"), "outer b");
  // A file the chosen archive lacks is never looked for in a deeper one.
  EXPECT_EQ(Text("Data/Picture/c.png"), "<missing>");
}

TEST_F(GameFilesArchives, AnArchiveThatDoesNotOpenPassesThePathToADeeperOne) {
  Write("Data.tesk", "not an archive");
  AddArchive("Data/Picture.tesk", {{"a.png", "inner a"}});
  UseArchives(true);
  EXPECT_EQ(Text("Data/Picture/a.png"), "inner a");
}

TEST_F(GameFilesArchives, HandlesOfArchivedFilesReadFromMemory) {
  AddArchive("Data.tesk", {{"BasicData/Vizu.dat", "0123456789"}});
  UseArchives(true);
  const int handle = files->Open("Data\\BasicData\\vizu.dat");
  ASSERT_GT(handle, 0) << files->LastError();
  EXPECT_EQ(files->Size(handle), 10);
  char buffer[4] = {};
  ASSERT_TRUE(files->Seek(handle, 6));
  EXPECT_EQ(files->Read(handle, buffer, 8), 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_TRUE(files->AtEnd(handle));
  fs::remove(game() / "Data.tesk");  // the bytes were taken when the file was opened
  ASSERT_TRUE(files->Seek(handle, 0));
  EXPECT_EQ(files->Read(handle, buffer, 1), 1);
  EXPECT_TRUE(handles.Release(handle));
  EXPECT_EQ(files->OpenCount(), 0u);
}

TEST_F(GameFilesArchives, AFileThatCannotBeReadFromItsArchiveFailsClearly) {
  AddArchive("Data.tesk", {{"Map/Town.mps", kDamaged}});
  Write("Data/Map/Town.mps", "loose");
  UseArchives(true);
  EXPECT_EQ(files->Open("data/map/town.mps"), -1);
  EXPECT_EQ(files->LastError(), "cannot read from archive " + (game() / "Data.tesk").native() + ": data/map/town.mps");
  EXPECT_FALSE(files->ReadWhole("data/map/town.mps", UINT64_MAX).has_value());
  EXPECT_EQ(handles.LiveCount(), 0u);
}

TEST_F(GameFilesArchives, AFileThatIsNoArchiveIsTriedOnceAndSaysWhy) {
  Write("Data.tesk", "plain text");
  Write("Data/a.txt", "loose a");
  UseArchives(true);
  EXPECT_EQ(files->Open("Data/missing.txt"), -1);
  EXPECT_NE(files->LastError().find("file not found: Data/missing.txt"), std::string::npos);
  EXPECT_NE(files->LastError().find("no archive signature"), std::string::npos);
  EXPECT_EQ(Text("data/a.txt"), "loose a");
  EXPECT_FALSE(files->FileExists("Data/missing.txt"));
  EXPECT_EQ(opens, 1);

  files->DropOpenedArchives();
  EXPECT_EQ(Text("data/a.txt"), "loose a");
  EXPECT_EQ(opens, 2);
}

TEST_F(GameFilesArchives, OpenedArchivesAreKeptUntilDropped) {
  AddArchive("Data.tesk", {{"a.txt", "a"}, {"b.txt", "b"}});
  UseArchives(true);
  EXPECT_EQ(Text("Data/a.txt"), "a");
  EXPECT_EQ(Text("Data/b.txt"), "b");
  EXPECT_TRUE(files->FolderExists("DATA"));
  EXPECT_EQ(opens, 1);
  files->DropOpenedArchives();
  EXPECT_EQ(Text("Data/a.txt"), "a");
  EXPECT_EQ(opens, 2);
  UseArchives(true);  // new settings forget what was opened
  EXPECT_EQ(Text("Data/a.txt"), "a");
  EXPECT_EQ(opens, 3);
}

TEST_F(GameFilesArchives, AnOpenerThatThrowsIsAFailureNotACrash) {
  Write("Data.tesk", "garbage");
  Write("Data/a.txt", "loose");
  files->SetArchiveReading(
      [](const fs::path&, const std::string&, std::string&) -> std::unique_ptr<ArchiveSource> {
        throw std::runtime_error("table runs past the end");
      },
      ".tesk", "", true);
  EXPECT_EQ(Text("Data/a.txt"), "loose");
  EXPECT_NE(files->LastError().find("table runs past the end"), std::string::npos);
}

TEST_F(GameFilesArchives, FoldersExistThroughArchives) {
  AddArchive("Data.tesk", {{"Map/Sub/x.mps", "x"}});
  UseArchives(true);
  EXPECT_TRUE(files->FolderExists("data"));
  EXPECT_TRUE(files->FolderExists("Data\\Map"));
  EXPECT_TRUE(files->FolderExists("DATA/MAP/SUB"));
  EXPECT_FALSE(files->FolderExists("Data/Map/Sub/x.mps"));
  EXPECT_FALSE(files->FolderExists("Data/Other"));
  EXPECT_TRUE(files->FileExists("data/map/sub/X.MPS"));
}

TEST_F(GameFilesArchives, ListingMergesArchiveAndLooseEntries) {
  AddArchive("Data.tesk", {{"Map/A.mps", "packed"}, {"Map/Shared.mps", "packed"}, {"Map/Deep/x", "x"}});
  Write("Data/Map/B.mps", "b");
  Write("Data/Map/shared.MPS", "loose!!!");
  UseArchives(true);
  const auto listed = files->List("data/map");
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].name, "A.mps");
  EXPECT_EQ(listed[1].name, "B.mps");
  EXPECT_EQ(listed[2].name, "Deep");
  EXPECT_TRUE(listed[2].isFolder);
  EXPECT_EQ(listed[3].name, "Shared.mps");
  EXPECT_EQ(listed[3].size, 6);

  UseArchives(false);
  const auto looseFirst = files->List("Data/Map");
  ASSERT_EQ(looseFirst.size(), 4u);
  EXPECT_EQ(looseFirst[3].name, "shared.MPS");
  EXPECT_EQ(looseFirst[3].size, 8);
}

TEST_F(GameFilesArchives, AFolderOnlyInAnArchiveCanBeListed) {
  AddArchive("Data.tesk", {{"b.txt", "bb"}, {"Sub/a.txt", "a"}});
  AddArchive("Data/Sub.tesk", {{"c.txt", "c"}});
  UseArchives(true);
  const auto root = files->List("Data");
  ASSERT_EQ(root.size(), 3u);  // b.txt and Sub from Data.tesk, Sub.tesk from disk
  EXPECT_EQ(root[0].name, "b.txt");
  EXPECT_EQ(root[1].name, "Sub");
  EXPECT_TRUE(root[1].isFolder);
  EXPECT_EQ(root[2].name, "Sub.tesk");
  const auto sub = files->List("data\\sub");
  ASSERT_EQ(sub.size(), 1u);  // Data.tesk holds Data/Sub; Sub.tesk below it is not asked
  EXPECT_EQ(sub[0].name, "a.txt");
}

TEST_F(GameFilesArchives, AbsolutePathsIntoTheGameFolderUseArchives) {
  AddArchive("Data.tesk", {{"a.txt", "packed"}});
  UseArchives(true);
  EXPECT_EQ(Text(game().native() + "\\DATA\\A.TXT"), "packed");
}

TEST_F(GameFilesArchives, OnlyArchivesAtOrBelowTheGameFolderCount) {
  temp.Write("Outside.tesk", "archive");
  temp.Write("game.tesk", "archive");
  temp.Write("Outside/a.txt", "loose outside");
  files->TrustFolder("../Outside");  // as a data folder named on the command line
  UseArchives(true);
  EXPECT_EQ(Text("../Outside/a.txt"), "loose outside");
  EXPECT_EQ(Text("../Outside/b.txt"), "<missing>");
  EXPECT_EQ(Text("a.txt"), "<missing>");
  EXPECT_EQ(opens, 0);
}

TEST_F(GameFilesArchives, TheExtensionMayComeWithoutItsDot) {
  AddArchive("Data.tesk", {{"a.txt", "packed"}});
  UseArchives(true, "TESK");
  EXPECT_EQ(Text("Data/a.txt"), "packed");
}

TEST_F(GameFilesArchives, AnEmptyExtensionTurnsArchivesOff) {
  AddArchive("Data", {{"a.txt", "packed"}});
  UseArchives(true, "");
  EXPECT_EQ(Text("Data/a.txt"), "<missing>");
  UseArchives(true, ".");
  EXPECT_EQ(Text("Data/a.txt"), "<missing>");
  EXPECT_EQ(opens, 0);
}


// Every whole read gives the most its kind of file holds: a file above it,
// loose (read or mapped) or in an archive (by the size its table gives), is
// refused with a reason that names it, and one at it is read.
TEST_F(GameFilesArchives, AWholeReadRefusesAFileAboveItsBoundNamingIt) {
  Write("Data/small.bin", std::string(10, 's'));
  Write("Data/mapped.bin", std::string(300000, 'm'));
  AddArchive("Data/Map.tesk", {{"Town.mps", "packed"}});
  UseArchives(true);
  struct Case {
    const char* path;
    uint64_t size;
  };
  for (const Case& c : {Case{"Data/small.bin", 10}, Case{"Data/mapped.bin", 300000}, Case{"Data/Map/Town.mps", 6}}) {
    for (const bool above : {false, true}) {
      SCOPED_TRACE(std::string(c.path) + (above ? " above" : " at"));
      const uint64_t largest = above ? c.size - 1 : c.size;
      std::vector<uint8_t> bytes;
      FileBytes fileBytes;
      const auto whole = files->ReadWhole(c.path, largest);
      EXPECT_EQ(whole.has_value(), !above);
      EXPECT_EQ(files->ReadWholeInto(c.path, bytes, largest), !above);
      EXPECT_EQ(files->ReadWholeInto(c.path, fileBytes, largest), !above);
      EXPECT_EQ(bytes.size(), above ? 0 : c.size);
      EXPECT_EQ(fileBytes.size(), above ? 0 : c.size);
      if (above) {
        EXPECT_EQ(files->LastError(), "file too large to read whole: " + std::string(c.path) + " (" +
                                          std::to_string(c.size) + " bytes, more than the " + std::to_string(largest) +
                                          " a file of its kind holds)");
      }
    }
  }
}

}  // namespace
}  // namespace platform::test
