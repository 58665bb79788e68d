// Start conditions of common events against a fake variable store.
#include <gtest/gtest.h>

#include <string>

#include "data/common_event_start.h"
#include "data/common_events_file.h"
#include "fake_data_host.h"

namespace {

using data_testing::ScopedFakeDataHost;

// These tests decide whether a parallel common event should have an interpreter at a given moment.
// A test sets an event's trigger, condition variable and compare value in the global
// g_commonEvents, puts the variable's value into the fake host, and calls the start function with
// an entry that owns the interpreter. The result shows in whether the entry's pointer is set, and
// in the host's counts of reads and creations. The global list is sized to 13 before each test,
// giving events 0 to 12, and reset afterwards.
class CommonEventStartTest : public ::testing::Test {
 protected:
  void SetUp() override { ResizeCommonEventVector(13); }
  void TearDown() override { InitCommonEventVector(); }
  ScopedFakeDataHost host;
};

struct StartCase {
  const char* name;
  // The low four bits choose the kind of start and the high four the comparison: 0x42 is kind 2
  // with operator 4, less than. Kind 3 runs whatever the operator and the values are.
  uint8_t trigger;
  int32_t value, compare;
  bool runs;
};

class CommonEventStartTable : public CommonEventStartTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(CommonEventStartTable, InterpreterExistsExactlyWhileItShouldRun) {
  const StartCase& c = GetParam();
  CommonEvent& event = g_commonEvents[4];
  event.trigger = c.trigger;
  event.conditionVariable = 2'000'010;
  event.compareValue = c.compare;
  host->variables[2'000'010] = c.value;
  ParallelCommonEntry entry{4, nullptr};
  StartCommonEventIfTriggered(entry);
  EXPECT_EQ(entry.interpreter != nullptr, c.runs);
}

// The value stands on the left of the comparison: 6 > 5 holds for 0x02. Operator 6 tests bits: 13
// is 1101 in binary, which contains 5 (0101) but not 2 (0010).
INSTANTIATE_TEST_SUITE_P(
    Triggers, CommonEventStartTable,
    ::testing::Values(StartCase{"CalledNeverRuns", 0x00, 5, 0, false},
                      StartCase{"AutoStartIsNotParallel", 0x21, 5, 5, false},
                      StartCase{"ParallelAlwaysIgnoresTheCondition", 0x13, 0, 99, true},
                      StartCase{"GreaterHolds", 0x02, 6, 5, true}, StartCase{"GreaterFails", 0x02, 5, 5, false},
                      StartCase{"AtLeast", 0x12, 5, 5, true}, StartCase{"Equal", 0x22, 5, 5, true},
                      StartCase{"AtMost", 0x32, 6, 5, false}, StartCase{"Less", 0x42, 4, 5, true},
                      StartCase{"NotEqual", 0x52, 5, 5, false}, StartCase{"AllBitsSet", 0x62, 13, 5, true},
                      StartCase{"NotAllBitsSet", 0x62, 13, 2, false}, StartCase{"OperatorSevenNever", 0x72, 5, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonEventStartTest, OwnSelfVariableIsThatOfTheEvent) {
  struct Case {
    int32_t condition, read;
  };
  // Every address of the range names a slot of event 12's own; the last
  // one too, and the first past the range is read as it is.
  const Case cases[] = {{1'600'003, 15'001'203}, {1'600'000, 15'001'200}, {1'699'999, 15'001'299},
                        {1'700'000, 1'700'000}};
  // The last two digits choose the slot, and the event's own block begins at 15,000,000 + 12 *
  // 100. So 1,600,003 is read at 15,001,203, and 1,699,999 at slot 99, which is 15,001,299.
  for (const Case& c : cases) {
    // Without clearing, the 8 stored for an earlier case could satisfy this one, and its reads
    // would be counted here.
    host->variables.clear();
    host->reads.clear();
    g_commonEvents[12].conditionVariable = c.condition;
    g_commonEvents[12].trigger = 0x22;
    g_commonEvents[12].compareValue = 8;
    host->variables[c.read] = 8;
    EXPECT_TRUE(CommonEventConditionHolds(12)) << c.condition;
    EXPECT_EQ(host->reads[c.read], 1) << c.condition;
  }
}

TEST_F(CommonEventStartTest, RunningInterpreterIsKeptAndDroppedWhenTheConditionEnds) {
  CommonEvent& event = g_commonEvents[2];
  event.trigger = 0x22;  // parallel while the variable equals the compare value
  event.compareValue = 1;
  host->variables[2'000'000] = 1;
  ParallelCommonEntry entry{2, nullptr};
  StartCommonEventIfTriggered(entry);
  ParallelRun* first = entry.interpreter.get();
  StartCommonEventIfTriggered(entry);
  EXPECT_EQ(entry.interpreter.get(), first) << "an interpreter that is there is left as it is";
  // The pointer alone would not prove this, since a new interpreter could be given the address of
  // a freed one. The count rules that out.
  EXPECT_EQ(host->created, 1);
  host->variables[2'000'000] = 0;
  StartCommonEventIfTriggered(entry);
  EXPECT_EQ(entry.interpreter, nullptr);
}

TEST_F(CommonEventStartTest, NumberOutsideTheListNeverRuns) {
  // 99 is past the 13 events and -1 lies before them. Both must be answered without indexing the
  // list.
  ParallelCommonEntry entry{99, nullptr};
  StartCommonEventIfTriggered(entry);
  EXPECT_EQ(entry.interpreter, nullptr);
  EXPECT_FALSE(CommonEventConditionHolds(-1));
}

}  // namespace
