// The map's image loaders (the tileset's base image, the panorama and the
// fog, each a name the data or a script gives) against names that lead out
// of the game folder: a chain of "..", an absolute name, and links the game
// ships (in the name's case, in another case, at a folder above, and one
// that leads nowhere). Nothing of the user's folder may be opened, no image
// is made, and the name is reported as a missing file is, or, where a link
// the game ships is why, by that link.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/file_refusal.h"
#include "map_draw_fixture.h"
#include "outside_names.h"

namespace map_testing {
namespace {

using testing_support::OutsideFolder;
using testing_support::OutsideForm;

// One loader: the outside file it is pointed at (below the data folder),
// and how to make it load a name.
struct Loader {
  const char* name;
  const char* file;
  std::function<void(const std::string& name)> load;
};

const std::vector<Loader>& Loaders() {
  static const std::vector<Loader> loaders = {
      {"TilesetImage", "mapchip/chips.png",
       [](const std::string& name) {
         g_map.baseImageName = name;
         Vizu_Tilemap tilemap;
       }},
      {"Panorama", "panorama/sky.png",
       [](const std::string& name) {
         g_system.panoramaName = name;
         g_runState.panoramaTextPending = 1;
         Vizu_Panorama panorama;
         panorama.Draw();
       }},
      {"Fog", "fog/mist.png",
       [](const std::string& name) {
         g_system.fogName = name;
         g_runState.fogTextPending = 1;
         Vizu_Fog fog;
         fog.Draw();
       }},
  };
  return loaders;
}

struct Case {
  size_t loader;
  OutsideForm form;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (size_t loader = 0; loader < Loaders().size(); ++loader)
    for (OutsideForm form : testing_support::AllOutsideForms()) cases.push_back({loader, form});
  return cases;
}

class MapOutsideNamesTest : public MapDrawTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    MapDrawTest::SetUp();
    MakeMap(3, 3, ChipFlags({}));
  }
  bool Reported(const std::string& text) const {
    for (const Report& report : reports_) {
      std::string whole;
      for (const std::string& line : report) whole += line;
      if (testing_support::HoldsUnbroken(whole, text)) return true;
    }
    return false;
  }
  OutsideFolder outside_;
};

TEST_P(MapOutsideNamesTest, NothingOutsideIsLoadedAndTheNameReadsAsMissing) {
  const Loader& loader = Loaders()[GetParam().loader];
  const std::string name =
      outside_.Plant(GetParam().form, folder_.path(), g_dataPath, loader.file, testing_support::OutsideImage(64, 32));
  outside_.Watch();
  const size_t imagesBefore = platform::TheKit().renderer().ImageCount();

  loader.load(name);

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_EQ(platform::TheKit().renderer().ImageCount(), imagesBefore) << "an image was made from " << name;
  EXPECT_TRUE(CellsOfFile(name).empty());
  if (outside_.PlantedLink().empty()) {
    std::string missing = FormatCatalogText("■エラー:「%s」が見つかりません\n", {name});
    missing.pop_back();
    EXPECT_TRUE(Reported(missing)) << "not reported as missing: " << name;
  } else {
    EXPECT_TRUE(Reported(RefusedLinkText(g_dataPath + name, outside_.PlantedLink())))
        << "the link is not named: " << outside_.PlantedLink();
  }
}

INSTANTIATE_TEST_SUITE_P(Loaders, MapOutsideNamesTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(Loaders()[info.param.loader].name) + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

}  // namespace
}  // namespace map_testing
