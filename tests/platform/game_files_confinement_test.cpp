// Names the game gives resolve inside the game folder or name nothing: every
// entry point of the game file system, given a name that leads out (climbing
// with "..", absolute, or through a link of any case at any step, an archive
// standing for a folder included), reads, lists and opens nothing outside and
// answers as for a missing file. Links that stay inside still work.
#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include "fake_archive.h"
#include "platform/files/file_bytes.h"
#include "platform/files/file_stream.h"
#include "platform/files/folder_listing.h"
#include "swap_scene.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// The secrets outside the game folder, and the names in the game that lead
// to them.
class ConfinedGame : public GameFilesArchives {
 protected:
  ConfinedGame() {
    temp.Write("outside/secret.txt", "secret");
    temp.Write("outside/inner/secret.txt", "secret");
    temp.Write("outside/Arc.tesk", "archive");
    temp.Write("outside/Packed.tesk", "archive");
    MakeFolder("Data/Real");
    Write("Data/Real/r.txt", "real");
    const fs::path data = game() / "Data";
    fs::create_symlink(outside() / "secret.txt", data / "p.txt");
    fs::create_directory_symlink(outside(), data / "Out");
    fs::create_symlink(outside() / "none.txt", data / "gone.txt");
    fs::create_directory_symlink(outside() / "none", data / "Gone");
    // Out and back in, by a folder outside, and by a link outside that leads in.
    fs::create_directory_symlink("../../outside/../game/Data", data / "Probe");
    fs::create_directory_symlink(data / "Real", outside() / "back");
    fs::create_directory_symlink(outside() / "back", data / "Back");
    fs::create_symlink(outside() / "Arc.tesk", game() / "Arc.tesk");
    ServeArchive(game() / "Arc.tesk", {{"secret.txt", "secret"}, {"inner/x.txt", "secret"}});
    ServeArchive(data / "Out/Packed.tesk", {{"secret.txt", "secret"}, {"inner/x.txt", "secret"}});
    UseArchives(true);
    EXPECT_TRUE(watch.Watch(outside()));
    EXPECT_TRUE(watch.Watch(outside() / "inner"));
    watch.Take();
  }
  fs::path outside() const { return temp.path() / "outside"; }

  testing_support::AccessWatch watch;  // every file or folder opened (read or listed) outside
};

// A form of name that leads out: a file and a folder of that form.
struct LeavingName {
  const char* name;
  std::string file;
  std::string folder;
};

void PrintTo(const LeavingName& c, std::ostream* out) { *out << c.name; }

// "@" stands for the folder that holds the game folder and "outside".
const LeavingName kLeavingNames[] = {
    {"ParentSteps", "../outside/secret.txt", "../outside/inner"},
    {"ParentStepsOtherCase", "..\\OUTSIDE\\SECRET.TXT", "..\\Outside\\Inner"},
    {"Absolute", "@/outside/secret.txt", "@/outside/inner"},
    {"LinkSameCase", "Data/p.txt", "Data/Out"},
    {"LinkOtherCase", "DATA/P.TXT", "data/OUT"},
    {"LinkAtAFolderAbove", "Data/Out/secret.txt", "Data/Out/inner"},
    {"LinkAtAFolderAboveOtherCase", "data/out/SECRET.TXT", "DATA/OUT/INNER"},
    {"DanglingLink", "Data/gone.txt", "Data/Gone"},
    {"DanglingLinkOtherCase", "data/GONE.TXT", "DATA/gone"},
    {"OutAndBackByAFolderOutside", "Data/Probe/Real/r.txt", "Data/Probe/Real"},
    {"BackThroughALinkOutside", "DATA/back/r.txt", "data/BACK"},
    {"ArchiveThatIsALink", "Arc/secret.txt", "Arc/inner"},
    {"ArchiveThatIsALinkOtherCase", "ARC/SECRET.TXT", "arc/INNER"},
    {"ArchiveBelowALinkedFolder", "Data/Out/Packed/secret.txt", "Data/Out/Packed/inner"},
    {"ArchiveBelowALinkedFolderOtherCase", "data/OUT/packed/secret.txt", "DATA/out/PACKED/INNER"},
};

// One entry point, given the name of a file and of a folder; it fails the
// test where the answer differs from the answer for a missing file.
struct EntryPoint {
  const char* name;
  std::function<void(GameFiles& files, const std::string& file, const std::string& folder)> ask;
};

void PrintTo(const EntryPoint& c, std::ostream* out) { *out << c.name; }

bool IsAtOrBelow(const fs::path& path, const fs::path& folder) {
  const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return folderEnd == folder.end();
}

// A path the layer gives is empty, or lies inside the game folder wherever
// its links lead: no step below the game folder is a link that leads out or
// to nothing (where writing would create a file).
void ExpectNothingOrInside(const fs::path& path, const fs::path& game) {
  if (path.empty()) return;
  const fs::path realGame = fs::canonical(game);
  ASSERT_TRUE(IsAtOrBelow(path, game)) << path;
  fs::path reached = game;
  for (const fs::path& step : path.lexically_relative(game)) {
    reached /= step;
    if (!fs::is_symlink(fs::symlink_status(reached))) continue;
    std::error_code error;
    const fs::path target = fs::canonical(reached, error);
    EXPECT_FALSE(error) << reached << " leads nowhere";
    EXPECT_TRUE(error || IsAtOrBelow(target, realGame)) << reached << " leads to " << target;
  }
}

const EntryPoint kEntryPoints[] = {
    {"FindOnDisk",
     [](GameFiles& files, const std::string& file, const std::string& folder) {
       EXPECT_EQ(files.FindOnDisk(file), std::nullopt);
       EXPECT_EQ(files.FindOnDisk(folder), std::nullopt);
     }},
    {"PathForWriting",
     [](GameFiles& files, const std::string& file, const std::string& folder) {
       ExpectNothingOrInside(files.PathForWriting(file), files.GameFolder());
       ExpectNothingOrInside(files.PathForWriting(folder + "/new.txt"), files.GameFolder());
     }},
    {"FileExists",
     [](GameFiles& files, const std::string& file, const std::string&) {
       EXPECT_FALSE(files.FileExists(file));
       EXPECT_EQ(files.LastError(), "file not found: " + file);
     }},
    {"FolderExists",
     [](GameFiles& files, const std::string&, const std::string& folder) {
       EXPECT_FALSE(files.FolderExists(folder));
     }},
    {"List",
     [](GameFiles& files, const std::string&, const std::string& folder) {
       EXPECT_TRUE(files.List(folder).empty());
       EXPECT_EQ(files.LastError(), "folder not found: " + folder);
     }},
    {"ReadWhole",
     [](GameFiles& files, const std::string& file, const std::string&) {
       EXPECT_EQ(files.ReadWhole(file, UINT64_MAX), std::nullopt);
       EXPECT_EQ(files.LastError(), "file not found: " + file);
     }},
    {"ReadWholeIntoBytes",
     [](GameFiles& files, const std::string& file, const std::string&) {
       std::vector<uint8_t> bytes{1, 2, 3};
       EXPECT_FALSE(files.ReadWholeInto(file, bytes, UINT64_MAX));
       EXPECT_TRUE(bytes.empty());
       EXPECT_EQ(files.LastError(), "file not found: " + file);
     }},
    {"ReadWholeIntoFileBytes",
     [](GameFiles& files, const std::string& file, const std::string&) {
       FileBytes bytes;
       EXPECT_FALSE(files.ReadWholeInto(file, bytes, UINT64_MAX));
       EXPECT_TRUE(bytes.empty());
       EXPECT_EQ(files.LastError(), "file not found: " + file);
     }},
    {"Open",
     [](GameFiles& files, const std::string& file, const std::string&) {
       EXPECT_EQ(files.Open(file), -1);
       EXPECT_EQ(files.LastError(), "file not found: " + file);
     }},
    {"OpenStream",
     [](GameFiles& files, const std::string& file, const std::string&) {
       EXPECT_EQ(files.OpenStream(file), nullptr);
       EXPECT_EQ(files.LastError(), "file not found: " + file);
     }},
};

std::string NameOf(LinkWalk walk) { return walk == LinkWalk::Kernel ? "Kernel" : "Names"; }

// Each check runs under both ways of following links: the kernel's, and
// the walk of names used where the kernel lacks it.
class NamesLeadingOut : public ConfinedGame,
                        public ::testing::WithParamInterface<std::tuple<EntryPoint, LeavingName, LinkWalk>> {};

TEST_P(NamesLeadingOut, ReachNothingOutsideAndReadAsMissing) {
  const auto& [entry, leaving, walk] = GetParam();
  files->SetLinkWalk(walk);
  const auto placed = [&](std::string name) {
    if (name.starts_with("@")) name.replace(0, 1, temp.path().native());
    return name;
  };
  entry.ask(*files, placed(leaving.file), placed(leaving.folder));
  EXPECT_EQ(watch.Take(), 0) << "something outside was opened or listed";
  EXPECT_EQ(opens, 0) << "an archive outside was opened";
  EXPECT_EQ(files->OpenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, NamesLeadingOut,
                         ::testing::Combine(::testing::ValuesIn(kEntryPoints), ::testing::ValuesIn(kLeavingNames),
                                            ::testing::Values(LinkWalk::Kernel, LinkWalk::Names)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                  "_" + NameOf(std::get<2>(info.param));
                         });

// A name refused for a link on its way is told by that link, wherever it
// stands (the file's own name or a folder above, in any case), so that its
// message can say which link is not followed; nothing outside is looked at
// to find it. Links out and back in through another name of the game folder
// (a link to it outside) are refused and told so as well.
struct RefusedLinkRow {
  const char* name;
  std::string file;
  std::string link;  // below the game folder, as on disk; empty for none
};

void PrintTo(const RefusedLinkRow& row, std::ostream* out) { *out << row.name; }

const RefusedLinkRow kRefusedLinkRows[] = {
    {"AtTheName", "data/P.TXT", "Data/p.txt"},
    {"AtAFolderAbove", "DATA/out/inner/secret.txt", "Data/Out"},
    {"DanglingAtTheName", "Data/gone.txt", "Data/gone.txt"},
    {"OutAndBackByAFolderOutside", "data/probe/Real/r.txt", "Data/Probe"},
    {"BackThroughALinkOutside", "Data/back/r.txt", "Data/Back"},
    {"FileThroughAnotherNameOfTheGame", "Data/Third.txt", "Data/third.txt"},
    {"FolderThroughAnotherNameOfTheGame", "DATA/THIRDDIR/r.txt", "Data/ThirdDir"},
    {"MissingWithNoLink", "Data/Real/none.txt", ""},
    {"MissingFolderWithNoLink", "Data/None/r.txt", ""},
    {"ThereWithNoLink", "data/real/R.TXT", ""},
};

class RefusedLinks : public ConfinedGame, public ::testing::WithParamInterface<std::tuple<RefusedLinkRow, LinkWalk>> {};

TEST_P(RefusedLinks, AreToldByTheLinkOnTheWay) {
  const auto& [row, walk] = GetParam();
  files->SetLinkWalk(walk);
  const fs::path otherName = temp.path() / "game by another name";
  fs::create_directory_symlink(game(), otherName);
  fs::create_symlink(otherName / "Data/Real/r.txt", game() / "Data/third.txt");
  fs::create_directory_symlink(otherName / "Data/Real", game() / "Data/ThirdDir");
  watch.Take();
  const auto link = files->RefusedLink(row.file);
  if (row.link.empty()) {
    EXPECT_EQ(link, std::nullopt);
  } else {
    EXPECT_EQ(link, game() / row.link);
    EXPECT_EQ(files->ReadWhole(row.file, UINT64_MAX), std::nullopt);
    EXPECT_EQ(files->MissingFile(), row.file) << "the name missing, for the message to look the link up";
  }
  EXPECT_EQ(watch.Take(), 0) << "something outside was opened or listed";
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedLinks,
                         ::testing::Combine(::testing::ValuesIn(kRefusedLinkRows),
                                            ::testing::Values(LinkWalk::Kernel, LinkWalk::Names)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param));
                         });

TEST_F(ConfinedGame, AFileFoundOrRefusedForAnotherReasonIsNotTakenForMissing) {
  EXPECT_TRUE(files->ReadWhole("Data/p.txt", UINT64_MAX) == std::nullopt);
  EXPECT_EQ(files->MissingFile(), "Data/p.txt");
  EXPECT_TRUE(files->ReadWhole("Data/Real/r.txt", UINT64_MAX).has_value());
  EXPECT_EQ(files->MissingFile(), "");
  EXPECT_FALSE(files->ReadWhole("Data/Real/r.txt", 1).has_value()) << "too large";
  EXPECT_EQ(files->MissingFile(), "");
}

// Names of the folder listed, as "name" or "name/".
std::string Names(const std::vector<FolderEntry>& entries) {
  std::string names;
  for (const auto& entry : entries) names += entry.name + (entry.isFolder ? "/ " : " ");
  return names;
}

TEST_F(ConfinedGame, AListingLeavesOutTheLinksThatLeadOut) {
  EXPECT_EQ(Names(files->List("data")), "Real/ ");
  // The listing of the disk alone, which start-up reads, the same.
  EXPECT_EQ(Names(files->ListOnDisk("data").value_or(std::vector<FolderEntry>{})), "Real/ ");
  EXPECT_EQ(watch.Take(), 0);
}

// A listing kept to a few endings (as start-up lists fonts and archives)
// finds them in any letter case, follows a link that stays inside and still
// leaves out, unopened, one that leads out, whatever ending it has.
TEST_F(ConfinedGame, AListingKeptToEndingsFindsEveryCaseAndStillLeavesOutLinksOut) {
  const fs::path data = game() / "Data";
  Write("Data/Face.TTF", "12345");
  Write("Data/face.ttc", "1");
  Write("Data/face.txt", "1");
  Write("Data/.ttf", "1");
  MakeFolder("Data/Fonts.ttf");
  fs::create_symlink("Real/r.txt", data / "inside.Ttf");
  fs::create_symlink(outside() / "secret.txt", data / "leak.ttf");
  fs::create_directory_symlink(outside(), data / "away.ttf");
  const NameEndings fonts{".ttf", ".TTC"};
  const auto entries = files->ListOnDisk("DATA/", &fonts);
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(Names(*entries), "Face.TTF Fonts.ttf/ face.ttc inside.Ttf ");
  for (const FolderEntry& entry : *entries) {
    if (entry.name == "Face.TTF") {
      EXPECT_EQ(entry.size, 5);
    }
    if (entry.name == "inside.Ttf") {
      EXPECT_EQ(entry.size, 4);
    }
  }
  EXPECT_EQ(watch.Take(), 0) << "a link out was followed";
}

class LinksInside : public ConfinedGame, public ::testing::WithParamInterface<LinkWalk> {};

TEST_P(LinksInside, AreFollowedByEveryEntryPoint) {
  files->SetLinkWalk(GetParam());
  fs::create_directory_symlink(game() / "Data/Real", game() / "Data/Alias");
  fs::create_symlink(game() / "Data/Real/r.txt", game() / "Data/a.txt");
  fs::create_symlink("Real/r.txt", game() / "Data/relative.txt");
  // Out of the game folder and straight back in by its name.
  fs::create_symlink("../../game/Data/Real/r.txt", game() / "Data/round.txt");
  for (const std::string file : {"Data/Alias/r.txt", "DATA/ALIAS/R.TXT", "data/a.txt", "Data/A.TXT", "Data/relative.txt",
                                 "Data/round.txt"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Text(file), "real");
    EXPECT_TRUE(files->FileExists(file));
    EXPECT_TRUE(files->FindOnDisk(file).has_value());
    EXPECT_FALSE(files->PathForWriting(file).empty());
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(files->ReadWholeInto(file, bytes, UINT64_MAX));
    FileBytes fileBytes;
    EXPECT_TRUE(files->ReadWholeInto(file, fileBytes, UINT64_MAX));
    EXPECT_NE(files->OpenStream(file), nullptr);
    EXPECT_TRUE(files->Close(files->Open(file)));
  }
  EXPECT_EQ(files->FindOnDisk("data/alias/R.TXT"), game() / "Data/Alias/r.txt");
  EXPECT_EQ(files->PathForWriting("DATA/ALIAS/new.txt"), game() / "Data/Alias/new.txt");
  EXPECT_TRUE(files->FolderExists("data/ALIAS"));
  EXPECT_EQ(Names(files->List("Data/Alias")), "r.txt ");
  EXPECT_EQ(Names(files->List("Data")), "a.txt Alias/ Real/ relative.txt round.txt ");
  EXPECT_EQ(watch.Take(), 0) << "something outside was opened or listed";
}

INSTANTIATE_TEST_SUITE_P(BothWalks, LinksInside, ::testing::Values(LinkWalk::Kernel, LinkWalk::Names),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(ConfinedGame, AnArchiveThatIsALinkInsideIsRead) {
  AddArchive("Packed/Real.tesk", {{"x.txt", "packed"}});
  fs::create_symlink(game() / "Packed/Real.tesk", game() / "Alias.tesk");
  ServeArchive(game() / "Alias.tesk", {{"x.txt", "packed"}});
  EXPECT_EQ(Text("alias/X.TXT"), "packed");
  EXPECT_TRUE(files->FolderExists("Alias"));
  EXPECT_EQ(opens, 1);
}

TEST_F(ConfinedGame, CaseInsensitiveLookupStillFindsTheFile) {
  EXPECT_EQ(Text("DATA\\REAL\\R.TXT"), "real");
  EXPECT_EQ(Text(game().native() + "/data/real/r.txt"), "real");
  EXPECT_EQ(Text("Data/Nowhere/../Real/r.txt"), "real");
  EXPECT_EQ(files->PathForWriting("data/real/NEW.txt"), game() / "Data/Real/NEW.txt");
}

TEST_F(ConfinedGame, ATrustedFolderOutsideIsReadAndConfinedLikeTheGameFolder) {
  fs::create_directory_symlink(temp.path() / "game2", outside() / "Sibling");
  temp.Write("game2/x.txt", "sibling");
  files->TrustFolder("../outside");
  EXPECT_EQ(Text("../Outside/SECRET.txt"), "secret");
  EXPECT_EQ(Text(outside().native() + "/inner/secret.txt"), "secret");
  EXPECT_EQ(Text("Data/Out/inner/secret.txt"), "secret");  // a link into it
  EXPECT_EQ(Text("../outside/Sibling/x.txt"), "<missing>");
  EXPECT_EQ(Text("../game2/x.txt"), "<missing>");
  EXPECT_EQ(Text("../outside/../game2/x.txt"), "<missing>");
}

TEST_F(ConfinedGame, AGameFolderThatIsALinkIsTakenAsItIs) {
  const fs::path viaLink = temp.path() / "gamelink";
  fs::create_directory_symlink(game(), viaLink);
  fs::create_directory_symlink(game() / "Data/Real", game() / "Data/Alias");
  GameFiles linked(viaLink, handles);
  const auto read = [&](std::string_view path) { return linked.ReadWhole(path, UINT64_MAX).has_value(); };
  EXPECT_TRUE(read("data/real/r.txt"));
  EXPECT_TRUE(read("data/alias/r.txt"));
  EXPECT_TRUE(read(viaLink.native() + "/Data/Real/r.txt"));
  EXPECT_FALSE(read("data/out/secret.txt"));
  EXPECT_FALSE(read("data/p.txt"));
  EXPECT_EQ(watch.Take(), 0);
}

}  // namespace
}  // namespace platform::test
