// Archives that stand for folders of the game, through a fake archive reader:
// precedence, nested archives, files that are no archives, listings.
#include <stdexcept>

#include "platform/files/file_bytes.h"
#include "platform/files/file_stream.h"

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
      [](const fs::path&, OwnedDescriptor, const std::string&, std::string&) -> std::unique_ptr<ArchiveSource> {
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

// Outside the game folder only the archives of a folder the user trusts
// count: its own archive beside it and those of the folders inside it.
// Archives of the folders above it, the game folder's own beside it, and
// any other file beside it are neither opened nor read.
TEST_F(GameFilesArchives, ATrustedFolderOutsideIsTrustedWithItsArchivesAlone) {
  temp.Write("Shared/Data/Picture.tesk", "archive");
  ServeArchive(temp.path() / "Shared/Data/Picture.tesk", {{"x.png", "from a folder's archive"}});
  for (const char* above : {"Shared.tesk", "game.tesk"}) {
    temp.Write(above, "archive");
    ServeArchive(temp.path() / above, {{"Data/Sound/y.ogg", "from above"}, {"Sound/y.ogg", "from above"}});
  }
  temp.Write("Shared/Data.txt", "beside");
  temp.Write("Shared/Other/a.txt", "beside");
  files->TrustFolder("../Shared/Data");
  UseArchives(true);

  EXPECT_EQ(Text(temp.path().native() + "/Shared/Data/picture/X.PNG"), "from a folder's archive");
  EXPECT_TRUE(files->FolderExists("../Shared/Data/Picture"));
  EXPECT_EQ(Text("../Shared/Data/Sound/y.ogg"), "<missing>");
  EXPECT_EQ(Text("../Shared/Data.txt"), "<missing>");
  EXPECT_EQ(Text("../Shared/Other/a.txt"), "<missing>");
  EXPECT_FALSE(files->FindOnDisk("../Shared/Data.tesk").has_value());
  EXPECT_FALSE(files->ListOnDisk("../Shared").has_value());
  for (const std::string& opened : openedFiles) EXPECT_TRUE(opened.ends_with("Shared/Data/Picture.tesk")) << opened;
}

// Its own archive is found by the folder's name as given and the extension,
// once the extension is known (before archive reading starts, start-up
// tells it), and stands for the folder; it is read, never written.
TEST_F(GameFilesArchives, ATrustedFoldersOwnArchiveIsFoundByItsExactNameOnceTheExtensionIsKnown) {
  temp.Write("SharedData.tesk", "archive");
  ServeArchive(temp.path() / "SharedData.tesk", {{"BasicData/Vizu.dat", "from its own archive"}});
  temp.Write("shareddata.pak", "another extension");
  files->TrustFolder("../SharedData");
  EXPECT_FALSE(files->FindOnDisk("../SharedData.tesk").has_value());
  files->SetArchiveExtension("tesk");
  EXPECT_EQ(files->FindOnDisk("../shareddata.TESK"), temp.path() / "SharedData.tesk");
  EXPECT_FALSE(files->FindOnDisk("../shareddata.pak").has_value());
  EXPECT_TRUE(files->PathForWriting("../SharedData.tesk").empty()) << "nothing beside the folder is written";

  UseArchives(true);
  EXPECT_EQ(Text("../SharedData/basicdata/VIZU.DAT"), "from its own archive");
  EXPECT_TRUE(files->FolderExists("../SharedData"));
  const auto listed = files->List("../SharedData");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "BasicData");

  files->SetArchiveExtension(".pak");
  EXPECT_FALSE(files->FindOnDisk("../SharedData.tesk").has_value());
  EXPECT_FALSE(files->FindOnDisk("../shareddata.pak").has_value()) << "another spelling than the folder's is not looked for";
  fs::rename(temp.path() / "shareddata.pak", temp.path() / "SharedData.pak");
  EXPECT_EQ(files->FindOnDisk("../SharedData.pak"), temp.path() / "SharedData.pak");
}

// The same confinement holds inside the trusted folder: a link in it that
// leads out of it is no archive and no folder, whatever it leads to.
TEST_F(GameFilesArchives, ALinkInsideATrustedFolderThatLeadsOutStaysRefused) {
  temp.Write("elsewhere/Picture.tesk", "archive");
  ServeArchive(temp.path() / "elsewhere/Picture.tesk", {{"x.png", "outside"}});
  temp.Write("Data.tesk/secret.txt", "a folder named like the archive");
  temp.Write("Data/Sound/a.ogg", "loose");
  fs::create_symlink(temp.path() / "elsewhere/Picture.tesk", temp.path() / "Data/Picture.tesk");
  fs::create_symlink(temp.path() / "Data.tesk", temp.path() / "Data/Back");
  files->TrustFolder("../Data");
  UseArchives(true);
  EXPECT_EQ(Text("../Data/Sound/a.ogg"), "loose");
  EXPECT_EQ(Text("../Data/Picture/x.png"), "<missing>");
  EXPECT_EQ(Text("../Data/Back/secret.txt"), "<missing>");
  EXPECT_EQ(Text("../Data.tesk/secret.txt"), "<missing>");
  EXPECT_FALSE(files->FindOnDisk("../Data.tesk").has_value()) << "a folder is no archive";
  for (const std::string& opened : openedFiles) EXPECT_EQ(opened.find("elsewhere"), std::string::npos) << opened;
}

// The folder's own archive may be a link, as the folder may: where it
// resolves is trusted, as a file only. A link to another file is refused.
TEST_F(GameFilesArchives, ATrustedFoldersOwnArchiveMayBeALink) {
  temp.Write("kept/Real.tesk", "archive");
  fs::create_symlink(temp.path() / "kept/Real.tesk", temp.path() / "Data.tesk");
  ServeArchive(temp.path() / "Data.tesk", {{"a.txt", "through the link"}});
  temp.Write("kept/Another.tesk", "archive");
  fs::create_symlink(temp.path() / "kept/Real.tesk", game() / "Mine.tesk");
  fs::create_symlink(temp.path() / "kept/Another.tesk", game() / "Other.tesk");
  for (const char* name : {"Mine.tesk", "Other.tesk"}) ServeArchive(game() / name, {{"b.txt", "the game's link"}});
  files->TrustFolder("../Data");
  files->TrustFolder("Mine");
  UseArchives(true);
  EXPECT_EQ(Text("../Data/a.txt"), "through the link");
  EXPECT_EQ(Text("Mine/b.txt"), "the game's link");
  EXPECT_EQ(Text("Other/b.txt"), "<missing>");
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

// A stream for a reader that holds at most so many bytes in memory: a file
// on disk is read where it lies, whatever its size; a compressed archived
// file (as the fake's are) is held whole within the bound, and above it is
// opened to be decoded as it is read (which the fake does by holding it).
TEST_F(GameFilesArchives, ABoundedStreamHoldsAnArchivedFileWithinItsBoundAndDecodesItAsItIsReadAbove) {
  Write("Data/loose.bin", std::string(300000, 'l'));
  AddArchive("Data/Map.tesk", {{"Town.mps", "packed"}, {"Broken.mps", kDamaged}});
  UseArchives(true);
  const auto loose = files->OpenStream("Data/loose.bin", 10);
  ASSERT_NE(loose, nullptr) << files->LastError();
  EXPECT_EQ(loose->Size(), 300000);
  EXPECT_FALSE(loose->InMemory());
  const auto decoded = files->OpenStream("Data/Map/Town.mps", 5);
  ASSERT_NE(decoded, nullptr) << files->LastError();
  EXPECT_EQ(decoded->Size(), 6);
  char read[6] = {};
  EXPECT_EQ(decoded->ReadAt(0, read, 6), 6);
  EXPECT_EQ(std::string(read, 6), "packed");
  const auto archived = files->OpenStream("Data/Map/Town.mps", 6);
  ASSERT_NE(archived, nullptr) << files->LastError();
  EXPECT_EQ(archived->Size(), 6);
  EXPECT_TRUE(archived->InMemory());
  EXPECT_EQ(files->OpenStream("Data/Map/Broken.mps", 5), nullptr);
  EXPECT_EQ(files->LastError().rfind("cannot read from archive ", 0), 0u) << files->LastError();
}

// Why a file was refused is told for that file only: the next lookup, of a
// missing file or of one that is read, forgets it, so that a reader's box
// for a missing file never gives the reason of another.
TEST_F(GameFilesArchives, ARefusalIsForgottenByTheNextLookup) {
  Write("Data/large.bin", std::string(300, 'l'));
  Write("Data/small.bin", "s");
  AddArchive("Data/Map.tesk", {{"Town.mps", "packed"}, {"Broken.mps", kDamaged}});
  UseArchives(true);
  struct Case {
    const char* refused;
    uint64_t largest;
    const char* reason;
  };
  for (const Case& c : {Case{"Data/large.bin", 100, "file too large to read whole: Data/large.bin"},
                        Case{"Data/Map/Town.mps", 5, "file too large to read whole: Data/Map/Town.mps"},
                        Case{"Data/Map/Broken.mps", UINT64_MAX, "cannot read from archive "}}) {
    SCOPED_TRACE(c.refused);
    EXPECT_FALSE(files->ReadWhole(c.refused, c.largest));
    EXPECT_EQ(files->LastRefusal().rfind(c.reason, 0), 0u) << files->LastRefusal();
    EXPECT_FALSE(files->ReadWhole("Data/missing.bin", UINT64_MAX));
    EXPECT_EQ(files->LastRefusal(), "");
    EXPECT_EQ(files->LastError(), "file not found: Data/missing.bin");
    EXPECT_FALSE(files->ReadWhole(c.refused, c.largest));
    EXPECT_TRUE(files->ReadWhole("Data/small.bin", UINT64_MAX));
    EXPECT_EQ(files->LastRefusal(), "");
  }
}

}  // namespace
}  // namespace platform::test
