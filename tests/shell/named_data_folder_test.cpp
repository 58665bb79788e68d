// A data folder the user names with "-f" plays wherever it lies, loose or
// packed: relative or absolute outside the game folder, or behind a link
// the game folder holds; its data loose, in one archive per folder inside
// it, or in its own archive beside it (outside the game folder). Each form
// reads its data and plays the title, and nothing outside is opened or
// listed but the named folder and its own archive; a folder named inside
// the game folder trusts no archive beside it that the game ships. Values
// that would trust a folder nobody named (an empty one, a long one cut
// short, a file) are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"
#include "data/basic_settings.h"
#include "data/data_paths.h"
#include "game_run_fixture.h"
#include "outside_names.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using game_testing::GameEventsRunTest;
using game_testing::GameRunTest;

constexpr int kTitleFrame = 33;  // the title's thirtieth frame after its three frozen ones

void Pack(const fs::path& game, bool perFolder, int variant = 10, std::string keyText = {}) {
  std::string error;
  const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
  ASSERT_TRUE(keys) << error;
  builder::PackOptions options;
  options.perFolder = perFolder;
  options.variant = variant;
  options.keyText = std::move(keyText);
  ASSERT_TRUE(builder::PackGame(game, options, *keys, error)) << error;
}

enum class DataForm { Loose, FolderArchives, OwnArchive };
enum class NamedForm { RelativeOutside, AbsoluteOutside, LinkInside, InsideGame, InsideGameDotted };

const char* DataFormName(DataForm form) {
  switch (form) {
    case DataForm::Loose: return "Loose";
    case DataForm::FolderArchives: return "FolderArchives";
    case DataForm::OwnArchive: return "OwnArchive";
  }
  return "?";
}

const char* NamedFormName(NamedForm form) {
  switch (form) {
    case NamedForm::RelativeOutside: return "RelativeOutside";
    case NamedForm::AbsoluteOutside: return "AbsoluteOutside";
    case NamedForm::LinkInside: return "LinkInside";
    case NamedForm::InsideGame: return "InsideGame";
    case NamedForm::InsideGameDotted: return "InsideGameDotted";
  }
  return "?";
}

struct NamedCase {
  NamedForm named;
  DataForm data;
};

class NamedDataFolderTest : public GameEventsRunTest, public ::testing::WithParamInterface<NamedCase> {
 protected:
  // Packs the demo's data as `form` and moves it out of the game folder to
  // "SharedData" in the outside folder (its own archive to
  // "SharedData.tesk" beside it), with things beside it that no form may
  // read. Returns the value of "-f" for `named`.
  //
  // A folder named inside the game folder stays there, and its own
  // archive's name, "Data.tesk", is then the game's: the game ships it as
  // a link to a file of the user's, which is never to be read.
  std::string PlaceData(NamedForm named, DataForm form) {
    if (form != DataForm::Loose) Pack(game(), form == DataForm::FolderArchives);
    if (named == NamedForm::InsideGame || named == NamedForm::InsideGameDotted) {
      if (form == DataForm::FolderArchives) RemoveFoldersPacked();
      std::ofstream(outside_.path() / "secret.txt") << "SECRET-OUTSIDE";
      fs::create_symlink(outside_.path() / "secret.txt", game() / "Data.tesk");
      return named == NamedForm::InsideGame ? "Data" : "./Data";
    }
    if (form == DataForm::OwnArchive) {
      fs::remove_all(game() / "Data");
      fs::rename(game() / "Data.tesk", shared().string() + ".tesk");
    } else {
      if (form == DataForm::FolderArchives) RemoveFoldersPacked();
      fs::rename(game() / "Data", shared());
    }
    fs::create_directories(outside_.path() / "Other");  // beside the named folder
    std::ofstream(outside_.path() / "Other" / "a.txt") << "beside";
    std::ofstream(outside_.path() / "SharedData.txt") << "beside";
    switch (named) {
      case NamedForm::RelativeOutside:
        return "../" + outside_.path().filename().string() + "/SharedData";
      case NamedForm::AbsoluteOutside:
        return shared().string();
      case NamedForm::LinkInside:
        // The game folder's links, to the folder and to its own archive.
        if (form == DataForm::OwnArchive) {
          fs::create_symlink(shared().string() + ".tesk", game() / "Shared.tesk");
        } else {
          fs::create_symlink(shared(), game() / "Shared");
        }
        return "Shared";
      case NamedForm::InsideGame:
      case NamedForm::InsideGameDotted:
        break;  // placed above: the data stays in the game folder
    }
    return {};
  }

  fs::path shared() const { return outside_.path() / "SharedData"; }

  // The data folder's folders, once each is in its archive.
  void RemoveFoldersPacked() {
    for (const auto& entry : fs::directory_iterator(game() / "Data"))
      if (entry.is_directory()) fs::remove_all(entry.path());
  }

  testing_support::OutsideFolder outside_;
};

TEST_P(NamedDataFolderTest, PlaysTheTitle) {
  const std::string value = PlaceData(GetParam().named, GetParam().data);
  outside_.Watch();

  EXPECT_EQ(Run(kTitleFrame + 10, {"-f", value}), 0);

  EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  EXPECT_EQ(runResult(), 0);
  EXPECT_EQ(g_vizuSettings.lastRead, BasicSettingsRead::Read);
  EXPECT_GE(window().PresentedFrames(), kTitleFrame);
  for (const std::string& touch : outside_.Touches())
    EXPECT_NE(touch.find("SharedData"), std::string::npos) << "only the named folder and its archive: " << touch;
  for (const std::string& touch : outside_.Touches()) EXPECT_EQ(touch.find("SharedData.txt"), std::string::npos);
}

std::vector<NamedCase> AllNamedCases() {
  std::vector<NamedCase> cases;
  for (NamedForm named : {NamedForm::RelativeOutside, NamedForm::AbsoluteOutside})
    for (DataForm data : {DataForm::Loose, DataForm::FolderArchives, DataForm::OwnArchive}) cases.push_back({named, data});
  // A link in the game folder at the own archive's name is the game's
  // (ArchiveLinkInsideTheGameFolder below).
  for (DataForm data : {DataForm::Loose, DataForm::FolderArchives}) cases.push_back({NamedForm::LinkInside, data});
  // Inside the game folder the own archive's name is the game's link out.
  for (NamedForm named : {NamedForm::InsideGame, NamedForm::InsideGameDotted})
    for (DataForm data : {DataForm::Loose, DataForm::FolderArchives}) cases.push_back({named, data});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, NamedDataFolderTest, ::testing::ValuesIn(AllNamedCases()),
                         [](const ::testing::TestParamInfo<NamedCase>& info) {
                           return std::string(NamedFormName(info.param.named)) + "_" + DataFormName(info.param.data);
                         });

class NamedArchiveLinkTest : public NamedDataFolderTest {};

// The folder named lies in the game folder, where its own archive's name
// is a link the game folder holds to an archive of the user's: that name
// is the game's, and its link out is refused as every link out of the game
// is. The start finds no data, and the archive outside is never read.
TEST_F(NamedArchiveLinkTest, ArchiveLinkInsideTheGameFolderIsNeverFollowed) {
  const std::string value = PlaceData(NamedForm::LinkInside, DataForm::OwnArchive);
  outside_.Watch();
  testing::internal::CaptureStderr();
  Run(kTitleFrame, {"-f", value});
  testing::internal::GetCapturedStderr();
  EXPECT_NE(runResult(), 0);
  EXPECT_NE(g_vizuSettings.lastRead, BasicSettingsRead::Read);
  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{});
}

// A folder of `length` bytes of path, `parent` followed by one more name.
fs::path LongFolderIn(const fs::path& parent, size_t length) {
  const size_t rest = length - parent.string().size() - 1;
  return parent / std::string(rest, 'n');
}

// A folder named by a path longer than a command-line token (255 bytes) is
// taken whole: its data plays, and the folder its first 255 bytes name
// (here its parent, which holds another game's data) is never read.
class LongDataFolderTest : public GameRunTest {
 protected:
  // The parent: a folder whose path ends at byte 254, so that the first 255
  // bytes of a longer path below it end with the separator after it.
  fs::path Parent() {
    fs::path parent = outside_.path();
    while (parent.string().size() < 200) parent /= "deeper";
    parent /= std::string(254 - parent.string().size() - 1, 'p');
    fs::create_directories(parent);
    return parent;
  }
  testing_support::OutsideFolder outside_;
};

TEST_F(LongDataFolderTest, IsTakenWholeAndPlays) {
  const fs::path parent = Parent();
  const fs::path named = LongFolderIn(parent, 300);
  fs::copy(game() / "Data", parent, fs::copy_options::recursive);
  fs::rename(game() / "Data", named);
  ASSERT_EQ(named.string().size(), 300u);
  ASSERT_EQ(named.string().substr(0, 255), parent.string() + "/");
  fs::remove(parent / "BasicData" / "Vizu.dat");  // the parent's game would not start
  Run(3, {"-f", named.string()});
  EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  EXPECT_EQ(runResult(), 0);
  EXPECT_EQ(g_vizuSettings.lastRead, BasicSettingsRead::Read);
  EXPECT_EQ(g_dataFolder, named.string() + "/");
}

TEST_F(LongDataFolderTest, MissingIsRefusedWithoutLookingAtTheFolderItsCutWouldName) {
  const fs::path parent = Parent();
  const fs::path named = LongFolderIn(parent, 300);
  fs::copy(game() / "Data", parent, fs::copy_options::recursive);
  fs::remove_all(game() / "Data");
  outside_.Watch();
  testing::internal::CaptureStderr();
  Run(3, {"-f", named.string()});
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(runResult(), -1);
  EXPECT_NE(g_vizuSettings.lastRead, BasicSettingsRead::Read);
  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the folder of the cut was read";
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].text.find(named.string()), std::string::npos) << boxes()[0].text;
}

// An empty name, should it reach start-up past the command line, trusts
// nothing: the root is not the data folder.
TEST_F(GameRunTest, AnEmptyDataFolderTrustsNothing) {
  testing::internal::CaptureStderr();
  Run(3, {"-f", ""});
  testing::internal::GetCapturedStderr();
  EXPECT_NE(runResult(), 0);
  EXPECT_NE(g_vizuSettings.lastRead, BasicSettingsRead::Read);
  EXPECT_FALSE(platform::TheKit().files().FindOnDisk("/tmp").has_value());
  EXPECT_FALSE(platform::TheKit().files().ListOnDisk("/").has_value());
}

}  // namespace
