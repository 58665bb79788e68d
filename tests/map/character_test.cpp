// The character record: its defaults from the basic settings, placement,
// graphic and overlay names.
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "map_fixture.h"
#include "state/run_state.h"

namespace map_testing {
namespace {

// Each test writes global settings, a map or run state first, then constructs or calls a
// Vizu_Character and reads its public fields back. Construction takes in g_vizuSettings as it
// stands at that moment, so the settings have to come first. Out-of-range placements add to
// reports_, whose count grows through a test.
class CharacterTest : public MapTest {};

TEST_F(CharacterTest, TheBasicSettingsGiveStepSizeCollisionAndStandingFrame) {
  g_vizuSettings.byteSettings[1] = 4;
  g_vizuSettings.byteSettings[7] = 5;
  g_vizuSettings.byteSettings[8] = 1;
  g_vizuSettings.byteSettings[9] = 1;
  const Vizu_Character five;
  EXPECT_EQ(five.eightDirFacing, 0);
  EXPECT_EQ(five.basePattern, 2);
  EXPECT_EQ(five.animBase, 2);
  EXPECT_EQ(five.pattern, 2);
  EXPECT_EQ(five.stepSize, 2);
  EXPECT_EQ(five.fullTileCollision, 1);
  g_vizuSettings.byteSettings[7] = 4;  // neither 3 nor 5: left as it was
  // The copy starts at basePattern 2, not the default 1, so a reset to the default would show.
  Vizu_Character kept = five;
  kept.ApplyVizuSettings();
  EXPECT_EQ(kept.basePattern, 2);
  // The lambda restores the default settings before it constructs, so plain can be const and still
  // see them.
  const Vizu_Character plain = [] {
    g_vizuSettings = VizuBasicSettings();
    return Vizu_Character();
  }();
  EXPECT_EQ(plain.eightDirFacing, 1);
  EXPECT_EQ(plain.basePattern, 1);
  EXPECT_EQ(plain.stepSize, 1);
  EXPECT_EQ(plain.fullTileCollision, 0);
  EXPECT_EQ(plain.id, -2);
  EXPECT_EQ(plain.triggerRange, std::vector<uint8_t>{0});
}

TEST_F(CharacterTest, MoveToPlacesInTilesOrHalfTilesAndClampsWithAReport) {
  MakeMap(10, 8);
  Vizu_Character c;
  c.id = 3;
  c.shiftX = c.shiftY = 5;
  c.restoreDirection = 4;
  // With a last argument of 0 the numbers are tiles and get doubled: (2, 3) becomes half tile (4,
  // 6), at 64 fine units each.
  c.MoveTo(2, 3, 0);
  EXPECT_EQ(c.x, 4);
  EXPECT_EQ(c.y, 6);
  EXPECT_EQ(c.realX, 4 * 64);
  EXPECT_EQ(c.realY, 6 * 64);
  EXPECT_EQ(c.shiftX, 0);
  EXPECT_EQ(c.restoreDirection, 0);
  c.MoveTo(5, 7, 1);
  EXPECT_EQ(c.x, 5);
  EXPECT_EQ(c.y, 7);
  EXPECT_TRUE(reports_.empty());
  // Only x is outside: 12 clamps to tile 9, stored as 18, while y 3 is stored as 6.
  c.MoveTo(12, 3, 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "エラー：キャラクター3をマップ外[X12 Y3](Map1)に場所移動させようとしました");
  EXPECT_EQ(reports_[0][1], "強制的にマップ内におさめます、このマップ最大位置は[9,7]です");
  EXPECT_EQ(c.x, 18);
  EXPECT_EQ(c.y, 6);
  // Ten by eight tiles give half tiles 0..19 and 0..15, so this is the last valid corner.
  c.MoveTo(19, 15, 1);
  EXPECT_EQ(reports_.size(), 1u) << "half tiles within the map";
  c.MoveTo(20, 4, 1);
  EXPECT_EQ(reports_.size(), 2u);
  EXPECT_EQ(c.x, 9) << "clamped in the unit of the call";
  MakeMap(0, 0);
  c.MoveTo(0, 0, 0);
  EXPECT_EQ(reports_.size(), 3u) << "a map of no size is reported and divides by nothing";
}

TEST_F(CharacterTest, TheGraphicNameGivesTheSheetKind) {
  struct Case {
    const char* name;
    int16_t kind;
  };
  Vizu_Character c;
  // The mark is read just before the last extension, in either letter case: T.png$.PNG counts as
  // $, not T.
  for (const Case& k : {Case{"hero.png", 0}, Case{"hero$.png", -1}, Case{"doorT.png", 1}, Case{"doorTX.PNG", 2},
                        Case{"T.png$.PNG", -1}, Case{"", 0}}) {
    // Cleared each round, or the flag left by the first name would satisfy the later checks.
    g_runState.eventGraphicsReload = 0;
    c.SetGraphicName(k.name);
    EXPECT_EQ(c.graphicKind, k.kind) << k.name;
    EXPECT_EQ(c.graphicName, k.name);
    EXPECT_EQ(g_runState.eventGraphicsReload, 1) << "the sprites reload";
  }
}

TEST_F(CharacterTest, AnErasedEventKeepsItsGraphicButThePartyDoesNot) {
  Vizu_Character event;
  event.id = 2;
  event.SetGraphicName("a.png");
  event.SetOverlayGraphicName("hat.png", 1);
  event.erased = 1;
  event.SetGraphicName("b.png");
  event.SetOverlayGraphicName("cap.png", 1);
  EXPECT_EQ(event.graphicName, "a.png");
  EXPECT_EQ(event.overlayNames, std::vector<std::string>{"hat.png"});
  Vizu_Character follower;
  follower.isFollower = 1;
  follower.erased = 1;
  follower.SetGraphicName("b.png");
  EXPECT_EQ(follower.graphicName, "b.png");
}

TEST_F(CharacterTest, OverlayListsAreClampedAndTrimmed) {
  Vizu_Character c;
  c.SetOverlayGraphicName("three.png", 3);
  EXPECT_EQ(c.overlayNames, (std::vector<std::string>{"", "", "three.png"}));
  EXPECT_EQ(c.overlayChanged, 1);
  c.SetOverlayGraphicName("five.png", 9);
  EXPECT_EQ(c.overlayNames.size(), 5u) << "numbers above 5 are 5";
  // Emptying slot 5 also drops the padding in slot 4; three.png in slot 3 stops the trimming.
  c.SetOverlayGraphicName("", 5);
  EXPECT_EQ(c.overlayNames.size(), 3u);
  c.SetOverlayGraphicName("", 3);
  EXPECT_TRUE(c.overlayNames.empty()) << "trailing empty names go";
  c.SetOverlayGraphicName("one.png", -4);
  EXPECT_EQ(c.overlayNames, std::vector<std::string>{"one.png"}) << "numbers below 1 are 1";
}

}  // namespace
}  // namespace map_testing
