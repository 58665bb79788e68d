// Character information of the variable operation plus: positions wrapped
// onto the map, the page and trigger of map events, the graphic state, and
// the erased events of newer data.
#include <gtest/gtest.h>

#include "map/map_drawing.h"
#include "variable_plus_fixture.h"

namespace interpreter_testing {
namespace {

// Sets fields of a character by hand, runs one command for an information number and compares what
// lands in the target variable. Character, inherited from the fixture, takes who is asked (-2 is
// the player, a positive number a map event's id) and what is asked. The state in between is
// global: g_player, g_mapEvents, g_map and the data version stay as one check left them for the
// next, so the order of the lines within a test matters. Both 0 and -1 occur as answers where
// nothing applies, and the tests fix which of them it is.
class CharacterInfoTest : public VariablePlusTest {};

TEST_F(CharacterInfoTest, PositionsWrapOntoTheMapAsATable) {
  struct Case {
    int32_t width, height, x, y, info, expected;
  };
  // Positions count half tiles, so a 20 x 15 map has 40 x 30 of them. Informations 2 and 3 wrap
  // the half tile: x -1 gives 39, y 31 gives 1. Informations 0 and 1 halve first, rounding towards
  // 0, and then wrap: x 44 is tile 22 and gives 2, but x -1 is tile 0 and gives 0, not the 19 that
  // wrapping first would give.
  const Case cases[] = {
      {20, 15, 7, 0, 0, 3},    {20, 15, 7, 0, 2, 7},    {20, 15, -1, 0, 0, 0},  {20, 15, -1, 0, 2, 39},
      {20, 15, 0, -1, 1, 0},   {20, 15, 0, -1, 3, 29},  {20, 15, 44, 0, 0, 2},  {20, 15, 0, 31, 3, 1},
      // No map (or a damaged one): the position as it is, no division by 0.
      {0, 0, 7, 9, 0, 3},      {0, 0, -5, 9, 2, -5},    {0, 0, 7, 9, 1, 4},     {0, 0, 7, 9, 3, 9},
  };
  for (const Case& c : cases) {
    g_map.mapData.header.width = c.width;
    g_map.mapData.header.height = c.height;
    g_player.x = c.x;
    g_player.y = c.y;
    EXPECT_EQ(Character(-2, c.info), c.expected)
        << "map " << c.width << "x" << c.height << " at " << c.x << "," << c.y << " info " << c.info;
  }
}

TEST_F(CharacterInfoTest, WhoIsAskedFor) {
  AddMapEvent(4).direction = 6;
  // Followers are named downwards from the player's -2, so -4 reads index 1 of g_followers.
  g_followers[1].direction = 8;
  g_player.direction = 2;
  EXPECT_EQ(Character(-2, 5), 2);
  EXPECT_EQ(Character(-4, 5), 8) << "follower 2";
  EXPECT_EQ(Character(4, 5), 6);
  EXPECT_EQ(Character(-1, 5, 4), 6) << "this event";
  // Information 10 answers who the character is, in the same numbering the question uses.
  EXPECT_EQ(Character(-2, 10), -2);
  EXPECT_EQ(Character(4, 10), 4);
  // A variable's address in the place of the character is replaced by that variable's value, here
  // 4, before anyone is looked up.
  g_variables.SetNumber(NORMAL + 3, 4);
  EXPECT_EQ(Character(NORMAL + 3, 5), 6) << "the character from a variable";
  // No such character: -1 for every information.
  for (int32_t info : {0, 5, 10, 12, 17, 30}) {
    EXPECT_EQ(Character(99, info), -1) << info;
    EXPECT_EQ(Character(-8, info), -1) << info;
    EXPECT_EQ(Character(-1, info), -1) << "a common event has no event of its own: " << info;
  }
}

TEST_F(CharacterInfoTest, FieldsOfTheCharacter) {
  Vizu_Event& event = AddMapEvent(4);
  event.height = 12;
  // Three page bytes feed three informations: 8 reads the first, 14 the second and 15 the third.
  // The lines below shorten the list to show that 14 falls back to 0 when the third byte is
  // absent, even though its own byte (3) is there.
  event.triggerRange = {7, 3, 2};
  event.pageIndex = 0;
  EXPECT_EQ(Character(4, 4), 12);
  EXPECT_EQ(Character(4, 8), 7);
  EXPECT_EQ(Character(4, 14), 3);
  EXPECT_EQ(Character(4, 15), 2);
  event.triggerRange = {7, 3};
  EXPECT_EQ(Character(4, 14), 0) << "fewer than three range bytes";
  event.triggerRange.clear();
  EXPECT_EQ(Character(4, 8), -1) << "no page bytes at all";
  g_player.triggerRange = {1, 5, 5};
  EXPECT_EQ(Character(-2, 14), 0) << "only map events have ranges";
  EXPECT_EQ(Character(4, 99), 0) << "an unknown information";
}

TEST_F(CharacterInfoTest, OnScreenWithinATileAroundTheScreen) {
  struct Case {
    int32_t x, y;
    int32_t expected;
  };
  // Half tiles of 16 pixels, the anchor half a tile right and a tile down;
  // the screen is 640 x 480, the margin a tile (two below).
  const Case cases[] = {{0, 0, 1}, {39, 29, 1}, {-2, 0, 1}, {-4, 0, 0}, {41, 0, 0}, {0, 31, 1}, {0, -3, 1}, {0, -5, 0}};
  for (const Case& c : cases) {
    // A map of 120 x 120 half tiles keeps x 41 and y 31 on the map; on the fixture's 40 x 30 they
    // would lie beyond its edge.
    g_map.mapData.header.width = 60;
    g_map.mapData.header.height = 60;
    g_player.x = c.x;
    g_player.y = c.y;
    // The fine position has to follow x and y, as a character whose two positions differ counts as
    // on its way between them.
    g_player.realX = Vizu_Character::FinePosition(c.x, 0);
    g_player.realY = Vizu_Character::FinePosition(c.y, 0);
    EXPECT_EQ(Character(-2, 11), c.expected) << c.x << "," << c.y;
  }
}

TEST_F(CharacterInfoTest, ThePageIsChosenAgainBeforeItIsRead) {
  Vizu_Event& event = AddMapEvent(4);
  // Of two pages left as they are created the later one is chosen, index 1, although no page is
  // active yet.
  event.eventData.pages.resize(2);
  event.pageIndex = -1;
  event.trigger = 3;
  EXPECT_EQ(Character(4, 12), 2) << "the second page, counted from 1";
  EXPECT_EQ(g_mapEvents[0].appliedPage, 1) << "its appearance is applied";
  EXPECT_EQ(g_mapEvents[0].pageIndex, -1) << "the active page changes at the map's next refresh";
  EXPECT_EQ(Character(-2, 12), 0) << "the player has no pages";
}

TEST_F(CharacterInfoTest, TheTriggerWithoutAPageDependsOnTheVersion) {
  Vizu_Event& event = AddMapEvent(4);
  event.pageIndex = -1;
  event.trigger = 2;
  EXPECT_EQ(Character(4, 13), -1);
  // Data of version 229 answers the event's own trigger field even without an active page, where
  // version 330 answers -1.
  g_editorVersion = 229;
  EXPECT_EQ(Character(4, 13), 2);
  g_mapEvents[0].pageIndex = 0;
  g_mapEvents[0].trigger = 1;
  EXPECT_EQ(Character(4, 13), 1);
  EXPECT_EQ(Character(-2, 13), 0);
}

TEST_F(CharacterInfoTest, AnErasedEventOfNewerDataAnswersMinusOne) {
  for (int32_t version : {320, 321}) {
    for (bool erasing : {false, true}) {
      g_mapEvents.clear();
      Vizu_Event& event = AddMapEvent(4);
      event.erased = erasing ? 0 : 1;
      // An event counts as gone in two ways: already erased, or still fading with an eraseTotal of
      // 30. -1 stands for no erasing under way.
      event.eraseTotal = erasing ? 30 : -1;
      event.pageIndex = -1;
      g_editorVersion = version;
      // The limit lies exactly between the two versions of the loop: 320 still answers 0, 321
      // answers -1.
      const int32_t expected = version >= 321 ? -1 : 0;
      EXPECT_EQ(Character(4, 16), expected) << version << " erasing " << erasing;
      EXPECT_EQ(Character(4, 20), expected) << version << " erasing " << erasing;
      if (version >= 321) {
        EXPECT_EQ(Character(4, 12), -1) << "erasing " << erasing;
        EXPECT_EQ(Character(4, 13), -1) << "erasing " << erasing;
      }
      EXPECT_EQ(Character(4, 5), 2) << "other informations as ever";
    }
  }
}

TEST_F(CharacterInfoTest, PatternByGraphicKindAndMotion) {
  struct Case {
    const char* name;
    int16_t kind;
    bool moving;
    int32_t expected;
  };
  // Pattern 1; byte setting 7 (the pattern count) is 3.
  const Case cases[] = {
      {"single picture", GRAPHIC_KIND_SINGLE, true, 0},  {"plain sheet", GRAPHIC_KIND_NORMAL, false, 1},
      {"T standing", GRAPHIC_KIND_T, false, 0},          {"T moving", GRAPHIC_KIND_T, true, 2},
      {"TX standing", GRAPHIC_KIND_TX, false, 1},        {"TX moving", GRAPHIC_KIND_TX, true, 4},
  };
  g_vizuSettings.byteSettings[7] = 3;
  for (const Case& c : cases) {
    g_player.graphicKind = c.kind;
    g_player.pattern = 1;
    g_player.moving = c.moving ? 1 : 0;
    EXPECT_EQ(Character(-2, 16), c.expected) << c.name;
    EXPECT_EQ(Character(-2, 17), c.moving ? 1 : 0) << c.name;
  }
  // The last case left the player moving. Each cause of motion is tested with the others switched
  // off, hence also the jump count put back to 0 below.
  g_player.moving = 0;
  g_player.jumpCount = 4;
  EXPECT_EQ(Character(-2, 17), 1) << "a jump moves";
  g_player.jumpCount = 0;
  g_player.realX = Vizu_Character::FinePosition(g_player.x, 0) + 8;
  EXPECT_EQ(Character(-2, 17), 1) << "on its way to the resting place";
  Vizu_Event& event = AddMapEvent(4);
  event.moving = 1;
  event.pageIndex = -1;
  EXPECT_EQ(Character(4, 17), 0) << "a map event without a page";
}

TEST_F(CharacterInfoTest, SpriteInformationNeedsASprite) {
  g_player.tileGraphic = 6;
  g_player.shiftX = 3;
  g_player.shiftY = -2;
  for (int32_t info : {18, 19, 20, 21, 22}) EXPECT_EQ(Character(-2, info), 0) << "no sprite: " << info;
  // Its existence is enough for informations 18 to 22 to answer from the player's fields, so it
  // must stay alive to the end of the test.
  Vizu_CharacterSprite sprite(&g_player);
  EXPECT_EQ(Character(-2, 18), 1) << "a tile chip";
  EXPECT_EQ(Character(-2, 19), 1);
  EXPECT_EQ(Character(-2, 20), 7) << "the tile number + 1";
  EXPECT_EQ(Character(-2, 21), 3);
  EXPECT_EQ(Character(-2, 22), -2);
  g_player.tileGraphic = -1;
  EXPECT_EQ(Character(-2, 19), 4) << "a file sheet";
}

}  // namespace
}  // namespace interpreter_testing
