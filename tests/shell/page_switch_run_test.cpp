// A map event whose page changes from inside its own run: a parallel event
// writes its own self variable so that another page's conditions hold (or no
// page's), then reaches its page through one of the commands that choose or
// apply it. The run that did so goes on to its next command and ends its
// frame before the event lets its interpreter go; under the sanitizer build
// a run inside a freed interpreter fails the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_variable_plus.h"
#include "builder/event_script_variables.h"
#include "data/condition_compare.h"
#include "scene_game_fixture.h"

namespace {

using namespace scene_game;

constexpr int32_t SWITCHER = 1;
constexpr int32_t OWN_SELF_0 = 1'100'000;  // this event's self variable 0
constexpr int32_t THIS_EVENT = -1;
constexpr int32_t CURRENT_PAGE = -1;
// Normal variables the events write.
constexpr int32_t PASSED = 1, SECOND_PAGE_RUNS = 2, ANSWER = 3;

enum class Path { PageQuery, NewGraphic, NewOverlay, CallCurrentPage };

struct PageSwitchCase {
  const char* name;
  Path path;
  uint8_t secondTrigger;     // the trigger of the page the write makes active
  bool noPageHolds;          // the write leaves no page whose conditions hold
  int32_t secondPageRuns;    // normal variable 2 at the end
  int32_t answer;            // normal variable 3 (the page query's answer)
  int32_t pageAfterwards;    // the event's active page at the end
  int32_t passed = 1;        // the command after the one that changed the page ran
};

// Page 0 holds while self variable 0 is 0; page 1 once it is 1 (or never,
// for the cases where no page holds after the write). Both show a character
// sheet: an overlay chip must match the size of the graphic it lies on.
MapEventPage Page(uint8_t trigger, int32_t selfValue, std::vector<EventCommand> commands) {
  MapEventPage page;
  page.graphicFileName = "Villager1.png";
  page.trigger = trigger;
  page.route.settings[ROUTE_CHARACTER_OPTIONS] = 0x08;
  page.condition.operators[0] = static_cast<uint8_t>(1 | (CONDITION_EQUAL << 4));
  page.condition.variables[0] = OWN_SELF_0;
  page.condition.values[0] = selfValue;
  page.commands = std::move(commands);
  page.commandCount = static_cast<int32_t>(page.commands.size());
  return page;
}

MapEvent Switcher(const PageSwitchCase& c) {
  EventScript first;
  SetVariable(first, OWN_SELF_0, 1, 0, VariableFlags(SET, PLUS));
  switch (c.path) {
    case Path::PageQuery: ReadCharacterInfo(first, Normal(ANSWER), THIS_EVENT, 12); break;
    case Path::NewGraphic:
    case Path::NewOverlay: {
      EffectCommand effect;
      effect.target = EFFECT_TARGET_CHARACTER;
      effect.effect = c.path == Path::NewGraphic ? 50 : 51;
      effect.first = THIS_EVENT;
      effect.p1 = 2;
      effect.name = "Villager2.png";
      AddEffectCommand(first, effect);
      break;
    }
    case Path::CallCurrentPage: first.CallPage(THIS_EVENT, CURRENT_PAGE); break;
  }
  Mark(first, PASSED);
  first.Wait(1000);
  // A parallel page waits after its one pass; a called one ends at once.
  EventScript second;
  SetVariable(second, Normal(SECOND_PAGE_RUNS), 1, 0, VariableFlags(1, PLUS));  // add 1
  if (c.secondTrigger == TRIGGER_PARALLEL) second.Wait(1000);

  MapEvent event = OnePageEvent(SWITCHER, "Switcher", 6, 4, "Villager1.png", TRIGGER_PARALLEL, {});
  event.pages = {Page(TRIGGER_PARALLEL, 0, first.Build()), Page(c.secondTrigger, c.noPageHolds ? 5 : 1, second.Build())};
  event.pageCount = 2;
  return event;
}

class PageSwitchRunTest : public EventCommandsRunTest, public ::testing::WithParamInterface<PageSwitchCase> {};

TEST_P(PageSwitchRunTest, TheRunThatChangedItsOwnPageEndsItsFrameSafely) {
  const PageSwitchCase& c = GetParam();
  WriteScene(EventScript().Build(), {Switcher(c)});
  RunCleanly(30);
  const Vizu_Event* event = MapEvent_(SWITCHER);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(Value(PASSED), c.passed) << "the run went on past the command that changed its page";
  EXPECT_EQ(Value(SECOND_PAGE_RUNS), c.secondPageRuns);
  EXPECT_EQ(Value(ANSWER), c.answer);
  EXPECT_EQ(event->pageIndex, c.pageAfterwards);
  if (c.path == Path::NewGraphic) {
    EXPECT_EQ(event->graphicName, "Villager2.png");
  }
  if (c.path == Path::NewOverlay) {
    EXPECT_EQ(event->graphicName, "Villager1.png");
    EXPECT_EQ(event->overlayNames, (std::vector<std::string>{"", "Villager2.png"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PageSwitchRunTest,
    ::testing::Values(
        // The query and the effects apply the appearance only: the map's
        // next refresh makes the page active.
        PageSwitchCase{"QueryOfItsOwnPage", Path::PageQuery, TRIGGER_ACTION_KEY, false, 0, 2, 1},
        PageSwitchCase{"QueryWhenNoPageHolds", Path::PageQuery, TRIGGER_ACTION_KEY, true, 0, 0, -1},
        PageSwitchCase{"NewGraphic", Path::NewGraphic, TRIGGER_ACTION_KEY, false, 0, 0, 1},
        PageSwitchCase{"NewOverlay", Path::NewOverlay, TRIGGER_ACTION_KEY, false, 0, 0, 1},
        // The call of the current page chooses the page at once: the call
        // runs the new page's list.
        PageSwitchCase{"CallToAnActionKeyPage", Path::CallCurrentPage, TRIGGER_ACTION_KEY, false, 1, 0, 1},
        // The new page runs in a new interpreter of its own from the next
        // frame, besides the call. The call waits, and ends with the run it
        // was made from once that run's frame is over.
        PageSwitchCase{"CallToAParallelPage", Path::CallCurrentPage, TRIGGER_PARALLEL, false, 2, 0, 1, 0},
        // No page: the event drops its interpreter.
        PageSwitchCase{"CallWhenNoPageHolds", Path::CallCurrentPage, TRIGGER_ACTION_KEY, true, 0, 0, -1}),
    [](const ::testing::TestParamInfo<PageSwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
