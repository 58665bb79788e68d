// The demo's figures: every event drawn from a sheet finds that sheet in the
// game, and each sheet stands for one figure only, so no two people of the
// demo wear the same look.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "demo_game.h"

namespace {

TEST(DemoFiguresTest, EveryFigureIsDrawnFromASheetOfItsOwn) {
  const GameDescription game = DemoGameDescription();
  std::map<std::string, std::set<std::string>> figuresOfSheet;
  for (const auto& [file, map] : game.maps)
    for (const MapEvent& event : map.events)
      for (const MapEventPage& page : event.pages) {
        if (page.graphicFileName.empty()) continue;
        EXPECT_TRUE(game.plainFiles.count(page.graphicFileName))
            << file << ": \"" << event.name << "\" is drawn from " << page.graphicFileName << ", which the game lacks";
        figuresOfSheet[page.graphicFileName].insert(event.name);
      }
  ASSERT_FALSE(figuresOfSheet.empty());
  for (const auto& [sheet, figures] : figuresOfSheet) {
    std::string names;
    for (const std::string& name : figures) names += " \"" + name + "\"";
    EXPECT_EQ(figures.size(), 1u) << sheet << " is worn by" << names;
  }
}

}  // namespace
