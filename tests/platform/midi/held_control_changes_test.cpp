/*
 * Runs lists of MIDI control changes through HeldControlChanges and compares what comes out, and
 * when. Hold either merges a change into one already waiting or keeps it as a new entry; an
 * ordered change first sends out what waits, then waits itself. Release sends the rest and leaves
 * the object empty. Both deliver through the same callback, so the test empties its record between
 * the phases to tell them apart.
 */
#include "platform/midi/held_control_changes.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace platform {
namespace {

using Change = HeldControlChanges::Change;
using Triple = std::tuple<int, int, int>;  // channel, controller, value

// Changes in `held` are fed in one after another; together the two other lists give the full
// output, split by the call that sent it.
struct HeldCase {
  const char* name;
  std::vector<Triple> held;
  std::vector<Triple> sentWhileHolding;  // released by an ordered change
  std::vector<Triple> sentAtRelease;
};

class HeldControlChangesCases : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldControlChangesCases, SendTheLastValuesInTheOrderTheFileGaveThem) {
  HeldControlChanges held;
  std::vector<Triple> sent;
  const auto send = [&](Change change) { sent.emplace_back(change.channel, change.controller, change.value); };
  // Pitch bends travel as a controller number of their own, and their values reach 16383, hence
  // the 16-bit value.
  for (const auto& [channel, controller, value] : GetParam().held)
    held.Hold(Change{uint8_t(channel), uint8_t(controller), uint16_t(value)}, send);
  EXPECT_EQ(sent, GetParam().sentWhileHolding);
  sent.clear();
  held.Release(send);
  EXPECT_EQ(sent, GetParam().sentAtRelease);
  EXPECT_TRUE(held.empty());
  // Nothing of the released changes stays behind to be merged with.
  held.Hold(Change{0, 7, 1}, send);
  // Drops anything Hold may have sent, so the last check sees Release's output alone.
  sent.clear();
  held.Release(send);
  EXPECT_EQ(sent, (std::vector<Triple>{{0, 7, 1}}));
}

// A merged change keeps its first place but takes the newest value: channel 0's controller 7 goes
// from 1 to 4 and still leaves first. Controllers 100 and 101 are ordered, so holding 100 sends
// 101, and the first 6 sends 100; the second 6 only turns 2 into 12. Pedal values merge while both
// are high (100, 127) or both low (0, 20); a move from 127 to 0 sends the 127 first.
INSTANTIATE_TEST_SUITE_P(
    Storms, HeldControlChangesCases,
    ::testing::Values(
        HeldCase{"SameControllerKeepsTheLast", {{0, 7, 10}, {0, 7, 20}, {0, 7, 30}}, {}, {{0, 7, 30}}},
        HeldCase{"ControllersAndChannelsApartKeepTheirFirstPlace",
                 {{0, 7, 1}, {3, 7, 2}, {0, 10, 3}, {0, 7, 4}, {3, 7, 5}},
                 {},
                 {{0, 7, 4}, {3, 7, 5}, {0, 10, 3}}},
        HeldCase{"RepeatedDataEntryMerges", {{0, 101, 0}, {0, 100, 0}, {0, 6, 2}, {0, 6, 12}}, {{0, 101, 0}, {0, 100, 0}},
                 {{0, 6, 12}}},
        HeldCase{"AnOrderedChangeReleasesWhatCameBefore",
                 {{0, 7, 50}, {0, 121, 0}, {0, 7, 100}},
                 {{0, 7, 50}},
                 {{0, 121, 0}, {0, 7, 100}}},
        // A bend after a held reset of the controllers comes after it, even
        // where the channel's bend was held before the reset.
        HeldCase{"ABendAfterAHeldResetLandsAfterIt",
                 {{0, HeldControlChanges::kPitchBend, 100}, {0, 121, 0}, {0, HeldControlChanges::kPitchBend, 9000}},
                 {{0, HeldControlChanges::kPitchBend, 100}},
                 {{0, 121, 0}, {0, HeldControlChanges::kPitchBend, 9000}}},
        HeldCase{"StepsNeverMerge", {{2, 96, 0}, {2, 96, 0}}, {{2, 96, 0}}, {{2, 96, 0}}},
        HeldCase{"APedalReleasedAndPressedAgainKeepsEachChange",
                 {{0, 7, 50}, {0, 64, 127}, {0, 64, 0}, {0, 64, 127}},
                 {{0, 7, 50}, {0, 64, 127}, {0, 64, 0}},
                 {{0, 64, 127}}},
        HeldCase{"APedalOnOneSideMerges",
                 {{0, 66, 100}, {0, 66, 127}, {0, 67, 0}, {0, 67, 20}, {0, 69, 64}},
                 {{0, 66, 127}, {0, 67, 20}},
                 {{0, 69, 64}}},
        HeldCase{"ThePedalsOfTwoChannelsAreApart", {{0, 64, 127}, {1, 64, 127}}, {{0, 64, 127}}, {{1, 64, 127}}},
        HeldCase{"BendsKeepTheLastOfEachChannel",
                 {{0, HeldControlChanges::kPitchBend, 100}, {1, HeldControlChanges::kPitchBend, 200},
                  {0, 7, 90}, {0, HeldControlChanges::kPitchBend, 16383}},
                 {},
                 {{0, HeldControlChanges::kPitchBend, 16383}, {1, HeldControlChanges::kPitchBend, 200}, {0, 7, 90}}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace platform
