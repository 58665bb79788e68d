// The merge of downloaded data into the data folder at start-up, in
// temporary game folders.
#include "net/download_merge.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/data_paths.h"
#include "net/download.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "swap_scene.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

class MergeTest : public ::testing::Test {
 protected:
  fs::path Data() const { return game_.path() / "Data"; }
  void Put(const std::string& relative, const std::string& content) { game_.Write(relative, content); }
  std::string Read(const std::string& relative) const { return game_.Read(relative); }
  bool Exists(const std::string& relative) const { return fs::exists(fs::symlink_status(game_.path() / relative)); }

  testing_support::TempFolder game_;
};

TEST_F(MergeTest, WithoutTheFolderNothingHappens) {
  Put("Data/BasicData/Vizu.dat", "old");
  EXPECT_TRUE(MergeDownloadFolderInto(Data()));
  EXPECT_EQ(Read("Data/BasicData/Vizu.dat"), "old");
}

TEST_F(MergeTest, FilesReplaceOldOnesNewFoldersAppearAndTheFolderGoes) {
  Put("Data/BasicData/Vizu.dat", "old");
  Put("Data/BasicData/Other.dat", "untouched");
  Put("Data/_NetDownloadData/BasicData/Vizu.dat", "new");
  Put("Data/_NetDownloadData/Fresh/Deep/a.txt", "a");
  Put("Data/_NetDownloadData/top.txt", "top");
  EXPECT_TRUE(MergeDownloadFolderInto(Data()));
  EXPECT_EQ(Read("Data/BasicData/Vizu.dat"), "new");
  EXPECT_EQ(Read("Data/BasicData/Other.dat"), "untouched");
  EXPECT_EQ(Read("Data/Fresh/Deep/a.txt"), "a");
  EXPECT_EQ(Read("Data/top.txt"), "top");
  EXPECT_FALSE(Exists("Data/_NetDownloadData"));
}

TEST_F(MergeTest, ADotEntryStaysAndKeepsTheFolder) {
  Put("Data/_NetDownloadData/.hidden", "h");
  Put("Data/_NetDownloadData/Sub/.keep", "k");
  Put("Data/_NetDownloadData/Sub/b.txt", "b");
  EXPECT_FALSE(MergeDownloadFolderInto(Data()));
  EXPECT_EQ(Read("Data/Sub/b.txt"), "b");
  EXPECT_TRUE(Exists("Data/_NetDownloadData/.hidden"));
  EXPECT_TRUE(Exists("Data/_NetDownloadData/Sub/.keep"));
  EXPECT_FALSE(Exists("Data/.hidden"));
}

TEST_F(MergeTest, ALinkedSubfolderIsNotWrittenThrough) {
  testing_support::TempFolder outside;
  outside.Write("a.txt", "outside");
  fs::create_directories(Data());
  fs::create_directory_symlink(outside.path(), Data() / "Linked");
  Put("Data/_NetDownloadData/Linked/a.txt", "downloaded");
  Put("Data/_NetDownloadData/Linked/b.txt", "downloaded");
  Put("Data/_NetDownloadData/c.txt", "c");
  EXPECT_FALSE(MergeDownloadFolderInto(Data()));
  EXPECT_EQ(outside.Read("a.txt"), "outside");
  EXPECT_FALSE(fs::exists(outside.path() / "b.txt"));
  EXPECT_EQ(Read("Data/c.txt"), "c");
  EXPECT_EQ(Read("Data/_NetDownloadData/Linked/a.txt"), "downloaded");
}

TEST_F(MergeTest, ALinkInsideTheDownloadFolderStaysWhereItIs) {
  testing_support::TempFolder outside;
  outside.Write("secret.txt", "s");
  fs::create_directories(Data() / "_NetDownloadData");
  fs::create_symlink(outside.path() / "secret.txt", Data() / "_NetDownloadData" / "secret.txt");
  EXPECT_FALSE(MergeDownloadFolderInto(Data()));
  EXPECT_FALSE(Exists("Data/secret.txt"));
  EXPECT_EQ(outside.Read("secret.txt"), "s");
}

// A link stands where a downloaded file would go.
enum class LinkAtTarget { ToAFileInside, ToAFileOutside, Dangling };

const char* NameOf(LinkAtTarget link) {
  switch (link) {
    case LinkAtTarget::ToAFileInside: return "ToAFileInside";
    case LinkAtTarget::ToAFileOutside: return "ToAFileOutside";
    case LinkAtTarget::Dangling: return "Dangling";
  }
  return "?";
}
void PrintTo(LinkAtTarget link, std::ostream* out) { *out << NameOf(link); }

class MergeAtALinkTest : public MergeTest, public ::testing::WithParamInterface<LinkAtTarget> {};

TEST_P(MergeAtALinkTest, TheLinkAndWhatItLeadsToStayAndTheMergeSaysSo) {
  testing_support::TempFolder outside;
  Put("Data/real.txt", "inside");
  outside.Write("real.txt", "outside");
  Put("Data/_NetDownloadData/target.txt", "downloaded");
  fs::path leadsTo;
  switch (GetParam()) {
    case LinkAtTarget::ToAFileInside: leadsTo = "real.txt"; break;
    case LinkAtTarget::ToAFileOutside: leadsTo = outside.path() / "real.txt"; break;
    case LinkAtTarget::Dangling: leadsTo = "missing.txt"; break;
  }
  fs::create_symlink(leadsTo, Data() / "target.txt");

  EXPECT_FALSE(MergeDownloadFolderInto(Data()));
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(Data() / "target.txt")));
  EXPECT_EQ(fs::read_symlink(Data() / "target.txt"), leadsTo);
  EXPECT_EQ(Read("Data/real.txt"), "inside");
  EXPECT_EQ(outside.Read("real.txt"), "outside");
  EXPECT_FALSE(Exists("Data/missing.txt"));
  EXPECT_EQ(Read("Data/_NetDownloadData/target.txt"), "downloaded") << "kept for the next start";
}

INSTANTIATE_TEST_SUITE_P(Links, MergeAtALinkTest,
                         ::testing::Values(LinkAtTarget::ToAFileInside, LinkAtTarget::ToAFileOutside,
                                           LinkAtTarget::Dangling),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

TEST_F(MergeTest, AFailureAfterSomeFilesLeavesEveryTargetWholeAndTheRestForNextTime) {
  const std::map<std::string, std::string> names = {{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"d.txt", "D"}};
  for (int failAfter = 0; failAfter <= 4; ++failAfter) {
    testing_support::TempFolder game;
    for (const auto& [name, letter] : names) {
      game.Write("Data/" + name, "old " + letter);
      game.Write("Data/_NetDownloadData/" + name, "new " + letter);
    }
    int moved = 0;
    const MergeFileMover failing = [&](const platform::FolderHandle& from, const std::string& fromName,
                                       const platform::FolderHandle& to, const std::string& toName) {
      if (moved == failAfter) return false;
      ++moved;
      return MoveFileWholeAt(from, fromName, to, toName);
    };
    EXPECT_EQ(MergeDownloadFolderInto(game.path() / "Data", failing), failAfter == 4);
    int newOnes = 0;
    for (const auto& [name, letter] : names) {
      const std::string target = game.Read("Data/" + name);
      EXPECT_TRUE(target == "old " + letter || target == "new " + letter) << target;
      if (target == "new " + letter) {
        ++newOnes;
        EXPECT_FALSE(fs::exists(game.path() / "Data/_NetDownloadData" / name));
      } else {
        EXPECT_EQ(game.Read("Data/_NetDownloadData/" + name), "new " + letter);
      }
    }
    EXPECT_EQ(newOnes, failAfter);
    // The next start finishes the merge.
    EXPECT_TRUE(MergeDownloadFolderInto(game.path() / "Data"));
    for (const auto& [name, letter] : names) EXPECT_EQ(game.Read("Data/" + name), "new " + letter);
  }
}

// The name the game gives for a downloaded file: its path below the
// download folder, in the data folder.
std::string GameNameOf(const std::string& downloaded) {
  const size_t first = downloaded.find('/');
  return downloaded.substr(0, first) + downloaded.substr(downloaded.find('/', first + 1));
}

// The download folder and the folders below it are found as the game finds
// names, without regard to letter case; a link at the folder's name is no
// download folder.
struct LetterCaseRow {
  const char* name;
  const char* downloaded;         // a file below the data folder, written there
  const char* merged;             // where its bytes are after the merge ("": left where it was)
  bool linkAsDownloadFolder = false;  // "downloaded" leads through a link to another folder
  std::vector<const char*> alsoThere = {};  // files of the data folder before the merge
  friend void PrintTo(const LetterCaseRow& row, std::ostream* out) { *out << row.name; }
};

class MergeLetterCaseTest : public MergeTest, public ::testing::WithParamInterface<LetterCaseRow> {};

TEST_P(MergeLetterCaseTest, NamesMatchWithoutRegardToCase) {
  const LetterCaseRow& row = GetParam();
  Put("Data/BasicData/Vizu.dat", "old");
  for (const char* file : row.alsoThere) Put(file, "there");
  if (row.linkAsDownloadFolder) {
    Put("Elsewhere/x.txt", "new");
    fs::create_directory_symlink(game_.path() / "Elsewhere", Data() / "_netdownloaddata");
  } else {
    Put(row.downloaded, "new");
  }
  MergeDownloadFolderInto(Data());
  if (std::string(row.merged).empty()) {
    EXPECT_EQ(Read(row.downloaded), "new") << "left where it was";
    EXPECT_FALSE(Exists("Data/x.txt"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(Data() / "_netdownloaddata")));
  } else {
    EXPECT_EQ(Read(row.merged), "new");
    EXPECT_FALSE(Exists(row.downloaded));
    // The game, asking for the file by the name it was downloaded under,
    // reads it where it was merged.
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game_.path());
    const auto found = platform::TheKit().files().FindOnDisk(GameNameOf(row.downloaded));
    platform::RemoveKit();
    EXPECT_EQ(found, std::optional<fs::path>(game_.path() / row.merged));
  }
  for (const char* file : row.alsoThere) EXPECT_EQ(Read(file), "there");
  // No second folder beside the one the game reads.
  EXPECT_FALSE(Exists("Data/basicdata"));
  EXPECT_FALSE(Exists("Data/_netdownloaddata") && !row.linkAsDownloadFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MergeLetterCaseTest,
    ::testing::Values(LetterCaseRow{"FolderInLowerCase", "Data/_netdownloaddata/x.txt", "Data/x.txt"},
                      LetterCaseRow{"FolderInUpperCase", "Data/_NETDOWNLOADDATA/x.txt", "Data/x.txt"},
                      LetterCaseRow{"LinkAtTheLowerCaseName", "Data/_netdownloaddata/x.txt", "", true},
                      LetterCaseRow{"TargetsInAnotherCase", "Data/_NetDownloadData/basicdata/VIZU.DAT",
                                    "Data/BasicData/Vizu.dat"},
                      // The data folder holds one folder in two spellings:
                      // the one spelled as downloaded, else the first in
                      // byte order, is the one the game reads.
                      LetterCaseRow{"TwoSpellingsOneAsDownloaded", "Data/_NetDownloadData/picture/x.txt",
                                    "Data/picture/x.txt", false, {"Data/Picture/a.png", "Data/picture/b.png"}},
                      LetterCaseRow{"TwoSpellingsNeitherAsDownloaded", "Data/_NetDownloadData/PICTURE/x.txt",
                                    "Data/Picture/x.txt", false, {"Data/picture/b.png", "Data/Picture/a.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A chain of folders far deeper than a path may be long: each level holds a
// file telling its depth, and the first levels exist in the data folder
// already, with older files.
constexpr int kChainDepth = 1500;
constexpr const char* kChainLevel = "Level";
constexpr const char* kChainFile = "depth.txt";

void WriteFileAt(int folder, const char* name, const std::string& text) {
  const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

std::string ReadFileAt(int folder, const char* name) {
  const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "(missing)";
  char bytes[64];
  const ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  return got < 0 ? "(unreadable)" : std::string(bytes, static_cast<size_t>(got));
}

// Writes `depth` levels below `top`, each holding its depth after `prefix`.
void WriteChain(const fs::path& top, int depth, const std::string& prefix) {
  fs::create_directories(top);
  int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  for (int level = 1; level <= depth; ++level) {
    mkdirat(folder, kChainLevel, 0755);
    const int below = openat(folder, kChainLevel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(folder);
    ASSERT_GE(below, 0) << "level " << level;
    folder = below;
    WriteFileAt(folder, kChainFile, prefix + std::to_string(level));
  }
  close(folder);
}

// What each level of the chain below `top` holds, from the top down: its
// file's text, and "+" when more than the file and the next level is there.
std::vector<std::string> ReadChain(const fs::path& top) {
  std::vector<std::string> levels;
  int folder = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (;;) {
    const int below = openat(folder, kChainLevel, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (below < 0) break;
    // The walk climbs back by "..", removing each level, as no path reaches
    // the bottom of the chain: the temporary folder can go afterwards.
    close(folder);
    folder = below;
    levels.push_back(ReadFileAt(folder, kChainFile));
  }
  for (size_t level = levels.size(); level > 0; --level) {
    unlinkat(folder, kChainFile, 0);
    const int above = openat(folder, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(folder);
    folder = above;
    if (unlinkat(folder, kChainLevel, AT_REMOVEDIR) != 0) levels[level - 1] += "+";
  }
  close(folder);
  return levels;
}

TEST_F(MergeTest, AChainDeeperThanAPathIsMergedWholeAndInOrder) {
  constexpr int kExisting = 5;
  WriteChain(Data(), kExisting, "old ");
  WriteChain(Data() / "_NetDownloadData", kChainDepth, "new ");
  EXPECT_TRUE(MergeDownloadFolderInto(Data()));
  EXPECT_FALSE(Exists("Data/_NetDownloadData"));
  const std::vector<std::string> levels = ReadChain(Data());
  ASSERT_EQ(levels.size(), static_cast<size_t>(kChainDepth));
  for (int level = 1; level <= kChainDepth; ++level)
    ASSERT_EQ(levels[level - 1], "new " + std::to_string(level)) << "level " << level;
}

TEST_F(MergeTest, MergeDownloadFolderWorksOnTheDataFolderInUse) {
  Put("Other/_NetDownloadData/x.txt", "x");
  Put("Data/_NetDownloadData/y.txt", "y");
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  platform::TheKit().SetGameFolder(game_.path());
  g_dataPath = (game_.path() / "Other").string() + "/";
  MergeDownloadFolder();
  g_dataPath.clear();
  platform::RemoveKit();
  EXPECT_EQ(Read("Other/x.txt"), "x");
  EXPECT_FALSE(Exists("Other/_NetDownloadData"));
  EXPECT_TRUE(Exists("Data/_NetDownloadData/y.txt"));
}

// Another process swaps the data folder (or the folder above it) for a link
// while the merge finds it: the merge works in the folder its walk judged
// and holds, so nothing is moved into, made in or listed of a folder
// outside, whichever step the swap lands on.
class MergeSwapTest
    : public ::testing::TestWithParam<std::tuple<testing_support::FolderSwap, platform::LinkWalk>> {};

TEST_P(MergeSwapTest, NothingOutsideIsTouched) {
  const auto& param = GetParam();
  const auto& swap = std::get<0>(param);
  const auto& walk = std::get<1>(param);
  testing_support::ExpectOutsideUntouchedAtEachStep(swap, walk, [](testing_support::SwapScene& scene) {
    if (!scene.Swapped()) {
      const fs::path download = scene.Game() / "Data/Pic" / DOWNLOAD_FOLDER_NAME;
      fs::create_directories(download / "sub");
      std::ofstream(download / "dl.txt") << "downloaded";
      std::ofstream(download / "sub/dl2.txt") << "downloaded";
    }
    MergeDownloadFolderOf(scene.files(), "Data/Pic");
  });
}

INSTANTIATE_TEST_SUITE_P(Swaps, MergeSwapTest,
                         ::testing::Combine(::testing::ValuesIn(testing_support::FolderSwaps()),
                                            ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
                         });

}  // namespace
