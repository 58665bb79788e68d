// The picture loaders against names that lead out of the game folder: a
// chain of "..", an absolute name, and links the game ships (in the name's
// case, in another case, at a folder above, and one that leads nowhere).
// Nothing of the user's folder may be opened, no image or mask is made,
// and the loader reports the name as it reports a missing file, or, where
// a link the game ships is why, names that link.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/file_refusal.h"
#include "outside_names.h"
#include "picture/mask_screen.h"
#include "picture_fixture.h"
#include "scoped_language.h"
#include "theora_fixture.h"

namespace {

using picture_testing::PictureTest;
using testing_support::kOutsideColour;
using testing_support::OutsideFolder;
using testing_support::OutsideForm;

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string OutsideMovie() {
  render_testing::MovieLayout layout;
  layout.width = 32;
  layout.height = 32;
  layout.frameColours = {kOutsideColour & 0xffffff, kOutsideColour & 0xffffff};
  return Bytes(render_testing::EncodeTheoraMovie(layout));
}

std::string MissingPictureReport(const std::string& name) {
  return FormatCatalogText("%s が見つかりません", {g_dataPath + name});
}

// One loader: the outside file it is pointed at (below the data folder),
// its bytes, how to make it load a name, the report a missing file of that
// name gives, and whether its box names a link on the way that is refused.
struct Loader {
  const char* name;
  const char* file;
  std::function<std::string()> bytes;
  std::function<void(const std::string& name)> load;
  std::function<std::string(const std::string& name)> missingReport;
  bool namesRefusedLink;
};

const std::vector<Loader>& Loaders() {
  static const std::vector<Loader> loaders = {
      {"Picture", "picture/photo.png", [] { return testing_support::OutsideImage(6, 5); },
       [](const std::string& name) { ShowPictures(1, 1, name, PictureShowArgs(), false); }, MissingPictureReport, true},
      {"Movie", "movie/clip.ogv", OutsideMovie,
       [](const std::string& name) { ShowPictures(1, 1, name, PictureShowArgs(), false); }, MissingPictureReport,
       true},
      {"Mask", "mask/shape.png", [] { return Bytes(picture_testing::FlatPng(6, 5, 0xffffffff)); },
       [](const std::string& name) {
         FillMaskScreen(1);
         LoadMask(0, 0, 0, 0, name);
       },
       [](const std::string& name) { return name; }, false},
  };
  return loaders;
}

struct Case {
  size_t loader;
  OutsideForm form;
};

std::string NameOf(const Case& c) {
  return std::string(Loaders()[c.loader].name) + "_" + testing_support::OutsideFormName(c.form);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (size_t loader = 0; loader < Loaders().size(); ++loader)
    for (OutsideForm form : testing_support::AllOutsideForms()) cases.push_back({loader, form});
  return cases;
}

class PictureOutsideNamesTest : public PictureTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    ResetMaskScreen();
    Kit().renderer().DeleteMaskScreen();
    Kit().renderer().ReleaseAllMasks();
    PictureTest::TearDown();
  }
  bool Reported(const std::string& text) const {
    for (const std::string& report : reports_)
      if (report.find(text) != std::string::npos) return true;
    return false;
  }
  OutsideFolder outside_;
};

TEST_P(PictureOutsideNamesTest, NothingOutsideIsLoadedAndTheNameReadsAsMissing) {
  const Loader& loader = Loaders()[GetParam().loader];
  const std::string name = outside_.Plant(GetParam().form, game_.path(), g_dataPath, loader.file, loader.bytes());
  outside_.Watch();
  const size_t masksBefore = Kit().renderer().MaskCount();

  loader.load(name);

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_EQ(LiveImagesAdded(), 0u) << "an image was made from " << name;
  EXPECT_EQ(Kit().renderer().MaskCount(), masksBefore) << "a mask was made from " << name;
  const std::filesystem::path& link = outside_.PlantedLink();
  if (link.empty() || !loader.namesRefusedLink) {
    EXPECT_TRUE(Reported(loader.missingReport(name))) << "not reported as missing: " << name;
  } else {
    EXPECT_TRUE(Reported(RefusedLinkText(g_dataPath + name, link))) << "the link is not named: " << link;
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, PictureOutsideNamesTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

// The title's picture linked by its maker through another name of the game
// folder (a link to it outside): refused, as any link out is, and its box
// says which link and what to do, in the player's language.
struct LinkWording {
  const char* name;
  int32_t language;
  const char* says;  // of "<name>" and "<link>"
};

void PrintTo(const LinkWording& row, std::ostream* out) { *out << row.name; }

const LinkWording kLinkWordings[] = {
    {"Japanese", LANGUAGE_JAPANESE,
     "<name> を読み込めません：経由するシンボリックリンク <link> がゲームのフォルダの外か存在しない場所を指すため、"
     "辿りません。\r\nこのファイルを使うには、リンクをゲームのフォルダの中だけを通る相対リンクにするか、"
     "ファイルそのものをゲームのフォルダに置いてください。"},
    {"English", LANGUAGE_ENGLISH,
     "Cannot read <name>: it is reached through the symbolic link <link>, which leads out of the game folder (or to "
     "nothing), so it is not followed.\r\nTo use the file, make the link a relative one that stays inside the game "
     "folder, or put the file itself in the game folder."},
};

class PictureThroughAnotherNameOfTheGame : public PictureTest, public ::testing::WithParamInterface<LinkWording> {};

TEST_P(PictureThroughAnotherNameOfTheGame, IsRefusedNamingTheLinkAndWhatToDo) {
  const testing_support::ScopedLanguage language(GetParam().language);
  testing_support::TempFolder elsewhere;
  const std::filesystem::path otherName = elsewhere.path() / "MyGame";
  std::filesystem::create_directory_symlink(game_.path(), otherName);
  game_.Write(g_dataPath + "Real/TitleBack.png", testing_support::OutsideImage(6, 5));
  const std::filesystem::path link = game_.path() / g_dataPath / "Picture/TitleBack.png";
  std::filesystem::create_directories(link.parent_path());
  std::filesystem::create_symlink(otherName / g_dataPath / "Real/TitleBack.png", link);

  ShowPictures(1, 1, "Picture/TitleBack.png", PictureShowArgs(), false);

  EXPECT_EQ(LiveImagesAdded(), 0u);
  std::string says = GetParam().says;
  says.replace(says.find("<name>"), 6, g_dataPath + "Picture/TitleBack.png");
  says.replace(says.find("<link>"), 6, link.string());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(says), std::string::npos) << reports_[0];
}

INSTANTIATE_TEST_SUITE_P(Languages, PictureThroughAnotherNameOfTheGame, ::testing::ValuesIn(kLinkWordings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
