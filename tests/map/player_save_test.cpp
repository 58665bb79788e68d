// The player's save section: our writer's round trip, sections of versions
// 137 and 138 written byte by byte, follower counts other than five, cuts at
// every item and counts that ask for more than the file holds.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "map_fixture.h"
#include "save_bytes.h"

namespace map_testing {
namespace {

// A player section of `version`: the character sections as CharacterBytes
// writes them, `followers` follower sections, then the tail; `cutAt`
// collects the offset after each item.
SaveBytes PlayerSection(int16_t version, int32_t followers = PARTY_FOLLOWERS, std::vector<size_t>* cutAt = nullptr) {
  SaveBytes b;
  const auto mark = [&] {
    if (cutAt) cutAt->push_back(b.bytes.size());
  };
  CharacterBytes character;
  character.id = -2;
  b.Append(character.Build(version)), mark();
  b.I32(followers), mark();
  for (int32_t i = 0; i < followers; ++i) {
    character.id = -3 - i;
    character.x = 20 + i;
    b.Append(character.Build(version)), mark();
  }
  b.U8(1), mark(), b.U8(0), mark();  // lockstep, step flag
  b.I32(3).I32(6).I32(6).I32(2), mark();
  if (version >= 138) b.I32(2).I32(5).I32(-1).I32(0).I32(3), mark();
  return b;
}

class PlayerSaveTest : public MapTest {};

TEST_F(PlayerSaveTest, OurWriterRoundTripsByteForByte) {
  StartReading(PlayerSection(SAVE_VERSION_WRITTEN).bytes, SAVE_VERSION_WRITTEN);
  Vizu_Player player;
  ASSERT_TRUE(player.ReadSave());
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
  EXPECT_EQ(player.followers[3].x, 23);
  EXPECT_EQ(player.lockstep, 1);
  EXPECT_EQ(player.stepHistory, (std::vector<int32_t>{6, 6, 2}));
  EXPECT_EQ(player.slideHistoryA, (std::vector<int32_t>{5, 0}));
  EXPECT_EQ(player.slideHistoryB, (std::vector<int32_t>{-1, 3}));

  g_saveCursor.StartWriting(true);
  player.WriteSave();
  const int32_t measured = g_saveCursor.position;
  g_saveCursor.StartWriting(false);
  player.WriteSave();
  const std::vector<uint8_t> first = g_saveCursor.buffer;
  EXPECT_EQ(static_cast<int32_t>(first.size()), measured) << "both passes agree";
  const std::vector<uint8_t> built = PlayerSection(SAVE_VERSION_WRITTEN).bytes;
  ASSERT_EQ(first.size(), built.size());
  const size_t tail = 2 + 16 + 20;  // the flags and both histories
  EXPECT_TRUE(std::equal(first.end() - tail, first.end(), built.end() - tail));

  StartReading(first, SAVE_VERSION_WRITTEN);
  Vizu_Player again;
  ASSERT_TRUE(again.ReadSave());
  g_saveCursor.StartWriting(false);
  again.WriteSave();
  EXPECT_EQ(g_saveCursor.buffer, first);
}

// The slide history came with version 138: a section of 137 ends at the
// step history and leaves the slide history as it was; one of 138 holds it.
TEST_F(PlayerSaveTest, TheSlideHistoryIsReadFromVersion138On) {
  const struct {
    int16_t version;
    std::vector<int32_t> slideA, slideB;
  } cases[] = {{137, {9}, {8}}, {138, {5, 0}, {-1, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    StartReading(PlayerSection(c.version).bytes, c.version);
    Vizu_Player player;
    player.slideHistoryA = {9};
    player.slideHistoryB = {8};
    ASSERT_TRUE(player.ReadSave());
    EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
    EXPECT_EQ(player.stepHistory, (std::vector<int32_t>{6, 6, 2}));
    EXPECT_EQ(player.slideHistoryA, c.slideA);
    EXPECT_EQ(player.slideHistoryB, c.slideB);
  }
}

TEST_F(PlayerSaveTest, FollowerCountsOtherThanFiveAreDamaged) {
  for (int32_t count : {4, 6, 0, -1}) {
    StartReading(PlayerSection(SAVE_VERSION_WRITTEN, count).bytes, SAVE_VERSION_WRITTEN);
    Vizu_Player player;
    EXPECT_FALSE(player.ReadSave()) << count;
    EXPECT_TRUE(g_saveCursor.overflow) << count;
  }
}

TEST_F(PlayerSaveTest, ACutSectionFailsWithTheOverflowFlagAtEveryByte) {
  std::vector<size_t> items;
  const std::vector<uint8_t> whole = PlayerSection(SAVE_VERSION_WRITTEN, PARTY_FOLLOWERS, &items).bytes;
  ASSERT_EQ(items.size(), 11u);
  for (size_t length = 0; length < whole.size(); ++length) {
    StartReading(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)),
                 SAVE_VERSION_WRITTEN);
    Vizu_Player player;
    EXPECT_FALSE(player.ReadSave()) << "cut at " << length;
    EXPECT_TRUE(g_saveCursor.overflow) << "cut at " << length;
  }
}

TEST_F(PlayerSaveTest, HugeCountsFailWithoutAllocating) {
  SaveBytes steps = PlayerSection(SAVE_VERSION_WRITTEN);
  // The step count sits 4 + 3 x 4 + 4 + 4 x 4 bytes before the end.
  const size_t stepCount = steps.bytes.size() - (4 + 12 + 4 + 16);
  SaveBytes pairs = steps;
  const size_t pairCount = steps.bytes.size() - (4 + 16);
  for (auto [bytes, offset] : {std::pair{&steps, stepCount}, std::pair{&pairs, pairCount}}) {
    for (int i = 0; i < 4; ++i) bytes->bytes[offset + static_cast<size_t>(i)] = i == 3 ? 0x7F : 0xFF;
    StartReading(bytes->bytes, SAVE_VERSION_WRITTEN);
    Vizu_Player player;
    EXPECT_FALSE(player.ReadSave());
    EXPECT_TRUE(g_saveCursor.overflow);
    EXPECT_TRUE(player.slideHistoryA.empty());
    EXPECT_LE(player.stepHistory.capacity(), 3u);
  }
}

}  // namespace
}  // namespace map_testing
