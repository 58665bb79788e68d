// The game's text images, loaded through the game's own hosts (the window
// skin and cursor of the system database, an image shown inside a message,
// an icon of the icon list), and the game's private fonts, against names
// and files that lead out of the game folder: a chain of "..", an absolute
// name, and links the game ships (in the name's case, in another case, at a
// folder above, and one that leads nowhere). Nothing of the user's folder
// may be opened, and nothing is loaded from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "builder/database_writer.h"
#include "builder/game_packer.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/data_paths.h"
#include "outside_names.h"
#include "picture/graph_cache.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/error_box_host.h"
#include "runtime/game_folders.h"
#include "shell/game_hosts.h"
#include "shell/startup_data.h"
#include "state/startup_globals.h"
#include "temp_folder.h"
#include "test_fonts.h"
#include "text/choice_window.h"
#include "text/font_cache.h"
#include "text/text_host.h"
#include "text/text_icons.h"
#include "../state/shell_state_fixture.h"

namespace {

namespace fs = std::filesystem;

using testing_support::OutsideFolder;
using testing_support::OutsideForm;

constexpr int32_t kSystemGraphicsType = 10;
constexpr int32_t kWindowSkinData = 1;

// A game folder on a headless kit with the game's hosts; reports go to the
// kit's message box (recorded) rather than the game's error box.
class GameHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_testing::ResetShellState();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game_.path());
    platform::TheKit().renderer().SetScreenSize(64, 64);
    g_vizuFolder = game_.path().string() + "/";
    g_dataFolder = "Data/";
    g_dataPath = g_vizuFolder + g_dataFolder;
    fs::create_directories(game_.path() / "Data" / "BasicData");
    InstallGameHosts();
    InstallErrorBoxHost(nullptr);
  }
  void TearDown() override {
    ReleaseGraphCache();
    g_fontCache = Vizu_FontCache();
    RemovePrivateFonts();
    RemoveGameHosts();
    platform::RemoveKit();
    g_systemDb = Vizu_Database();
    g_dataPath.clear();
    g_vizuFolder.clear();
    shell_testing::ResetShellState();
  }
  static size_t Images() { return platform::TheKit().renderer().ImageCount(); }

  testing_support::TempFolder game_;
  OutsideFolder outside_;
};

// --- The text images.

struct TextImage {
  const char* name;
  const char* base;  // the folder the loader puts before its names
  const char* file;  // outside, below the base
  // Loads `name`; true when an image was loaded.
  std::function<bool(const std::string& name)> loads;
};

bool LoadsWindowSkin(const std::string& name) {
  AddDatabaseType(g_systemDb, "Graphics", {{"File", DB_KIND_TEXT, 0}, {"Frames", DB_KIND_NUMBER, 1}}, 3);
  g_systemDb.SetString(kSystemGraphicsType, kWindowSkinData, 0, name);
  Vizu_ChoiceWindow window;
  window.LoadCursorImage();
  const bool loaded = window.frameImageLoaded != 0;
  window.ReleaseGraphics();
  return loaded;
}

bool LoadsIcon(const std::string& name) {
  // An icon's number stands in its line's characters 4 to 7; a name that is
  // not a plain icon name is reached from a folder of that form.
  const std::string line = name.rfind("icon0001", 0) == 0 ? name : "icon0001/../" + name;
  const fs::path list = fs::path(g_dataPath) / "BasicData" / "EncodedIconList.xxxxx";
  std::ofstream(list, std::ios::binary) << line << "\r\n";
  LoadTextIcons();
  for (const int32_t handle : g_fontCache.iconHandles)
    if (handle > 0) return true;
  return false;
}

const std::vector<TextImage>& TextImages() {
  static const std::vector<TextImage> images = {
      {"WindowSkin", "Data/", "system/frame.png",
       [](const std::string& name) {
         for (int32_t type = 0; type < kSystemGraphicsType; ++type) AddDatabaseType(g_systemDb, "Unused", {}, 0);
         return LoadsWindowSkin(name);
       }},
      {"ImageInAMessage", "Data/", "face/smile.png",
       [](const std::string& name) {
         bool loaded = false;
         return TheTextHost().LoadImageCached(name, loaded) > 0 || loaded;
       }},
      {"Icon", "Data/BasicData/", "icon0001.png", LoadsIcon},
  };
  return images;
}

struct TextImageCase {
  size_t image;
  OutsideForm form;
};

class TextImageOutsideTest : public GameHostsTest, public ::testing::WithParamInterface<TextImageCase> {};

TEST_P(TextImageOutsideTest, NothingOutsideIsLoaded) {
  const TextImage& image = TextImages()[GetParam().image];
  OutsideForm form = GetParam().form;
  // The icon's file lies in the icon folder itself: its folder above is the
  // folder of the icon list too.
  const std::string file = image.file;
  const std::string name = outside_.Plant(form, game_.path(), image.base,
                                          form == OutsideForm::LinkAtAFolderAbove && file.find('/') == std::string::npos
                                              ? "icons/" + file
                                              : file,
                                          testing_support::OutsideImage(48, 48));
  outside_.Watch();
  const size_t images = Images();

  EXPECT_FALSE(image.loads(name)) << name;

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_EQ(Images(), images) << "an image was made from " << name;
}

std::vector<TextImageCase> AllTextImageCases() {
  std::vector<TextImageCase> cases;
  for (size_t image = 0; image < TextImages().size(); ++image)
    for (OutsideForm form : testing_support::AllOutsideForms()) cases.push_back({image, form});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TextImages, TextImageOutsideTest, ::testing::ValuesIn(AllTextImageCases()),
                         [](const ::testing::TestParamInfo<TextImageCase>& info) {
                           return std::string(TextImages()[info.param.image].name) + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

// --- The private fonts: the font files of the game folder and of the data
// folder, found by listing them (the game names none, so only the links
// apply).

struct FontCase {
  const char* folder;
  OutsideForm form;
};

class FontOutsideTest : public GameHostsTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(FontOutsideTest, NoFontIsRegisteredFromOutside) {
  const std::vector<uint8_t> font = testing_support::PrivateFontBytes();
  outside_.Plant(GetParam().form, game_.path(), GetParam().folder, "outside.ttf", std::string(font.begin(), font.end()));
  outside_.Watch();

  AddPrivateFonts();

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_FALSE(platform::TheKit().fonts().IsFaceInstalled(testing_support::kPrivateFamily));
}

std::vector<FontCase> AllFontCases() {
  std::vector<FontCase> cases;
  for (const char* folder : {"", "Data/"})
    for (OutsideForm form : {OutsideForm::LinkOfTheSameCase, OutsideForm::LinkOfAnotherCase, OutsideForm::DanglingLink})
      cases.push_back({folder, form});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontOutsideTest, ::testing::ValuesIn(AllFontCases()),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                           return std::string(*info.param.folder ? "DataFolder" : "GameFolder") + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

// --- The archives preloaded at start-up: the one beside the data folder
// that stands for it, and those in the data folder.

const archive::BuiltinKeys& Keys() {
  static const archive::BuiltinKeys keys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
  return keys;
}

// An archive of one file, keyed as the game's archives are.
std::string AnArchive() {
  testing_support::TempFolder packed;
  packed.Write("Data/page.txt", "kept by the user");
  std::string error;
  if (!builder::PackGame(packed.path(), builder::PackOptions{}, Keys(), error)) throw std::runtime_error(error);
  return packed.Read("Data.tesk");
}

struct PreloadCase {
  const char* folder;
  const char* archive;
  OutsideForm form;
};

class PreloadOutsideTest : public GameHostsTest, public ::testing::WithParamInterface<PreloadCase> {
 protected:
  void SetUp() override {
    GameHostsTest::SetUp();
    g_archiveExtension = ".tesk";
    g_archiveReading = std::make_unique<archive::ArchivePreloads>(archive::ArchiveKeyTextForVariant(10, "", Keys()),
                                                                   Keys().paddingText);
  }
  void TearDown() override {
    ReleaseGameArchives();
    g_archiveReading.reset();
    GameHostsTest::TearDown();
  }
};

TEST_P(PreloadOutsideTest, NoArchiveIsPreloadedFromOutside) {
  outside_.Plant(GetParam().form, game_.path(), GetParam().folder, GetParam().archive, AnArchive());
  outside_.Watch();

  PreloadGameArchives(uint64_t{1} << 30);

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_EQ(g_preloadedArchives, std::vector<std::string>{});
}

std::vector<PreloadCase> AllPreloadCases() {
  std::vector<PreloadCase> cases;
  for (const auto& [folder, archive] : {std::pair{"", "Data.tesk"}, std::pair{"Data/", "Map.tesk"}})
    for (OutsideForm form : {OutsideForm::LinkOfTheSameCase, OutsideForm::LinkOfAnotherCase, OutsideForm::DanglingLink})
      cases.push_back({folder, archive, form});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Archives, PreloadOutsideTest, ::testing::ValuesIn(AllPreloadCases()),
                         [](const ::testing::TestParamInfo<PreloadCase>& info) {
                           return std::string(*info.param.folder ? "InTheDataFolder" : "BesideTheDataFolder") + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

// The archives and fonts the game ships in its folders are still preloaded
// and registered.
TEST_F(GameHostsTest, TheGamesOwnArchivesArePreloaded) {
  g_archiveExtension = ".tesk";
  g_archiveReading =
      std::make_unique<archive::ArchivePreloads>(archive::ArchiveKeyTextForVariant(10, "", Keys()), Keys().paddingText);
  game_.Write("Data/Map.tesk", AnArchive());
  PreloadGameArchives(uint64_t{1} << 30);
  EXPECT_EQ(g_preloadedArchives, std::vector<std::string>{(game_.path() / "Data" / "Map.tesk").string()});
  ReleaseGameArchives();
  g_archiveReading.reset();
}

// The budget is 60 % of the available memory, less what the archives
// preloaded before took: with room for one and a half archives, the first
// (in name order) is preloaded and the second, though below the budget on its
// own, is not.
TEST_F(GameHostsTest, ArchivesArePreloadedWithinWhatIsLeftOfTheBudget) {
  g_archiveExtension = ".tesk";
  g_archiveReading =
      std::make_unique<archive::ArchivePreloads>(archive::ArchiveKeyTextForVariant(10, "", Keys()), Keys().paddingText);
  const std::string archive = AnArchive();
  game_.Write("Data/Map.tesk", archive);
  game_.Write("Data/Picture.tesk", archive);
  const uint64_t budget = archive.size() * 3 / 2;
  PreloadGameArchives(budget / 6 * 10 + 9);
  EXPECT_EQ(g_preloadedArchives, std::vector<std::string>{(game_.path() / "Data" / "Map.tesk").string()});
  ReleaseGameArchives();
  g_archiveReading.reset();
}

TEST_F(GameHostsTest, TheGamesOwnFontsAreRegistered) {
  const std::vector<uint8_t> font = testing_support::PrivateFontBytes();
  const std::vector<uint8_t> collection = testing_support::PrivateFontCollectionBytes();
  const std::pair<const char*, const std::vector<uint8_t>&> files[] = {
      {"Own.ttf", font}, {"Data/Own.TTF", font}, {"Own.ttc", collection}, {"Data/Own.TTC", collection}};
  for (const auto& [at, bytes] : files) {
    game_.Write(at, std::string(bytes.begin(), bytes.end()));
    AddPrivateFonts();
    EXPECT_TRUE(platform::TheKit().fonts().IsFaceInstalled(testing_support::kPrivateFamily)) << at;
    RemovePrivateFonts();
    fs::remove(game_.path() / at);
  }
}

}  // namespace
