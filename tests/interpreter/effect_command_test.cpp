// The effect command: the start values it writes into characters, the map
// zoom and the system state, and what it asks of the picture subsystem and
// the mask screen (recorded, or on the real mask screen where the record
// itself is the point).
#include <gtest/gtest.h>

#include "builder/event_script_pictures.h"
#include "interpreter_fixture.h"
#include "map/vizu_map.h"
#include "picture/mask_screen.h"
#include "recording_picture_services.h"
#include "state/system_state.h"

namespace interpreter_testing {
namespace {

class EffectCommandTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // Every id gets both a live event and a record in the map data. The ids jump from 6 to 9, so a
    // position in the list cannot stand in for an id throughout.
    for (int32_t id : {1, 2, 3, 4, 5, 6, 9}) {
      AddMapEvent(id);
      MapEvent record;
      record.id = id;
      g_map.mapData.events.push_back(record);
    }
    // Start and target at 100 with no frames left is the resting state: the current zoom is 100 %.
    // g_map is global, so the values of an earlier test would otherwise be the starting point of
    // the next.
    g_map.zoomTarget = g_map.zoomStart = 100;
    g_map.zoomTargetX = g_map.zoomStartX = g_map.zoomTargetY = g_map.zoomStartY = 0;
    g_map.zoomFrames = g_map.zoomLeft = 0;
    ResetMaskScreen();
  }
  // The map records, the mask flag and the mask screen outlive the fixture and have to be cleared
  // by hand.
  void TearDown() override {
    g_map.mapData.events.clear();
    g_system.mapMaskUse = 0;
    ResetMaskScreen();
    InterpreterTest::TearDown();
  }
  // Runs one command for one frame. eventId is the event the list belongs to, which the target -1
  // stands for; passing -1 means there is none.
  void RunEffect(const EffectCommand& command, int32_t eventId = 4) {
    EventScript script;
    AddEffectCommand(script, command);
    Step(Run(script.Build(), eventId));
  }
  // Fills a command by position. For a character first is the id: -1 the running event, -2 the
  // player, -3 and below the followers. For pictures and the mask first and last are the two ends
  // of a range, in either order.
  static EffectCommand On(int32_t target, int32_t effect, int32_t first, std::array<int32_t, 3> p = {0, 0, 0},
                          int32_t frames = 0, int32_t last = 0) {
    EffectCommand command;
    command.target = target;
    command.effect = effect;
    command.first = first;
    command.last = last;
    command.p1 = p[0];
    command.p2 = p[1];
    command.p3 = p[2];
    command.frames = frames;
    return command;
  }
  // The id must be one that SetUp adds, because the lookup result is dereferenced unchecked.
  static Vizu_Character& Event(int32_t id) { return *FindMapEventCharacter(id); }

  RecordedPictureServices services_;
};

// Each channel is 100 plus the operand, held between 0 and 200. 150 would give 250 and becomes 200
// (C8), -20 gives 80 (50), and -300 becomes 0, together 0xC85000.
TEST_F(EffectCommandTest, CharacterColoursAreClampedOffsetsAroundNeutral) {
  RunEffect(On(EFFECT_TARGET_CHARACTER, 0, 2, {150, -20, -300}, 45));
  EXPECT_EQ(Event(2).flashColor, 0xC85000);
  EXPECT_EQ(Event(2).flashTotal, 45);
  EXPECT_EQ(Event(2).flashLeft, 45);
  // Effects 2 and 3 write the same fields and differ only in cycleMode, which is 0 or 1.
  for (int32_t effect : {2, 3}) {
    RunEffect(On(EFFECT_TARGET_CHARACTER, effect, -2, {150, -20, -300}, 30));
    EXPECT_EQ(g_player.cycleColor, 0xC85000);
    EXPECT_EQ(g_player.cyclePeriod, 30);
    EXPECT_EQ(g_player.cyclePos, 0);
    EXPECT_EQ(g_player.cycleMode, effect - 2);
  }
}

TEST_F(EffectCommandTest, AShakeOfPeriod0HasPeriod1AndStartsAtPhase2) {
  // The phase starts at twice the period, and a period of 0 is raised to 1 first, so the phase is
  // 2 here and 7 x 2 = 14 below. The amplitudes and the count are stored as given.
  RunEffect(On(EFFECT_TARGET_CHARACTER, 1, -3, {4, 6, 100'000}, 0));
  const Vizu_Character& follower = g_followers[0];
  EXPECT_EQ(std::vector<int32_t>({follower.shakeAmpX, follower.shakeAmpY, follower.shakeCount, follower.shakePeriod,
                                  follower.shakePhase}),
            std::vector<int32_t>({4, 6, 100'000, 1, 2}));
  RunEffect(On(EFFECT_TARGET_CHARACTER, 1, -1, {1, 1, 3}, 7));
  EXPECT_EQ(Event(4).shakePeriod, 7);
  EXPECT_EQ(Event(4).shakePhase, 14);
}

TEST_F(EffectCommandTest, StepInPlaceTakesItsOperandAsStored) {
  struct Case {
    int32_t operand;
    int32_t expected;
  };
  // A variable address is not read: it is a large number.
  const Case cases[] = {{5, 1}, {1, 1}, {0, 0}, {-3, 0}, {NORMAL + 1, 1}};
  for (const Case& c : cases) {
    // Preset to 7, a value the effect does not write, so an effect that did nothing would be
    // noticed.
    Event(2).standAnime = 7;
    RunEffect(On(EFFECT_TARGET_CHARACTER, 8, 2, {c.operand, 0, 0}));
    EXPECT_EQ(Event(2).standAnime, c.expected) << c.operand;
  }
  EXPECT_TRUE(reports_.empty());
}

TEST_F(EffectCommandTest, AnOpacityChangeStartsFromTheCurrentValue) {
  Vizu_Character& c = Event(3);
  // With 4 of 10 frames left, 6 are done, so the value stands at 0 + 100 x 6 / 10 = 60. The new
  // fade must start there, or the character would jump. The target -50 is stored without clamping.
  c.fadeTarget = 100;
  c.fadeStart = 0;
  c.fadeTotal = 10;
  c.fadeLeft = 4;  // now at 60
  RunEffect(On(EFFECT_TARGET_CHARACTER, 4, 3, {-50, 0, 0}, 20));
  EXPECT_EQ(std::vector<int32_t>({c.fadeTarget, c.fadeStart, c.fadeLeft, c.fadeTotal}),
            std::vector<int32_t>({-50, 60, 20, 20}));
}

TEST_F(EffectCommandTest, CellHeightAndSlideGoWhereTheyBelong) {
  // Effects 5 and 6 write a field of the character directly, while the slide of effect 7 is handed
  // to the services with its two distances.
  RunEffect(On(EFFECT_TARGET_CHARACTER, 5, 5, {3, 0, 0}));
  RunEffect(On(EFFECT_TARGET_CHARACTER, 6, 5, {12, 0, 0}));
  RunEffect(On(EFFECT_TARGET_CHARACTER, 7, 5, {-8, 16, 0}));
  EXPECT_EQ(Event(5).drawValueA, 3);
  EXPECT_EQ(Event(5).height, 12);
  ASSERT_EQ(services_.characterCalls.size(), 1u);
  EXPECT_EQ(services_.characterCalls[0].operation, "SlideBy");
  EXPECT_EQ(services_.characterCalls[0].values, std::vector<int32_t>({-8, 16}));
}

TEST_F(EffectCommandTest, ANewGraphicOnAnEventComesAfterItsPageIsChosenAgain) {
  // The event is refreshed before its name is set, and the sprite is reloaded last so that it
  // picks up the new name.
  EffectCommand graphic = On(EFFECT_TARGET_CHARACTER, 50, 6);
  graphic.name = "Chara/sign.png";
  RunEffect(graphic);
  EffectCommand overlay = On(EFFECT_TARGET_CHARACTER, 51, -2, {3, 0, 0});
  overlay.name = "Chara/hat.png";
  RunEffect(overlay);
  // Operation, id and text are joined into one string per call, so a single comparison checks the
  // order as well. Calls without a text end in a blank.
  std::vector<std::string> order;
  for (const CharacterCall& call : services_.characterCalls)
    order.push_back(call.operation + " " + std::to_string(call.characterId) + " " + call.text);
  // The player has no page to choose.
  EXPECT_EQ(order, std::vector<std::string>({"Refresh 6 ", "SetGraphicName 6 Chara/sign.png", "ReloadSprite 6 ",
                                             "SetOverlayGraphicName -2 Chara/hat.png", "ReloadSprite -2 "}));
  EXPECT_EQ(services_.characterCalls[0].values, std::vector<int32_t>{1});  // the appearance only
  EXPECT_EQ(services_.characterCalls[3].values, std::vector<int32_t>{3});
}

TEST_F(EffectCommandTest, NoCharacterOrAnUnknownEffectChangesNothing) {
  // Three ways to miss: an id that no event has, the running event when there is none, and an
  // effect number that characters do not know.
  RunEffect(On(EFFECT_TARGET_CHARACTER, 0, 77, {50, 50, 50}, 10));
  RunEffect(On(EFFECT_TARGET_CHARACTER, 0, -1, {50, 50, 50}, 10), -1);
  RunEffect(On(EFFECT_TARGET_CHARACTER, 9, 2, {50, 50, 50}, 10));
  for (const Vizu_Event& event : g_mapEvents) EXPECT_EQ(event.flashColor, 0) << event.id;
  EXPECT_TRUE(services_.characterCalls.empty());
}

TEST_F(EffectCommandTest, MapZoomTargetsAndWhereThePointStarts) {
  // The operands are x, y and the zoom in percent. A zoom of 0 is raised to 1. As the map stands
  // at 100 %, the start point is set to the new point at once.
  RunEffect(On(EFFECT_TARGET_MAP_ZOOM, 0, 0, {100, 200, 0}, 30));
  Vizu_Map& m = g_map;
  EXPECT_EQ(std::vector<int32_t>({m.zoomTarget, m.zoomStart, m.zoomTargetX, m.zoomStartX, m.zoomTargetY,
                                  m.zoomStartY, m.zoomFrames, m.zoomLeft}),
            std::vector<int32_t>({1, 100, 100, 100, 200, 200, 30, 30}));

  // From 100 % the point jumps to the new one.
  m.zoomTarget = m.zoomStart = 100;
  // An old point of 10 is left behind on purpose: the start must become 300 and not travel from
  // 10.
  m.zoomTargetX = m.zoomStartX = 10;
  m.zoomLeft = 0;
  RunEffect(On(EFFECT_TARGET_MAP_ZOOM, 0, 0, {300, 40, 200}, 10));
  EXPECT_EQ(std::vector<int32_t>({m.zoomStart, m.zoomStartX, m.zoomStartY, m.zoomTargetX, m.zoomTarget}),
            std::vector<int32_t>({100, 300, 40, 300, 200}));

  // From 150 % (half way from 100 to 200) the point travels from where it is.
  m.zoomTarget = 200;
  // With 5 of 10 frames left each value is half way: the zoom at 150, x between 100 and 300 at
  // 200, y between 0 and 40 at 20. These become the new start, so the view does not jump when one
  // zoom interrupts another.
  m.zoomStart = 100;
  m.zoomTargetX = 300;
  m.zoomStartX = 100;
  m.zoomTargetY = 40;
  m.zoomStartY = 0;
  m.zoomFrames = 10;
  m.zoomLeft = 5;
  RunEffect(On(EFFECT_TARGET_MAP_ZOOM, 0, 0, {0, 0, 100}, 10));
  EXPECT_EQ(std::vector<int32_t>({m.zoomStart, m.zoomStartX, m.zoomStartY, m.zoomTarget, m.zoomTargetX}),
            std::vector<int32_t>({150, 200, 20, 100, 0}));

  // Another zoom effect changes nothing.
  const int32_t before = m.zoomTarget;
  RunEffect(On(EFFECT_TARGET_MAP_ZOOM, 1, 0, {5, 5, 300}, 10));
  EXPECT_EQ(m.zoomTarget, before);
}

TEST_F(EffectCommandTest, PictureEffectsPassTheOrderedRangeAndLogTheWatchedNumbers) {
  // Pictures 4 and 6 lie inside the range 3 to 10 used below and 11 lies just outside, so two log
  // lines are expected. The second command, 20 to 21, touches no watched number.
  g_watchedPictures[4] = 1;
  g_watchedPictures[6] = 1;
  g_watchedPictures[11] = 1;
  // The range is given backwards as 10 to 3 and must arrive as 3 to 10. The values passed on are
  // the effect, the three operands and the frames.
  RunEffect(On(EFFECT_TARGET_PICTURES, 25, 10, {1, 2, 3}, 9, 3));
  RunEffect(On(EFFECT_TARGET_PICTURES, 15, 20, {30, 0, 0}, 0, 21));
  ASSERT_EQ(services_.pictureCalls.size(), 2u);
  EXPECT_EQ(services_.pictureCalls[0].first, 3);
  EXPECT_EQ(services_.pictureCalls[0].last, 10);
  EXPECT_EQ(services_.pictureCalls[0].values, std::vector<int32_t>({25, 1, 2, 3, 9}));
  // Copies pass through unchanged: the picture manager reads them.
  EXPECT_EQ(services_.pictureCalls[1].values, std::vector<int32_t>({15, 30, 0, 0, 0}));
  EXPECT_EQ(g_errorLogText,
            "# PictureWatch=> 4 <Effect>\r\n     -->[MapEv4/0\x8d\x73]\r\n"
            "# PictureWatch=> 6 <Effect>\r\n     -->[MapEv4/0\x8d\x73]\r\n");
}

TEST_F(EffectCommandTest, MaskPictureSwitchesAndTheReset) {
  // Mask effects 1 and 2 reach the pictures as effects 1001 and 1002, again with the range put in
  // order.
  RunEffect(On(EFFECT_TARGET_MASK, 1, 9, {1, 2, 3}, 4, 2));
  RunEffect(On(EFFECT_TARGET_MASK, 2, 2, {0, 0, 0}, 0, 9));
  // The reset ignores the range it was given. It sends 1002 to the whole span of numbers, one
  // short of the 32-bit limit at each end, and clears the mask after that.
  RunEffect(On(EFFECT_TARGET_MASK, 0, 2, {0, 0, 0}, 0, 9));
  std::vector<std::string> calls;
  for (const PictureCall& call : services_.pictureCalls) {
    // ClearMask carries no values, so the first one may be read only if the list is not empty.
    calls.push_back(call.operation + " " + std::to_string(call.first) + ".." + std::to_string(call.last) + " " +
                    (call.values.empty() ? "" : std::to_string(call.values[0])));
  }
  EXPECT_EQ(calls, std::vector<std::string>({"Effect 2..9 1001", "Effect 2..9 1002",
                                             "Effect -2147483647..2147483646 1002", "ClearMask 0..0 "}));
}

TEST_F(EffectCommandTest, MaskFillsCreateTheScreenAndRestartTheRecord) {
  InstallPictureServices(nullptr);  // the real mask screen
  RunEffect(On(EFFECT_TARGET_MASK, 3, 0));
  EXPECT_EQ(g_maskScreen.inUse, 1);
  ASSERT_EQ(g_maskScreen.operations.size(), 1u);
  EXPECT_EQ(g_maskScreen.operations[0], (std::array<int32_t, 3>{MASK_RECORD_CLEAR, -1, 0}));
  // A fill covers everything drawn before, so the earlier operations are dropped and the record
  // holds one entry again. Its last number tells the two fills apart: 0 for effect 3, 1 for effect
  // 4.
  RunEffect(On(EFFECT_TARGET_MASK, 4, 0));
  ASSERT_EQ(g_maskScreen.operations.size(), 1u);
  EXPECT_EQ(g_maskScreen.operations[0], (std::array<int32_t, 3>{MASK_RECORD_CLEAR, -1, 1}));
}

TEST_F(EffectCommandTest, MaskImagesTakeTheirNameExpandedForValues) {
  EffectCommand load = On(EFFECT_TARGET_MASK, 6, 0, {40, 50, 1});
  load.name = "Picture/mask.png";
  RunEffect(load);
  ASSERT_EQ(services_.pictureCalls.size(), 1u);
  EXPECT_EQ(services_.pictureCalls[0].operation, "LoadMask");
  EXPECT_EQ(services_.pictureCalls[0].text, "Picture/mask.png");
  EXPECT_EQ(services_.pictureCalls[0].values, std::vector<int32_t>({40, 50, 1, 1}));
}

TEST_F(EffectCommandTest, MaskUseReachesThePartyTheRunningEventAndEventsByRange) {
  // The range -10 to -1 takes in all followers, the player at -2 and the running event at -1,
  // which is event 4. No other event may change.
  RunEffect(On(EFFECT_TARGET_MASK, 7, -10, {}, 0, -1));
  for (const Vizu_Character& follower : g_followers) EXPECT_EQ(follower.useMaskScreen, 1);
  EXPECT_EQ(g_player.useMaskScreen, 1);
  for (const Vizu_Event& event : g_mapEvents) EXPECT_EQ(event.useMaskScreen, event.id == 4 ? 1 : 0) << event.id;

  // Given as 5 to 2, the range is put in order and covers the events 2 to 5.
  RunEffect(On(EFFECT_TARGET_MASK, 7, 5, {}, 0, 2), -1);
  for (const Vizu_Event& event : g_mapEvents) {
    EXPECT_EQ(event.useMaskScreen, (event.id >= 2 && event.id <= 5) ? 1 : 0) << event.id;
  }
  // Effect 8 takes the flag away again, here from -4 to 3. The follower at -5 and event 4 lie just
  // outside and keep theirs, which checks both ends.
  RunEffect(On(EFFECT_TARGET_MASK, 8, -4, {}, 0, 3), -1);
  EXPECT_EQ(g_player.useMaskScreen, 0);
  EXPECT_EQ(g_followers[0].useMaskScreen, 0);  // -3
  EXPECT_EQ(g_followers[1].useMaskScreen, 0);  // -4
  EXPECT_EQ(g_followers[2].useMaskScreen, 1);  // -5
  EXPECT_EQ(Event(3).useMaskScreen, 0);
  EXPECT_EQ(Event(4).useMaskScreen, 1);
  // A range that starts at the player's own id takes the player in, and
  // no follower before it.
  RunEffect(On(EFFECT_TARGET_MASK, 7, -2, {}, 0, 0), -1);
  EXPECT_EQ(g_player.useMaskScreen, 1);
  EXPECT_EQ(g_followers[0].useMaskScreen, 0);  // -3
}

TEST_F(EffectCommandTest, MapTilesMaskFlagAndWhatDoesNothing) {
  // Effect 9 switches the flag on and effect 10 switches it off. It is kept in the system state,
  // so the picture services hear nothing of it.
  RunEffect(On(EFFECT_TARGET_MASK, 9, 0));
  EXPECT_EQ(g_system.mapMaskUse, 1);
  // Effect 11 is not known to the mask and must leave the flag as it is.
  RunEffect(On(EFFECT_TARGET_MASK, 11, 0));
  RunEffect(On(4, 9, 0));
  EXPECT_EQ(g_system.mapMaskUse, 1);
  RunEffect(On(EFFECT_TARGET_MASK, 10, 0));
  EXPECT_EQ(g_system.mapMaskUse, 0);
  EXPECT_TRUE(services_.pictureCalls.empty());
}

}  // namespace
}  // namespace interpreter_testing
