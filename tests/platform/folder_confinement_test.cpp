// The check that keeps a path inside a folder: each kind of link (inside,
// outside, into a sibling whose name starts with the folder's, dangling, in a
// loop), met in the same and in another letter case, and a folder that is
// itself reached through a link.
#include "platform/files/folder_confinement.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "platform/files/beneath_open.h"
#include "temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// "game" and, beside it, "game2" and "outside", each holding a file; links
// in "game" of every kind, each named "<kind>" in this case.
class ConfinementFolders {
 public:
  ConfinementFolders() {
    temp.Write("game/Data/in.txt", "in");
    temp.Write("game2/in.txt", "sibling");
    temp.Write("outside/in.txt", "outside");
    temp.Write("outside/deeper/in.txt", "outside");
    fs::create_directory_symlink(game() / "Data", game() / "Inside");
    fs::create_directory_symlink(temp.path() / "outside", game() / "Outside");
    fs::create_directory_symlink(temp.path() / "game2", game() / "Sibling");
    fs::create_directory_symlink(game() / "Data/none", game() / "Dangling");
    fs::create_directory_symlink(game() / "Loop2", game() / "Loop");
    fs::create_directory_symlink(game() / "Loop", game() / "Loop2");
    // A link that stays inside but leads through one that does not.
    fs::create_directory_symlink(game() / "Outside", game() / "Relay");
    // A link whose text passes through a link out on a middle name.
    fs::create_directory_symlink("Outside/deeper", game() / "Through");
    // Out of the game folder and back in: straight by its own name, through
    // a folder outside that exists and one that does not (which the game
    // must not learn), and through a link outside.
    fs::create_directory_symlink("../game/Data", game() / "Round");
    fs::create_directory_symlink("../outside/../game/Data", game() / "ProbePresent");
    fs::create_directory_symlink("../secretdir/../game/Data", game() / "ProbeAbsent");
    fs::create_directory_symlink(game() / "Data", temp.path() / "outside/back");
    fs::create_directory_symlink(temp.path() / "outside/back", game() / "Back");
    fs::create_directory_symlink("../outside/../game2", game() / "RoundOut");
  }
  fs::path game() const { return temp.path() / "game"; }

  testing_support::TempFolder temp;
};

struct ConfinementCase {
  const char* name;
  PathParts parts;
  std::optional<std::string> found;  // below the game folder; nullopt: refused
};

void PrintTo(const ConfinementCase& c, std::ostream* out) { *out << c.name; }

// Each case runs under both ways of following links: the kernel's, and the
// walk of names used where the kernel lacks it.
class FolderConfinementTable : public ::testing::TestWithParam<std::tuple<ConfinementCase, LinkWalk>> {
 protected:
  ConfinementFolders folders;
};

TEST_P(FolderConfinementTable, FollowsOnlyLinksThatStayInside) {
  const auto& [c, walk] = GetParam();
  FolderConfinement confinement(folders.game());
  confinement.SetLinkWalk(walk);
  const auto resolved = confinement.FindForWriting(folders.game(), c.parts);
  if (c.found) {
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(*resolved, folders.game() / *c.found);
  } else {
    EXPECT_EQ(resolved, std::nullopt) << *resolved;
  }
}

const ConfinementCase kConfinementCases[] = {
    ConfinementCase{"Inside", {"Inside", "in.txt"}, "Inside/in.txt"},
    ConfinementCase{"InsideOtherCase", {"INSIDE", "IN.TXT"}, "Inside/in.txt"},
    ConfinementCase{"InsideItself", {"inside"}, "Inside"},
    ConfinementCase{"Outside", {"Outside", "in.txt"}, std::nullopt},
    ConfinementCase{"OutsideOtherCase", {"outside", "in.txt"}, std::nullopt},
    ConfinementCase{"OutsideItself", {"OUTSIDE"}, std::nullopt},
    ConfinementCase{"OutsideNewFileBelow", {"Outside", "new.txt"}, std::nullopt},
    ConfinementCase{"Sibling", {"Sibling", "in.txt"}, std::nullopt},
    ConfinementCase{"SiblingOtherCase", {"SIBLING", "in.txt"}, std::nullopt},
    ConfinementCase{"Dangling", {"Dangling"}, std::nullopt},
    ConfinementCase{"DanglingOtherCase", {"dangling"}, std::nullopt},
    ConfinementCase{"BelowDangling", {"Dangling", "new.txt"}, std::nullopt},
    ConfinementCase{"Loop", {"Loop", "in.txt"}, std::nullopt},
    ConfinementCase{"LoopOtherCase", {"LOOP"}, std::nullopt},
    ConfinementCase{"ThroughALinkThatLeaves", {"Relay", "in.txt"}, std::nullopt},
    ConfinementCase{"ThroughALinkThatLeavesOtherCase", {"relay"}, std::nullopt},
    ConfinementCase{"ALinkOutOnTheWayOfALinksText", {"Through", "in.txt"}, std::nullopt},
    ConfinementCase{"ALinkOutOnTheWayOfALinksTextOtherCase", {"THROUGH"}, std::nullopt},
    // No link: found as the game's lookup finds it, the rest kept.
    ConfinementCase{"Plain", {"Data", "in.txt"}, "Data/in.txt"},
    ConfinementCase{"PlainOtherCase", {"DATA", "IN.TXT"}, "Data/in.txt"},
    ConfinementCase{"NewFile", {"data", "Save", "new.txt"}, "Data/Save/new.txt"},
    ConfinementCase{"OutAndBackIn", {"round", "in.txt"}, "Round/in.txt"},
    // Any other name outside is refused unlooked at, whether it exists or not.
    ConfinementCase{"OutThroughAFolderThatExistsAndBack", {"ProbePresent", "in.txt"}, std::nullopt},
    ConfinementCase{"OutThroughAMissingFolderAndBack", {"probeabsent", "in.txt"}, std::nullopt},
    ConfinementCase{"BackInThroughALinkOutside", {"BACK", "in.txt"}, std::nullopt},
    ConfinementCase{"OutAndOnToASibling", {"RoundOut", "in.txt"}, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Links, FolderConfinementTable,
                         ::testing::Combine(::testing::ValuesIn(kConfinementCases),
                                            ::testing::Values(LinkWalk::Kernel, LinkWalk::Names)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == LinkWalk::Kernel ? "_Kernel" : "_Names");
                         });

TEST(FolderConfinement, AnotherSpellingIsRefusedWhenAnyNameOfItLeaves) {
  ConfinementFolders folders;
  fs::create_directory_symlink(folders.temp.path() / "outside", folders.game() / "data");
  // The name as spelled exists and is no link: it alone is used.
  EXPECT_EQ(ResolveInsideFolder(folders.game(), {"Data", "in.txt"}), folders.game() / "Data/in.txt");
  // Another spelling: "Data" would be picked, but "data" leaves.
  EXPECT_EQ(ResolveInsideFolder(folders.game(), {"DATA", "in.txt"}), std::nullopt);
}

TEST(FolderConfinement, AFolderReachedThroughALinkIsJudgedWhereItResolves) {
  ConfinementFolders folders;
  const fs::path viaLink = folders.temp.path() / "gamelink";
  fs::create_directory_symlink(folders.game(), viaLink);
  EXPECT_EQ(ResolveInsideFolder(viaLink, {"inside", "in.txt"}), viaLink / "Inside/in.txt");
  EXPECT_EQ(ResolveInsideFolder(viaLink, {"data", "in.txt"}), viaLink / "Data/in.txt");
  EXPECT_EQ(ResolveInsideFolder(viaLink, {"Outside", "in.txt"}), std::nullopt);
  EXPECT_EQ(ResolveInsideFolder(viaLink, {"sibling"}), std::nullopt);
  // A link into the game folder by a path through the link is inside too.
  fs::create_directory_symlink(viaLink / "Data", folders.game() / "ViaLink");
  EXPECT_EQ(ResolveInsideFolder(viaLink, {"VIALINK", "in.txt"}), viaLink / "ViaLink/in.txt");
  // A link whose text goes down a link and back up ("Jump/../in.txt"): the
  // ".." is taken where "Jump" really leads (Data/deeper), as the kernel
  // takes it, so the file reached is Data's, not the game folder's own.
  folders.temp.Write("game/in.txt", "the game folder's own");
  folders.temp.Write("game/Data/deeper/x.txt", "x");
  fs::create_directory_symlink("Data/deeper", folders.game() / "Jump");
  fs::create_symlink("Jump/../in.txt", folders.game() / "DownAndUp");
  for (const LinkWalk walk : {LinkWalk::Kernel, LinkWalk::Names}) {
    SCOPED_TRACE(walk == LinkWalk::Kernel ? "Kernel" : "Names");
    FolderConfinement confinement(viaLink);
    confinement.SetLinkWalk(walk);
    for (const char* name : {"DownAndUp", "downandup"}) {
      const auto file = confinement.OpenFile(viaLink, {name});
      ASSERT_TRUE(file.has_value()) << name;
      char text[16] = {};
      EXPECT_EQ(::pread(file->descriptor.get(), text, sizeof text - 1, 0), 2) << name;
      EXPECT_STREQ(text, "in") << name;
    }
  }
}

TEST(FolderConfinement, AMissingFolderHoldsNothing) {
  testing_support::TempFolder temp;
  EXPECT_EQ(ResolveInsideFolder(temp.path() / "missing", {"a.txt"}), std::nullopt);
}

TEST(FolderConfinement, ASecondTrustedFolderTakesLinksThatEndInIt) {
  ConfinementFolders folders;
  FolderConfinement confinement(folders.game());
  EXPECT_EQ(confinement.Find(folders.game(), {"outside", "in.txt"}, EntryKind::File), std::nullopt);
  confinement.Trust(folders.temp.path() / "outside");
  EXPECT_EQ(confinement.Find(folders.game(), {"outside", "in.txt"}, EntryKind::File),
            folders.game() / "Outside/in.txt");
  EXPECT_EQ(confinement.Find(folders.game(), {"Sibling", "in.txt"}, EntryKind::File), std::nullopt);
}

TEST(FolderConfinement, FindAsksForTheKindOfTheLastStep) {
  ConfinementFolders folders;
  const FolderConfinement confinement(folders.game());
  EXPECT_EQ(confinement.Find(folders.game(), {"Inside"}, EntryKind::Folder), folders.game() / "Inside");
  EXPECT_EQ(confinement.Find(folders.game(), {"Inside"}, EntryKind::File), std::nullopt);
  EXPECT_EQ(confinement.Find(folders.game(), {"data", "in.txt"}, EntryKind::File), folders.game() / "Data/in.txt");
  EXPECT_EQ(confinement.Find(folders.game(), {"data", "in.txt", "x"}, EntryKind::Any), std::nullopt);
  EXPECT_EQ(confinement.Find(folders.game(), {}, EntryKind::Folder), folders.game());
}

// Where the kernel opens below a folder, a path spelled as on disk costs one
// step (one call from the trusted folder); the walk by names is left for
// what needs it, and gives what it gave before.
struct OneCallCase {
  const char* name;
  std::function<bool(const FolderConfinement& confinement, const fs::path& game)> found;
  bool expectFound;
  bool expectOneStep;
};

void PrintTo(const OneCallCase& c, std::ostream* out) { *out << c.name; }

class OneCallOpen : public ::testing::TestWithParam<OneCallCase> {};

TEST_P(OneCallOpen, TakesOneStepForTheNamesAsSpelled) {
  if (!KernelOpensBeneath()) GTEST_SKIP() << "the kernel cannot open below a folder";
  ConfinementFolders folders;
  fs::create_symlink("in.txt", folders.game() / "Data/alias.txt");
  fs::create_directory_symlink("Data", folders.game() / "Near");
  FolderConfinement confinement(folders.game());
  int steps = 0;
  confinement.SetStepHook([&steps] { ++steps; });
  EXPECT_EQ(GetParam().found(confinement, folders.game()), GetParam().expectFound);
  if (GetParam().expectOneStep) {
    EXPECT_EQ(steps, 1);
  } else {
    EXPECT_GT(steps, 1);
  }
}

const OneCallCase kOneCallCases[] = {
    {"Find",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.Find(game, {"Data", "in.txt"}, EntryKind::File) == game / "Data/in.txt";
     },
     true, true},
    {"FindThroughALinkInside",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.Find(game, {"Near", "in.txt"}, EntryKind::File) == game / "Near/in.txt";
     },
     true, true},
    {"FindOfAnotherKind",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.Find(game, {"Data"}, EntryKind::File).has_value();
     },
     false, false},
    {"FindFolder",
     [](const FolderConfinement& c, const fs::path& game) {
       const auto folder = c.FindFolder(game, {"Data"});
       struct stat file {};
       return folder && folder->path == game / "Data" && ::fstatat(folder->handle.fd(), "in.txt", &file, 0) == 0;
     },
     true, true},
    {"OpenFile",
     [](const FolderConfinement& c, const fs::path& game) {
       const auto file = c.OpenFile(game, {"Data", "in.txt"});
       return file && file->descriptor.valid() && file->path == game / "Data/in.txt";
     },
     true, true},
    {"OpenFileThroughALinkAtItsName",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.OpenFile(game, {"Data", "alias.txt"}).has_value();
     },
     true, true},
    {"OpenFileRefusingALinkAtItsName",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.OpenFile(game, {"Data", "alias.txt"}, LinkAtName::Refuse).has_value();
     },
     false, false},
    {"FindForWriting",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.FindForWriting(game, {"Data", "in.txt"}) == game / "Data/in.txt";
     },
     true, true},
    {"AnotherSpelling",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.Find(game, {"DATA", "in.txt"}, EntryKind::File) == game / "Data/in.txt";
     },
     true, false},
    {"ALinkThatLeaves",
     [](const FolderConfinement& c, const fs::path& game) {
       return c.Find(game, {"Outside", "in.txt"}, EntryKind::File).has_value();
     },
     false, false},
};

INSTANTIATE_TEST_SUITE_P(Lookups, OneCallOpen, ::testing::ValuesIn(kOneCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
