// Sounds whose load learns something costly of their file, played every
// frame, loose and packed: an effect the kit refuses (by number, and by
// name from a position, which loads afresh), and an MP3 whose info frame
// counts its frames, which its open scans through (played by name from a
// position). Each row is judged as every long run is, and by the work each
// repetition does against the first: the first play decodes or scans the
// file, and no later one does, so the run does the first play's work alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_sound.h"
#include "long_run_fixture.h"
#include "long_run_game.h"
#include "platform/sound/decoder.h"

namespace long_run {
namespace {

constexpr int32_t EFFECT_POSITION_MS = 20, MUSIC_POSITION_MS = 1000;

// What the first play of a row's file does, and no later one may.
enum class Work { Decodes, Scans };

struct LearnedKind {
  RepeatedKind kind;
  Work work;
};

void PrintTo(const LearnedKind& row, std::ostream* out) { *out << row.kind.name; }

int64_t WorkDone(Work work) {
  return work == Work::Decodes ? platform::DecodersOpened() : platform::WholeFileScans();
}

std::vector<LearnedKind> LearnedKinds() {
  std::vector<LearnedKind> rows = {
      {{"RefusedEffectByNumber", "a refused effect by number",
        {Script([](EventScript& s) { PlaySound(s, SCRIPT_SE, REFUSED_SE_ENTRY); })}},
       Work::Decodes},
      {{"RefusedEffectByNameFromAPosition", "a refused effect by name from a position",
        {Script([](EventScript& s) { PlaySoundFile(s, SCRIPT_SE, REFUSED_SE_FILE, 0, 100, 100, EFFECT_POSITION_MS); })}},
       Work::Decodes},
      {{"ScannedMusicByNameFromAPosition", "an MP3 scanned at its open, by name from a position",
        {Script([](EventScript& s) { PlaySoundFile(s, SCRIPT_BGM, MP3_BGM_FILE, 0, 100, 100, MUSIC_POSITION_MS); })}},
       Work::Scans},
  };
  const size_t loose = rows.size();
  for (size_t row = 0; row < loose; ++row) rows.push_back({WithGamePacked(rows[row].kind), rows[row].work});
  return rows;
}

class LearnedOnceKindTest : public LongRunTest, public ::testing::WithParamInterface<LearnedKind> {};

TEST_P(LearnedOnceKindTest, HoldsWhatTheFirstRoundHeldAndLearnsItsFileOnce) {
  const LearnedKind& row = GetParam();
  const int64_t before = WorkDone(row.work);
  JudgeRow(row.kind.name, RepeatKind(row.kind));
  // The game plays nothing else that decodes or scans.
  EXPECT_EQ(WorkDone(row.work) - before, 1) << row.kind.name << ": its file decoded or scanned again by a later play";
}

INSTANTIATE_TEST_SUITE_P(Sounds, LearnedOnceKindTest, ::testing::ValuesIn(LearnedKinds()),
                         [](const auto& info) { return info.param.kind.id; });

}  // namespace
}  // namespace long_run
