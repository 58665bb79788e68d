// The names start-up reads and writes before the game runs, each shipped by
// the game as a symbolic link: the data folder, the archive that stands for
// it, an archive of one of its folders, the list file, the installation
// file and the folder of downloaded data. A link that leads out of the game
// folder (in the name's case or another), nowhere, or round in a loop is no
// file: nothing outside is opened, listed, written, moved or removed, and
// the game starts exactly when its data lies inside. A link that stays
// inside is followed. A data folder the user names with "-f" is taken
// wherever it lies.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/builtin_keys.h"
#include "data/archive/installation_file.h"
#include "data/archive/list_file.h"
#include "data/basic_settings.h"
#include "data/data_paths.h"
#include "game_run_fixture.h"
#include "folder_fingerprint.h"
#include "outside_names.h"
#include "runtime/game_folders.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

using game_testing::GameRunTest;

enum class LinkForm { OutOfTheSameCase, OutOfAnotherCase, Dangling, Loop, Inside };

const char* LinkFormName(LinkForm form) {
  switch (form) {
    case LinkForm::OutOfTheSameCase: return "OutOfTheSameCase";
    case LinkForm::OutOfAnotherCase: return "OutOfAnotherCase";
    case LinkForm::Dangling: return "Dangling";
    case LinkForm::Loop: return "Loop";
    case LinkForm::Inside: return "Inside";
  }
  return "?";
}

// The name in another letter case: "Data.tesk" -> "dATA.TESK".
std::string OtherCase(const std::string& name) {
  std::string other = name;
  for (char& c : other) c = static_cast<char>(std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c));
  return other;
}

archive::BuiltinKeys Keys() {
  std::string error;
  const auto keys = archive::LoadBuiltinKeys(archive::BuiltinKeysFile(), error);
  EXPECT_TRUE(keys) << error;
  return keys.value_or(archive::BuiltinKeys{});
}

void Pack(const fs::path& game, bool perFolder) {
  builder::PackOptions options;
  options.perFolder = perFolder;
  std::string error;
  ASSERT_TRUE(builder::PackGame(game, options, Keys(), error)) << error;
}

// A list file in the game folder that keeps its key text in the
// installation file, which start-up writes when it is missing.
void AskForTheInstallationFile(testing_support::TempFolder& game) {
  const auto list = archive::EncodeListFile({archive::ListKeySource::Installation, "", "list key"}, 0x5A);
  game.Write("List.data", std::string(list.begin(), list.end()));
}

std::string AnInstallationFile() {
  const std::vector<uint8_t> random(16, 9);
  const auto file = archive::EncodeInstallationFile(random, "installed key", 3);
  return std::string(file.begin(), file.end());
}

// One name of start-up: how the demo is made to need it, and the name
// (relative to the game folder) that becomes a link to what stood there.
struct StartupName {
  const char* name;
  const char* path;
  // Whether the demo's data is still read when nothing is at the name.
  bool dataWithoutIt;
  std::function<void(testing_support::TempFolder& game)> prepare;
};

const std::vector<StartupName>& StartupNames() {
  static const std::vector<StartupName> names = {
      {"DataFolder", "Data", false,
       [](testing_support::TempFolder& game) {
         // What a careless start would write to and merge into, wherever
         // the data folder leads.
         AskForTheInstallationFile(game);
         game.Write("Data/_NetDownloadData/merged.txt", "downloaded");
       }},
      {"MainArchive", "Data.tesk", false,
       [](testing_support::TempFolder& game) {
         Pack(game.path(), false);
         fs::remove_all(game.path() / "Data");
       }},
      {"FolderArchive", "Data/BasicData.tesk", false,
       [](testing_support::TempFolder& game) {
         Pack(game.path(), true);
         for (const auto& entry : fs::directory_iterator(game.path() / "Data"))
           if (entry.is_directory()) fs::remove_all(entry.path());
       }},
      {"ListFile", "List.data", true, [](testing_support::TempFolder& game) { AskForTheInstallationFile(game); }},
      {"InstallationFile", "Data/VizuFile.data", true,
       [](testing_support::TempFolder& game) {
         AskForTheInstallationFile(game);
         game.Write("Data/VizuFile.data", AnInstallationFile());
       }},
      {"DownloadFolder", "Data/_NetDownloadData", true,
       [](testing_support::TempFolder& game) { game.Write("Data/_NetDownloadData/merged.txt", "downloaded"); }},
  };
  return names;
}

struct StartupNameCase {
  const StartupName* name;
  LinkForm form;
};

class StartupNameLinkTest : public GameRunTest, public ::testing::WithParamInterface<StartupNameCase> {
 protected:
  // Moves what stands at the name to where the link of `form` leads, and
  // puts the link in its place.
  void MakeLink(const std::string& path, LinkForm form) {
    const fs::path at = game() / path;
    const fs::path linkAt = form == LinkForm::OutOfAnotherCase ? at.parent_path() / OtherCase(at.filename().string()) : at;
    fs::path target;
    switch (form) {
      case LinkForm::OutOfTheSameCase:
      case LinkForm::OutOfAnotherCase:
        target = outside_.path() / at.filename();
        fs::rename(at, target);
        break;
      case LinkForm::Dangling:
        target = outside_.path() / "gone" / at.filename();
        fs::rename(at, outside_.path() / at.filename());
        break;
      case LinkForm::Loop:
        target = linkAt;
        fs::remove_all(at);
        break;
      case LinkForm::Inside:
        target = game() / "Kept" / at.filename();
        fs::create_directories(target.parent_path());
        fs::rename(at, target);
        break;
    }
    fs::create_symlink(target, linkAt);
  }

  testing_support::OutsideFolder outside_;
};

TEST_P(StartupNameLinkTest, NothingOutsideIsTouchedAndTheGameStartsWhenItsDataIsInside) {
  const StartupName& name = *GetParam().name;
  const LinkForm form = GetParam().form;
  name.prepare(folder());
  MakeLink(name.path, form);
  const std::string outsideBefore = testing_support::FolderFingerprint(outside_.path());
  outside_.Watch();

  testing::internal::CaptureStderr();
  Run(3);
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened or listed";
  EXPECT_EQ(testing_support::FolderFingerprint(outside_.path()), outsideBefore);
  const bool dataInside = form == LinkForm::Inside || name.dataWithoutIt;
  EXPECT_EQ(g_vizuSettings.lastRead == BasicSettingsRead::Read, dataInside);
  if (dataInside) {
    EXPECT_EQ(runResult(), 0);
    EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  }
}

std::vector<StartupNameCase> AllStartupNameCases() {
  std::vector<StartupNameCase> cases;
  for (const StartupName& name : StartupNames())
    for (LinkForm form : {LinkForm::OutOfTheSameCase, LinkForm::OutOfAnotherCase, LinkForm::Dangling, LinkForm::Loop,
                          LinkForm::Inside})
      cases.push_back({&name, form});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, StartupNameLinkTest, ::testing::ValuesIn(AllStartupNameCases()),
                         [](const ::testing::TestParamInfo<StartupNameCase>& info) {
                           return std::string(info.param.name->name) + "_" + LinkFormName(info.param.form);
                         });

// What start-up makes of the names when they are links that stay inside:
// the installation file is written through the data folder's link into the
// game folder, and downloaded data merged there.
TEST_F(GameRunTest, ADataFolderLinkedInsideIsWrittenAndMergedInside) {
  AskForTheInstallationFile(folder());
  folder().Write("Data/_NetDownloadData/merged.txt", "downloaded");
  fs::rename(game() / "Data", game() / "Kept");
  fs::create_symlink(game() / "Kept", game() / "Data");
  Run(3);
  EXPECT_EQ(runResult(), 0);
  EXPECT_TRUE(fs::exists(game() / "Kept" / "VizuFile.data"));
  EXPECT_EQ(folder().Read("Kept/merged.txt"), "downloaded");
}

// Data that leads out is refused with its reason and the link's name; for
// a data folder, with the way to play it on purpose.
struct RefusedLink {
  const char* name;
  const char* link;
  bool packed;
  const char* advice;  // a part of the message
};

class RefusedLinkTest : public GameRunTest, public ::testing::WithParamInterface<RefusedLink> {};

TEST_P(RefusedLinkTest, IsRefusedNamingTheLink) {
  const RefusedLink& row = GetParam();
  if (row.packed) {
    Pack(game(), false);
    fs::remove_all(game() / "Data");
  }
  testing_support::TempFolder elsewhere;
  fs::rename(game() / row.link, elsewhere.path() / row.link);
  fs::create_symlink(elsewhere.path() / row.link, game() / row.link);
  testing::internal::CaptureStderr();
  Run(3);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(runResult(), -1);
  ASSERT_EQ(boxes().size(), 1u);
  const std::string& text = boxes()[0].text;
  EXPECT_NE(text.find((game() / row.link).string()), std::string::npos) << text;
  EXPECT_NE(text.find(row.advice), std::string::npos) << text;
  EXPECT_EQ(window().PresentedFrames(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, RefusedLinkTest,
                         ::testing::Values(RefusedLink{"DataFolder", "Data", false, "-f Data"},
                                           RefusedLink{"MainArchive", "Data.tesk", true, "Data.tesk"}),
                         [](const ::testing::TestParamInfo<RefusedLink>& info) { return std::string(info.param.name); });

// "-f" names the data folder: relative to the game folder, outside it,
// absolute, or the game's own link that the user chooses to follow.
struct DataFolderOption {
  const char* name;
  // Moves the demo's data away and gives the value of "-f".
  std::function<std::string(const fs::path& game, const fs::path& elsewhere)> place;
};

class DataFolderOptionTest : public GameRunTest, public ::testing::WithParamInterface<DataFolderOption> {};

TEST_P(DataFolderOptionTest, PlaysTheDemo) {
  testing_support::TempFolder elsewhere;
  const std::string value = GetParam().place(game(), elsewhere.path());
  EXPECT_EQ(Run(3, {"-f", value}), 0);
  EXPECT_TRUE(boxes().empty()) << boxes()[0].text;
  EXPECT_EQ(runResult(), 0);
  EXPECT_EQ(window().PresentedFrames(), 3);
  EXPECT_EQ(g_vizuSettings.lastRead, BasicSettingsRead::Read);
  EXPECT_EQ(g_dataFolder, value + "/");
}

INSTANTIATE_TEST_SUITE_P(
    Values, DataFolderOptionTest,
    ::testing::Values(
        DataFolderOption{"RelativeInside",
                         [](const fs::path& game, const fs::path&) {
                           fs::rename(game / "Data", game / "MyData");
                           return std::string("MyData");
                         }},
        DataFolderOption{"RelativeOutside",
                         [](const fs::path& game, const fs::path& elsewhere) {
                           fs::rename(game / "Data", elsewhere / "GameData");
                           return "../" + elsewhere.filename().string() + "/GameData";
                         }},
        DataFolderOption{"Absolute",
                         [](const fs::path& game, const fs::path& elsewhere) {
                           fs::rename(game / "Data", elsewhere / "GameData");
                           return (elsewhere / "GameData").string();
                         }},
        DataFolderOption{"TheGamesLinkThatLeadsOut",
                         [](const fs::path& game, const fs::path& elsewhere) {
                           fs::rename(game / "Data", elsewhere / "GameData");
                           fs::create_symlink(elsewhere / "GameData", game / "Data");
                           return std::string("Data");
                         }}),
    [](const ::testing::TestParamInfo<DataFolderOption>& info) { return std::string(info.param.name); });

}  // namespace
