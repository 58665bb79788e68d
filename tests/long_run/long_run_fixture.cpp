/*
 * Judges one run from the counts taken at its marks, printing a table line and then checking them
 * against the bounds. Neighbouring marks are subtracted to get what each round did; the first
 * round is the measure for later work, and the mark after it for what is held. The line is printed
 * before the checks, so a failing row still shows its figures.
 */
#include "long_run_fixture.h"

#include <cinttypes>
#include <algorithm>
#include <cstdio>
#include <string>

namespace long_run {
namespace {

double PerRepetition(int64_t count) { return static_cast<double>(count) / static_cast<double>(kRepetitionsPerRound); }

// A later round's count against the first's.
void ExpectNoMoreWork(const std::string& what, int64_t first, int64_t later, int64_t slack, int64_t mark) {
  // The tenth is an integer division, so a first count under 10 leaves only the slack. With 1000
  // read calls at first and a slack of 64, a later round may make 1000 + 100 + 64 = 1164.
  EXPECT_LE(later, first + first / 10 + slack)
      << what << " of round " << mark + 1 << " against the first: " << later << " and " << first;
}

}  // namespace

void JudgeRow(const std::string& name, const std::vector<ProcessCounts>& marks) {
  // A run that ended early brings fewer marks; this fatal check returns before marks[1] and
  // later.back() are used on a list too short for them.
  ASSERT_EQ(marks.size(), static_cast<size_t>(kRounds + 1)) << name;
  const ProcessCounts& warm = marks[1];
  const ProcessCounts& last = marks.back();
  const ProcessCounts first = CountsBetween(marks[0], marks[1]);
  std::vector<ProcessCounts> later;
  for (size_t mark = 2; mark < marks.size(); ++mark) later.push_back(CountsBetween(marks[mark - 1], marks[mark]));

  const ProcessCounts& latest = later.back();
  std::printf("| %-50s | %9.1f | %+8" PRId64 " | %+7" PRId64 " | %4" PRId64 " -> %-4" PRId64 " | %3" PRId64
              " -> %-3" PRId64 " | %9.1f | %9.1f | %6.2f | %6.2f |\n",
              name.c_str(), static_cast<double>(warm.heldBytes) / 1024.0, last.heldBytes - warm.heldBytes,
              (last.residentBytes - warm.residentBytes) / 1024, warm.liveHandles, last.liveHandles,
              warm.openDescriptors, last.openDescriptors, PerRepetition(first.bytesRead + first.bytesWritten),
              PerRepetition(latest.bytesRead + latest.bytesWritten),
              PerRepetition(first.readCalls + first.writeCalls), PerRepetition(latest.readCalls + latest.writeCalls));
  std::fflush(stdout);

  std::string held = name + ": held after each round:";
  int64_t steadiest = INT64_MAX;
  for (size_t mark = 1; mark < marks.size(); ++mark) {
    held += " " + std::to_string(marks[mark].heldBytes);
    // later[0] is the growth from marks[1] to marks[2], hence the shift by two. Growths of 30000
    // and 0 bytes give a minimum of 0 and pass; 20000 and 20000 exceed the 19200 allowed, though
    // their sum is far below the 1 MiB checked next.
    if (mark >= 2) steadiest = std::min(steadiest, later[mark - 2].heldBytes);
  }
  EXPECT_LE(steadiest, kSteadyGrowthBound) << held << " (every later round kept more)";
  EXPECT_LE(last.heldBytes - warm.heldBytes, kHeldGrowthBound) << held;
  if (ResidentBytesFollowHeld()) {
    EXPECT_LE(last.residentBytes - warm.residentBytes, kResidentGrowthBound)
        << name << ": " << warm.residentBytes << " bytes resident after the first round, " << last.residentBytes
        << " after " << kRounds << " rounds";
  }
  for (const HeldCount& count : kHeldCounts) {
    EXPECT_LE(last.*count.field - warm.*count.field, count.bound)
        << name << ": " << warm.*count.field << " " << count.what << " after the first round, " << last.*count.field
        << " after " << kRounds << " rounds";
  }
  for (size_t i = 0; i < later.size(); ++i) {
    // The first later round has i = 0 and mark = 1, and is reported as round 2.
    const auto mark = static_cast<int64_t>(i) + 1;
    ExpectNoMoreWork(name + ": bytes read", first.bytesRead, later[i].bytesRead, kByteSlack, mark);
    ExpectNoMoreWork(name + ": bytes written", first.bytesWritten, later[i].bytesWritten, kByteSlack, mark);
    ExpectNoMoreWork(name + ": read calls", first.readCalls, later[i].readCalls, kCallSlack, mark);
    ExpectNoMoreWork(name + ": write calls", first.writeCalls, later[i].writeCalls, kCallSlack, mark);
  }
}

}  // namespace long_run
