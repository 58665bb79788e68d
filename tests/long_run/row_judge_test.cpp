// The judge of a long-run row, on counts made up for it: a row fails when
// each repetition keeps a descriptor, a handle or 64 bytes more than the
// bound allows, or works more in a later round; a descriptor opened or a
// buffer grown once, in one round alone, passes.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "long_run_fixture.h"

namespace long_run {
namespace {

// The counts of a steady run: the first round loads everything, every round
// reads as much as the first and keeps nothing.
std::vector<ProcessCounts> SteadyMarks() {
  std::vector<ProcessCounts> marks(kRounds + 1);
  for (int64_t round = 0; round <= kRounds; ++round) {
    ProcessCounts& mark = marks[static_cast<size_t>(round)];
    mark.heldBytes = round == 0 ? 1 << 20 : 8 << 20;
    mark.liveHandles = round == 0 ? 10 : 280;
    mark.openDescriptors = round == 0 ? 9 : 11;
    mark.bytesRead = round * 1000 * kRepetitionsPerRound;
    mark.readCalls = round * kRepetitionsPerRound;
  }
  return marks;
}

// Marks after the first gain `each` a repetition of what `field` counts.
std::vector<ProcessCounts> Keeping(int64_t ProcessCounts::*field, int64_t each, int64_t onceInLastRound = 0) {
  std::vector<ProcessCounts> marks = SteadyMarks();
  for (int64_t round = 2; round <= kRounds; ++round)
    marks[static_cast<size_t>(round)].*field += (round - 1) * kRepetitionsPerRound * each;
  marks.back().*field += onceInLastRound;
  return marks;
}

struct JudgeCase {
  const char* name;
  std::function<std::vector<ProcessCounts>()> marks;
  const char* failure;  // what the failure says; nullptr when the row passes
};

void PrintTo(const JudgeCase& c, std::ostream* out) { *out << c.name; }

class RowJudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(RowJudgeTest, FailsWhatEachRepetitionKeeps) {
  const JudgeCase& c = GetParam();
  const std::vector<ProcessCounts> marks = c.marks();
  if (c.failure == nullptr) {
    JudgeRow(c.name, marks);
  } else {
    EXPECT_NONFATAL_FAILURE(JudgeRow(c.name, marks), c.failure);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowJudgeTest,
    ::testing::Values(
        JudgeCase{"Steady", SteadyMarks, nullptr},
        JudgeCase{"ADescriptorEachRepetition", [] { return Keeping(&ProcessCounts::openDescriptors, 1); },
                  "files open after the first round"},
        JudgeCase{"DescriptorsOpenedOnce", [] { return Keeping(&ProcessCounts::openDescriptors, 0, 8); }, nullptr},
        JudgeCase{"AHandleEachRepetition", [] { return Keeping(&ProcessCounts::liveHandles, 1); },
                  "handles after the first round"},
        JudgeCase{"SixtyFiveBytesEachRepetition", [] { return Keeping(&ProcessCounts::heldBytes, 65); },
                  "every later round kept more"},
        JudgeCase{"ABufferGrownOnceLate", [] { return Keeping(&ProcessCounts::heldBytes, 0, 512 << 10); }, nullptr},
        JudgeCase{"AMixerVoiceEachRepetition", [] { return Keeping(&ProcessCounts::mixerVoices, 1); },
                  "mixer voices after the first round"},
        JudgeCase{"AStreamEachRepetition", [] { return Keeping(&ProcessCounts::mixerStreams, 1); },
                  "mixer streams after the first round"},
        JudgeCase{"ACommandQueuedEachRepetition", [] { return Keeping(&ProcessCounts::mixerCommands, 1); },
                  "mixer commands queued after the first round"},
        JudgeCase{"AVoiceReadAheadEachRepetition", [] { return Keeping(&ProcessCounts::readAheadVoices, 1); },
                  "voices read ahead after the first round"},
        JudgeCase{"AKeptDecodeEachRepetition", [] { return Keeping(&ProcessCounts::keptDecodes, 1); },
                  "kept decodes after the first round"},
        JudgeCase{"ASoundCachedByNameEachRepetition", [] { return Keeping(&ProcessCounts::namedSounds, 1); },
                  "sounds cached by name after the first round"},
        JudgeCase{"AMusicPlayingAcrossTheLastMark", [] { return Keeping(&ProcessCounts::readAheadVoices, 0, 2); },
                  nullptr},
        JudgeCase{"TwiceTheReadsInTheLastRound",
                  [] { return Keeping(&ProcessCounts::readCalls, 0, kRepetitionsPerRound); },
                  "read calls of round 3"}),
    [](const ::testing::TestParamInfo<JudgeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace long_run
