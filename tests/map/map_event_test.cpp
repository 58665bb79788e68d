// Map events: construction and placement, the page choice and what a page
// applies, and the start tests.
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "data/condition_compare.h"
#include "map_fixture.h"

namespace map_testing {
namespace {

// A page shown with `graphic`, true while normal variable `variable` equals
// `value` (no condition with variable -1).
MapEventPage Page(const std::string& graphic, int32_t variable = -1, int32_t value = 0) {
  MapEventPage page;
  page.graphicFileName = graphic;
  // One blank command gives the page something to run. The tests below expect auto and touch pages
  // without commands never to request a start, so an empty list here would make them pass or fail
  // for the wrong reason.
  page.commands = {EventCommand{}};
  if (variable >= 0) {
    // The operator byte packs 1 into its low bits and the comparison into bits 4 and up, so both
    // parts have to be combined before the cast.
    page.condition.operators[0] = static_cast<uint8_t>(1 | (CONDITION_EQUAL << 4));
    // Variable 0 becomes address 2000000, the key the tests write in variables_. A key missing
    // from that table reads as 0.
    page.condition.variables[0] = NORMAL_VARIABLE + variable;
    page.condition.values[0] = value;
  }
  return page;
}

MapEvent Record(int32_t id, int32_t x, int32_t y, std::vector<MapEventPage> pages) {
  MapEvent record;
  record.id = id;
  record.name = "event " + std::to_string(id);
  record.x = x;
  record.y = y;
  record.pages = std::move(pages);
  // Counted from record.pages because the parameter has already been moved from here.
  record.pageCount = static_cast<int32_t>(record.pages.size());
  return record;
}

class MapEventTest : public MapTest {
 protected:
  // The base SetUp resets the map, so the map must be built after it. Each cell of each layer is
  // chip 0 and that chip's flag is 0, which means the one flag at FIRST_CHIP_TILE_ID governs all
  // 10 x 10 tiles (20 x 20 half tiles).
  void SetUp() override {
    MapTest::SetUp();
    MakeMap(10, 10, ChipFlags({0}), 0);
  }
  // Builds the event and puts it on the map as its only event.
  Vizu_Event& Place(MapEvent record) {
    // The map data gets its own copy before the record is moved into the live event. CheckTouchAt
    // ignores an event whose record is not in the map data, so dropping this line would break the
    // touch tests.
    g_map.mapData.events = {record};
    g_map.events.clear();
    // The constructor already chooses and applies a page, so variables that should affect the
    // first choice must be set before Place. The returned reference dies with the next Place,
    // which clears the list.
    g_map.events.emplace_back(g_map.mapId, std::move(record));
    return g_map.events.back();
  }
};

// Page 0 has no condition and always holds. With the variable at 1 both pages hold and index 1 is
// taken; at 0 only page 0 is left.
TEST_F(MapEventTest, TheHighestTruePageWins) {
  variables_[NORMAL_VARIABLE] = 1;
  Vizu_Event& event = Place(Record(0, 2, 3, {Page("a.png"), Page("b.png", 0, 1)}));
  EXPECT_EQ(event.pageIndex, 1);
  EXPECT_EQ(event.graphicName, "b.png");
  variables_[NORMAL_VARIABLE] = 0;
  // Writing to the table tells the event nothing; the page is chosen again only when Refresh runs.
  event.Refresh(0);
  EXPECT_EQ(event.pageIndex, 0) << "back to page 0 when page 1 no longer holds";
  EXPECT_EQ(event.graphicName, "a.png");
}

TEST_F(MapEventTest, NoTruePageLeavesAnInvisiblePassThroughEventWithoutTrigger) {
  MapEventPage page = Page("a.png", 0, 5);
  page.trigger = TRIGGER_AUTO;
  variables_[NORMAL_VARIABLE] = 5;
  Vizu_Event& event = Place(Record(0, 2, 3, {page}));
  // An overlay is added so that the last expectation has something to see removed.
  event.SetOverlayGraphicName("over.png", 2);
  // These two asserts show that the page was applied and had requested a start, so the values
  // expected after the refresh are real changes and not the initial state.
  ASSERT_EQ(event.pageIndex, 0);
  ASSERT_EQ(event.startRequested, 1);
  variables_[NORMAL_VARIABLE] = 0;
  event.Refresh(0);
  EXPECT_EQ(event.pageIndex, -1);
  EXPECT_EQ(event.appliedPage, -1);
  EXPECT_TRUE(event.graphicName.empty());
  EXPECT_EQ(event.tileGraphic, -1);
  EXPECT_EQ(event.passThrough, 1);
  EXPECT_EQ(event.trigger, TRIGGER_ACTION_KEY);
  EXPECT_TRUE(event.commands.empty());
  EXPECT_EQ(event.startRequested, 0);
  EXPECT_TRUE(event.overlayNames.empty());
}

TEST_F(MapEventTest, APageChangeCancelsAStartRequestAndAnEmptyAutoPageNeverAsks) {
  MapEventPage empty = Page("a.png");
  empty.trigger = TRIGGER_AUTO;
  empty.commands.clear();
  MapEventPage later = Page("b.png", 0, 1);
  Vizu_Event& event = Place(Record(0, 2, 3, {empty, later}));
  EXPECT_EQ(event.startRequested, 0) << "an auto page without commands";
  event.UpdateStartRequest();
  EXPECT_EQ(event.startRequested, 0);
  event.startRequested = 1;  // as the player's action key would
  variables_[NORMAL_VARIABLE] = 1;
  event.Refresh(0);
  EXPECT_EQ(event.pageIndex, 1);
  EXPECT_EQ(event.startRequested, 0);
}

// Refresh(1) moves appliedPage and the graphic to page 1 while pageIndex stays 0. The later
// Refresh(0) must still complete the change, so it cannot conclude from appliedPage alone that
// nothing is left to do.
TEST_F(MapEventTest, AnAppearanceOnlyRefreshKeepsThePage) {
  Vizu_Event& event = Place(Record(0, 2, 3, {Page("a.png"), Page("b.png", 0, 1)}));
  variables_[NORMAL_VARIABLE] = 1;
  event.Refresh(1);
  EXPECT_EQ(event.pageIndex, 0) << "the commands stay those of page 0";
  EXPECT_EQ(event.appliedPage, 1);
  EXPECT_EQ(event.graphicName, "b.png");
  event.Refresh(0);
  EXPECT_EQ(event.pageIndex, 1);
}

TEST_F(MapEventTest, TheResetStepKeepsTheAppearanceButAppliesFacingAndPattern) {
  MapEventPage second = Page("b.png", 0, 1);
  second.opacity = 100;
  second.blend = 2;
  second.direction = 4;
  second.pattern = 0;
  second.route.settings = {1, 5, 6, 2, PAGE_OPTION_STEP_ANIME, 0};
  Vizu_Event& event = Place(Record(0, 2, 3, {Page("a.png"), second}));
  // Refresh changes the event in place, so a copy is needed to compare with its earlier look.
  const Vizu_Event before = event;
  variables_[NORMAL_VARIABLE] = 1;
  // The flag is global and is raised for this one refresh only. The page index, direction and
  // pattern follow page 1, while graphic, opacity, blend mode, animation and movement settings
  // stay as they were.
  g_keepEventAppearance = 1;
  event.Refresh(0);
  g_keepEventAppearance = 0;
  EXPECT_EQ(event.pageIndex, 1);
  EXPECT_EQ(event.graphicName, before.graphicName);
  EXPECT_EQ(event.walkAnime, before.walkAnime);
  EXPECT_EQ(event.stepAnime, before.stepAnime);
  EXPECT_EQ(event.opacity, before.opacity);
  EXPECT_EQ(event.blendMode, before.blendMode);
  EXPECT_EQ(event.moveType, before.moveType);
  EXPECT_EQ(event.speed, before.speed);
  EXPECT_EQ(event.frequency, before.frequency);
  EXPECT_EQ(event.animSpeed, before.animSpeed);
  EXPECT_EQ(event.direction, 4);
  EXPECT_EQ(event.pattern, 0);
  EXPECT_EQ(event.basePattern, 0);
}

struct FacingCase {
  int32_t version;
  int16_t expectedDirection;
};
class PageFacing : public MapEventTest, public ::testing::WithParamInterface<FacingCase> {};

// Both pages face 2, but the event has turned to 4 in between. Comparing only the two pages'
// directions shows no change, and version 316 leaves the event at 4; from 317 the new page's
// direction is applied anyway, giving 2.
TEST_P(PageFacing, ANewPageFacingAsTheOldOneTurnsTheEventBackFromVersion317) {
  g_editorVersion = GetParam().version;
  Vizu_Event& event = Place(Record(0, 2, 3, {Page("a.png"), Page("b.png", 0, 1)}));
  event.direction = 4;  // the event turned left by itself
  // 6 is neither of the expected results, so a refresh that restored this direction would fail
  // both cases.
  event.restoreDirection = 6;
  variables_[NORMAL_VARIABLE] = 1;
  event.Refresh(0);
  EXPECT_EQ(event.direction, GetParam().expectedDirection);
  EXPECT_EQ(event.pageDirection, 2);
}
INSTANTIATE_TEST_SUITE_P(Versions, PageFacing, ::testing::Values(FacingCase{316, 4}, FacingCase{317, 2}));

TEST_F(MapEventTest, ARunningEraseKeepsThePageFromVersion323) {
  for (const int32_t version : {322, 323}) {
    g_editorVersion = version;
    // The previous pass left the variable at 1, which would make the new event start on page 1 and
    // leave no page change to test.
    variables_[NORMAL_VARIABLE] = 0;
    Vizu_Event& event = Place(Record(0, 2, 3, {Page("a.png"), Page("b.png", 0, 1)}));
    event.eraseLeft = event.eraseTotal = 10;
    variables_[NORMAL_VARIABLE] = 1;
    event.Refresh(0);
    if (version == 323) {
      EXPECT_EQ(event.pageIndex, 0);
      EXPECT_EQ(event.eraseTotal, 10) << "the erase goes on";
    } else {
      EXPECT_EQ(event.pageIndex, 1);
      EXPECT_EQ(event.eraseTotal, -1) << "the page change cancels the erase";
    }
  }
}

TEST_F(MapEventTest, HalfTilePlacementComesFromTheFirstPage) {
  MapEventPage first = Page("a.png");
  first.route.settings[ROUTE_CHARACTER_OPTIONS] = PAGE_OPTION_HALF_UP | PAGE_OPTION_HALF_LEFT;
  variables_[NORMAL_VARIABLE] = 1;
  Vizu_Event& event = Place(Record(0, 3, 4, {first, Page("b.png", 0, 1)}));
  EXPECT_EQ(event.pageIndex, 1);
  // Tile (3, 4) is half tile (6, 8), and the half-up and half-left options take one off each,
  // giving (5, 7). Page 1 is the current page but has no say in this. Real coordinates count 64
  // per half tile here, so x is 320 and y is 448.
  EXPECT_EQ(event.x, 5);
  EXPECT_EQ(event.y, 7);
  EXPECT_EQ(event.realX, 5 * 32 * 2);
  EXPECT_EQ(event.realY, 7 * 32 * 2);
  // This replaces the event above, whose reference must not be used from here on.
  Vizu_Event& bare = Place(Record(1, 3, 4, {}));
  EXPECT_EQ(bare.x, 6) << "a record without pages sits on its tile";
  EXPECT_EQ(bare.pageIndex, -1);
}

// A page change during a forced route puts the page's own route into savedRoute and leaves the
// running route and its index alone. The lengths 3 and 1 tell the two routes apart.
TEST_F(MapEventTest, APageRouteWaitsUnderAForcedRoute) {
  MapEventPage second = Page("b.png", 0, 1);
  second.route.settings[ROUTE_MOVE_TYPE] = 1;
  second.route.commands.resize(3);
  Vizu_Event& event = Place(Record(4, 2, 3, {Page("a.png"), second}));
  EXPECT_EQ(hostLog_.routeEvents, std::vector<int32_t>{4}) << "the route is checked as this event's";
  event.forcedRouteActive = 1;
  event.moveRoute.commands.resize(1);
  event.routeIndex = 1;
  variables_[NORMAL_VARIABLE] = 1;
  event.Refresh(0);
  EXPECT_EQ(event.savedRoute.commands.size(), 3u);
  EXPECT_EQ(event.moveRoute.commands.size(), 1u);
  EXPECT_EQ(event.routeIndex, 1);
  EXPECT_EQ(event.forcedRouteActive, 1);
}

// The interpreter exists only while the parallel page is current: it is made on entering the page,
// kept when the same page is refreshed and dropped on leaving. runsMade counts the host's creation
// calls, so a needless rebuild would show as 2.
TEST_F(MapEventTest, AParallelPageGetsOneInterpreter) {
  MapEventPage parallel = Page("b.png", 0, 1);
  parallel.trigger = TRIGGER_PARALLEL;
  Vizu_Event& event = Place(Record(0, 2, 3, {Page("a.png"), parallel}));
  EXPECT_FALSE(event.interpreters);
  variables_[NORMAL_VARIABLE] = 1;
  event.Refresh(0);
  EXPECT_TRUE(event.interpreters);
  EXPECT_EQ(hostLog_.runsMade, 1);
  event.Refresh(0);
  EXPECT_EQ(hostLog_.runsMade, 1) << "the same page keeps its interpreter";
  const Vizu_Event copy = event;
  EXPECT_NE(copy.interpreters.get(), event.interpreters.get()) << "a copy has its own";
  variables_[NORMAL_VARIABLE] = 0;
  event.Refresh(0);
  EXPECT_FALSE(event.interpreters);
}

TEST_F(MapEventTest, PageOptionsAndRangesAreApplied) {
  MapEventPage page = Page("a.png");
  // The first four numbers all differ, so a swap between move type (2), animation speed (4), speed
  // (5) and frequency (1) would be caught.
  page.route.settings = {2, 4, 5, 1, PAGE_OPTION_DIRECTION_FIX | PAGE_OPTION_PASS_THROUGH | PAGE_OPTION_DRAW_ON_TOP |
                                         PAGE_OPTION_FULL_TILE | PAGE_OPTION_WALK_ANIME, 0};
  page.keptBytes = {7, 2, 3};
  page.graphicNumber = 12;
  Vizu_Event& event = Place(Record(0, 2, 3, {page}));
  EXPECT_EQ(event.moveType, 2);
  EXPECT_EQ(event.animSpeed, 4);
  EXPECT_EQ(event.speed, 5);
  EXPECT_EQ(event.frequency, 1);
  EXPECT_EQ(event.directionFix, 1);
  EXPECT_EQ(event.passThrough, 1);
  EXPECT_EQ(event.drawOnTop, 1);
  EXPECT_EQ(event.fullTileCollision, 1);
  EXPECT_EQ(event.walkAnime, 1);
  EXPECT_EQ(event.stepAnime, 0);
  EXPECT_EQ(event.tileGraphic, 12);
  EXPECT_EQ(event.RangeX(), 2);
  EXPECT_EQ(event.RangeY(), 3);
  EXPECT_EQ(event.triggerRange[0], 7);
  // The second byte is still 2, yet RangeX gives 0: the range is taken only when all three bytes
  // are present.
  page.keptBytes = {7, 2};
  EXPECT_EQ(Place(Record(1, 2, 3, {page})).RangeX(), 0) << "fewer than three range bytes";
}

// The touch tests: an event at tile (3, 3), that is half tiles (6, 6), with
// the player at (px, py).
struct TouchCase {
  const char* name;
  int32_t px, py;
  bool eventHasGraphic;
  bool playerFull, eventFull;
  std::vector<uint8_t> range;
  int32_t jump;
  bool emptyCommands, erasing;
  bool standExpected;  // UpdateStartRequest
  bool bumpExpected;   // CheckTouchAt at the event's own cell
};
class TouchTable : public MapEventTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchTable, StartsAsTheAreaAndTheFlagsSay) {
  const TouchCase& c = GetParam();
  MapEventPage page = Page(c.eventHasGraphic ? "dog.png" : "");
  page.trigger = TRIGGER_TOUCH_EITHER;
  page.keptBytes = c.range;
  if (c.eventFull) page.route.settings[ROUTE_CHARACTER_OPTIONS] = PAGE_OPTION_FULL_TILE;
  if (c.emptyCommands) page.commands.clear();
  // Building the event may itself request a start, so the player is kept out of reach until the
  // case's own position is set.
  g_player.x = -10;  // away while the event is built
  Vizu_Event& event = Place(Record(0, 3, 3, {page}));
  event.startRequested = 0;
  event.jumpCount = c.jump;
  if (c.erasing) event.eraseTotal = event.eraseLeft = 5;
  g_player.x = c.px;
  g_player.y = c.py;
  g_player.fullTileCollision = c.playerFull ? 1 : 0;
  event.UpdateStartRequest();
  EXPECT_EQ(event.startRequested, c.standExpected ? 1 : 0) << c.name << ": standing";
  // Cleared so that the second check is judged alone and not by a request left from the standing
  // check.
  event.startRequested = 0;
  event.CheckTouchAt(event.x, event.y);
  EXPECT_EQ(event.startRequested, c.bumpExpected ? 1 : 0) << c.name << ": bumping";
}

// Standing starts only events without a graphic and bumping only those with one. The standing
// reach is one column plus the range's width, and the range's height in rows: with range 2 x 1 the
// player at (3, 7) is 3 columns and 1 row from (6, 6) and starts it, while (6, 8) is 2 rows off
// and does not. A full-tile player adds a row above and below; a full-tile event takes away the
// one below. The last four rows repeat the positions of the first two with one flag changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchTable,
    ::testing::Values(
        TouchCase{"no graphic, player on it", 6, 6, false, false, false, {0}, 0, false, false, true, false},
        TouchCase{"with a graphic, player beside it", 7, 6, true, false, false, {0}, 0, false, false, false, true},
        TouchCase{"no graphic, one column off", 5, 6, false, false, false, {0}, 0, false, false, true, false},
        TouchCase{"no graphic, two columns off", 4, 6, false, false, false, {0}, 0, false, false, false, false},
        TouchCase{"no graphic, one row off", 6, 7, false, false, false, {0}, 0, false, false, false, false},
        TouchCase{"range 2 x 1 reaches three columns", 3, 7, false, false, false, {0, 2, 1}, 0, false, false, true,
                  false},
        TouchCase{"range reaches only by its own rows", 6, 8, false, false, false, {0, 2, 1}, 0, false, false, false,
                  false},
        TouchCase{"player's full tile reaches a row above", 6, 5, false, true, false, {0}, 0, false, false, true,
                  false},
        TouchCase{"player's full tile from below", 6, 7, false, true, false, {0}, 0, false, false, true, false},
        TouchCase{"the event's full tile drops the player's allowance below", 6, 7, false, true, true, {0}, 0, false,
                  false, false, false},
        TouchCase{"jumping", 6, 6, false, false, false, {0}, 3, false, false, false, false},
        TouchCase{"jumping with a graphic", 7, 6, true, false, false, {0}, 3, false, false, false, false},
        TouchCase{"no commands", 6, 6, false, false, false, {0}, 0, true, false, false, false},
        TouchCase{"being erased", 7, 6, true, false, false, {0}, 0, false, true, false, false}));

TEST_F(MapEventTest, TouchesWaitForAnIdleMainInterpreter) {
  class BusyRun final : public ParallelRun {
   public:
    bool Running() const override { return true; }
  };
  MapEventPage page = Page("dog.png");
  page.trigger = TRIGGER_TOUCH_EITHER;
  Vizu_Event& event = Place(Record(0, 3, 3, {page}));
  // Half tile (7, 6) is right beside the event at (6, 6), so position never prevents the touch and
  // only the interpreter or the missing record can.
  g_player.x = 7;
  g_player.y = 6;
  g_system.interpreter = std::make_unique<BusyRun>();
  event.CheckTouchAt(event.x, event.y);
  EXPECT_EQ(event.startRequested, 0);
  g_system.interpreter.reset();
  event.CheckTouchAt(event.x, event.y);
  EXPECT_EQ(event.startRequested, 1);
  // Only the record goes; the live event stays in g_map.events, so the reference remains valid.
  g_map.mapData.events.clear();
  event.startRequested = 0;
  event.CheckTouchAt(event.x, event.y);
  EXPECT_EQ(event.startRequested, 0) << "an event the map file does not hold";
}

TEST_F(MapEventTest, AnEventAllowsPassageOnlyWhenItShowsNothingOrIsPassThrough) {
  Vizu_Event& plain = Place(Record(0, 3, 3, {Page("")}));
  EXPECT_TRUE(plain.AllowsPassage());
  plain.tileGraphic = 5;
  EXPECT_FALSE(plain.AllowsPassage());
  plain.passThrough = 1;
  EXPECT_TRUE(plain.AllowsPassage());
  // Chip 0 fills the whole map, so this one flag puts a wall under the event. passThrough is still
  // 1, which shows that it lifts the event's own blocking but not the map's.
  g_map.tileFlags[FIRST_CHIP_TILE_ID] = TILE_WALL;
  EXPECT_FALSE(plain.AllowsPassage()) << "the map's own cell is a wall";
}

}  // namespace
}  // namespace map_testing
