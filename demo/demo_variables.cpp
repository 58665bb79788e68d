/*
 * Builds lists of event commands for the engine to run later; nothing here is computed while the
 * lists are being made. One function returns an open-ended fragment for the opening, the other a
 * complete common event with its own trigger. Both append to an EventScript in running order, so
 * each loop or branch has to be closed before Build is called. The two share no variables: the
 * opening writes gold, passes, the rich mark and a database cell, and the clock writes its frame
 * and second counts.
 */
#include "demo_variables.h"

#include "builder/event_script.h"
#include "builder/event_script_variables.h"
#include "data/event_command_codes.h"

namespace {

// Operators of the number branch and kinds of the variable operation.
constexpr int32_t GREATER_EQUAL = 1;
// How the result reaches the target: SET replaces the old value, ADD adds to it.
constexpr int32_t SET = 0, ADD = 1;
// How the two operands are combined before that. With PLUS and a second operand of 0, the first
// operand passes through unchanged, which is how the plain assignments and increments below are
// written.
constexpr int32_t PLUS = 0, DIVIDE = 3;

}  // namespace

// The steps depend on their order: the loop fills the gold and pass counts, and only then are the
// level and the rich mark worked out from them. With both counts at 0 beforehand, ten passes give
// 250 gold and 10 passes.
std::vector<EventCommand> DemoOpeningComputation() {
  EventScript script;
  script.LoopCount(DEMO_OPENING_PASSES);
  // Adds to what the variable already holds, and nothing here clears it first, so a starting value
  // other than 0 carries through to the rich test below.
  SetVariable(script, DemoNormal(DEMO_GOLD_VARIABLE), DEMO_GOLD_PER_PASS, 0, VariableFlags(ADD, PLUS));
  SetVariable(script, DemoNormal(DEMO_PASSES_VARIABLE), 1, 0, VariableFlags(ADD, PLUS));
  script.LoopEnd();
  // The level is divided out from the counted passes, not from the constant: 10 / 5 stores 2. It
  // must stay after the loop, or it would read an unfinished count.
  SetVariableDbCell(script, DEMO_PROGRESS_TYPE, 0, 0, DemoNormal(DEMO_PASSES_VARIABLE), DEMO_PASSES_PER_LEVEL,
                    VariableFlags(SET, DIVIDE));
  // The bound itself counts as rich: 250 gold passes the test against 200, and so would exactly
  // 200.
  BranchNumber(script, {{DemoNormal(DEMO_GOLD_VARIABLE), DEMO_RICH_GOLD, GREATER_EQUAL}});
  CaseOf(script, 1);
  SetVariable(script, DemoNormal(DEMO_RICH_VARIABLE), 1, 0, VariableFlags(SET, PLUS));
  ElseCase(script);
  // Written out rather than left alone, so the mark is 0 or 1 after the branch whatever it held
  // before.
  SetVariable(script, DemoNormal(DEMO_RICH_VARIABLE), 0, 0, VariableFlags(SET, PLUS));
  script.BranchEnd();
  std::vector<EventCommand> commands = script.Build();
  // Left in, the end command would finish the opening here, and the commands the caller puts after
  // this fragment would not run.
  commands.pop_back();  // the end command: the opening goes on
  return commands;
}

// Each pass of the endless loop adds one frame, checks for a full second and then waits one frame,
// so the count follows the frames that go by. The count is tested after it is raised: going from
// 59 to 60 sets it back to 0 and adds one second, so between passes it stays within 0 to 59 if it
// started there.
CommonEvent DemoClockEvent() {
  CommonEvent clock;
  clock.number = DEMO_CLOCK_EVENT;
  clock.name = "Clock";
  clock.trigger = COMMON_START_PARALLEL;
  EventScript script;
  script.Loop();
  SetVariable(script, DemoNormal(DEMO_CLOCK_FRAMES_VARIABLE), 1, 0, VariableFlags(ADD, PLUS));
  // Testing for 60 or more, rather than exactly 60, lets the clock recover if the count is ever
  // above the limit. The count then goes to 0 and the excess is dropped, with one second added.
  BranchNumber(script, {{DemoNormal(DEMO_CLOCK_FRAMES_VARIABLE), DEMO_FRAMES_PER_SECOND, GREATER_EQUAL}});
  CaseOf(script, 1);
  SetVariable(script, DemoNormal(DEMO_CLOCK_FRAMES_VARIABLE), 0, 0, VariableFlags(SET, PLUS));
  SetVariable(script, DemoNormal(DEMO_CLOCK_SECONDS_VARIABLE), 1, 0, VariableFlags(ADD, PLUS));
  script.BranchEnd();
  // Stands outside the branch so that every pass gives up the frame. Without it the loop would
  // spin inside a single frame, and the count would no longer measure time.
  script.Wait(1);
  script.LoopEnd();
  // The end command stays in here, unlike in the opening, because this list is a whole event and
  // nothing is appended to it.
  clock.commands = script.Build();
  return clock;
}
