// A map loaded by a name that leads out of the game folder (a map's file
// name is a text of the system database, which a script can write): a chain
// of "..", an absolute name, and links the game ships (in the name's case,
// in another case, at a folder above, and one that leads nowhere). Nothing
// of the user's folder may be opened, and a damaged map there is never
// renamed: the map reads as missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/map_writer.h"
#include "catalogue/catalog_format.h"
#include "data/map_data.h"
#include "data_game_fixture.h"
#include "folder_fingerprint.h"
#include "data/file_refusal.h"
#include "outside_names.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;
using testing_support::OutsideFolder;
using testing_support::OutsideForm;

MapData OutsideMap() {
  MapData map;
  map.header.width = 3;
  map.header.height = 2;
  map.ResizeLayers();
  MapEvent event;
  event.id = 1;
  event.name = "from outside";
  map.events.push_back(event);
  return map;
}

// A map that loads, and one whose check byte fails (the damage that has a
// file renamed ".broken").
enum class Shape { Whole, Damaged };

std::string MapBytes(Shape shape) {
  std::vector<uint8_t> bytes = WriteMapFile(OutsideMap(), ScrambledWith(3, 4, 5));
  if (shape == Shape::Damaged) bytes[52] ^= 0x04;
  return std::string(bytes.begin(), bytes.end());
}

struct Case {
  Shape shape;
  OutsideForm form;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Shape shape : {Shape::Whole, Shape::Damaged})
    for (OutsideForm form : testing_support::AllOutsideForms()) cases.push_back({shape, form});
  return cases;
}

class MapOutsideNamesTest : public DataGameTest, public ::testing::WithParamInterface<Case> {
 protected:
  OutsideFolder outside_;
};

TEST_P(MapOutsideNamesTest, NothingOutsideIsLoadedOrRenamedAndTheMapReadsAsMissing) {
  const std::string name =
      outside_.Plant(GetParam().form, game_.path(), g_dataFolder, "mapdata/town.mps", MapBytes(GetParam().shape));
  const std::string before = testing_support::FolderFingerprint(outside_.path());
  outside_.Watch();

  MapData map;
  bool loaded = false;
  try {
    loaded = map.Load(name);
  } catch (const ProgramExited&) {
    ADD_FAILURE() << "the map was read as damaged";
  }

  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
  EXPECT_EQ(testing_support::FolderFingerprint(outside_.path()), before) << "the user's folder changed";
  EXPECT_FALSE(loaded);
  EXPECT_TRUE(map.events.empty());
  ASSERT_EQ(Boxes().size(), 1u);
  if (outside_.PlantedLink().empty()) {
    EXPECT_EQ(Boxes()[0].text, FormatCatalogText("マップファイル %s がありません", {g_dataPath + name}));
  } else {
    EXPECT_EQ(Boxes()[0].text, RefusedLinkText(g_dataPath + name, outside_.PlantedLink()));
  }
}

INSTANTIATE_TEST_SUITE_P(Maps, MapOutsideNamesTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.shape == Shape::Whole ? "WholeMap" : "DamagedMap") + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

}  // namespace
