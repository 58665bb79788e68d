// Each command kind that loads, opens or measures something, repeated by a
// game for rounds of hundreds of repetitions: what the process holds and the
// work of a repetition stay as they were after the first round. Each row
// prints its line of the table (columns: what the process held after the
// first round in KiB; what it held more after the last, in bytes; its
// pages in memory more, in KiB; the kit's handles then and at the end; its
// open descriptors then and at the end; the bytes read and written, and the
// read and write calls, a repetition in the first and in the last round). Every kind runs in the loose game and in the game packed.
#include <gtest/gtest.h>

#include <vector>

#include "long_run_fixture.h"
#include "repeated_kinds.h"

namespace long_run {
namespace {

class RepeatedKindTest : public LongRunTest, public ::testing::WithParamInterface<RepeatedKind> {};

TEST_P(RepeatedKindTest, HoldsWhatTheFirstRoundHeldAndWorksNoMore) {
  JudgeRow(GetParam().name, RepeatKind(GetParam()));
}

std::string IdOf(const ::testing::TestParamInfo<RepeatedKind>& info) { return info.param.id; }

// `kinds`, then each of them in the packed game.
std::vector<RepeatedKind> LooseAndPacked(std::vector<RepeatedKind> kinds) {
  const size_t loose = kinds.size();
  for (size_t kind = 0; kind < loose; ++kind) kinds.push_back(WithGamePacked(kinds[kind]));
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(Sounds, RepeatedKindTest, ::testing::ValuesIn(LooseAndPacked(SoundKinds())), IdOf);
INSTANTIATE_TEST_SUITE_P(Others, RepeatedKindTest, ::testing::ValuesIn(LooseAndPacked(OtherKinds())), IdOf);

}  // namespace
}  // namespace long_run
