// The picture loaders against names that lead out of the game folder: a
// chain of "..", an absolute name, and links the game ships (in the name's
// case, in another case, at a folder above, and one that leads nowhere).
// Nothing of the user's folder may be opened, no image or mask is made,
// and the loader reports the name as it reports a missing file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "outside_names.h"
#include "picture/mask_screen.h"
#include "picture_fixture.h"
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
// its bytes, how to make it load a name, and the report a missing file of
// that name gives.
struct Loader {
  const char* name;
  const char* file;
  std::function<std::string()> bytes;
  std::function<void(const std::string& name)> load;
  std::function<std::string(const std::string& name)> missingReport;
};

const std::vector<Loader>& Loaders() {
  static const std::vector<Loader> loaders = {
      {"Picture", "picture/photo.png", [] { return testing_support::OutsideImage(6, 5); },
       [](const std::string& name) { ShowPictures(1, 1, name, PictureShowArgs(), false); }, MissingPictureReport},
      {"Movie", "movie/clip.ogv", OutsideMovie,
       [](const std::string& name) { ShowPictures(1, 1, name, PictureShowArgs(), false); }, MissingPictureReport},
      {"Mask", "mask/shape.png", [] { return Bytes(picture_testing::FlatPng(6, 5, 0xffffffff)); },
       [](const std::string& name) {
         FillMaskScreen(1);
         LoadMask(0, 0, 0, 0, name);
       },
       [](const std::string& name) { return name; }},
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
  EXPECT_TRUE(Reported(loader.missingReport(name))) << "not reported as missing: " << name;
}

INSTANTIATE_TEST_SUITE_P(Loaders, PictureOutsideNamesTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

}  // namespace
