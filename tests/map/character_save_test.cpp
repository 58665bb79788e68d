// A character's save section: the round trip of our writer, older versions
// written byte by byte, cut and damaged sections.
#include <string>
#include <vector>

#include "map_fixture.h"
#include "save_bytes.h"

namespace map_testing {
namespace {

class CharacterSaveTest : public MapTest {};

// The fields each version brings, read back from a section written byte by
// byte; fields of later versions keep the values they had.
TEST_F(CharacterSaveTest, OlderVersionsKeepTheFieldsTheyDoNotHold) {
  // The versions lie on both sides of each threshold tested below; 111 and 115, for one, enclose
  // the 112 that brings stepAnime.
  for (const int16_t version : {111, 115, 120, 133, 138, 139, 140, 142}) {
    StartReading(CharacterBytes().Build(version).bytes, version);
    Vizu_Event event;
    event.walkAnime = 1;
    // The section holds 1 for stepAnime, so starting from 0 tells a value that was read from one
    // left alone.
    event.stepAnime = 0;
    ASSERT_TRUE(event.ReadSave()) << version;
    EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size()) << version << ": the whole section is read";
    EXPECT_EQ(event.id, 7);
    EXPECT_EQ(event.x, 9);
    EXPECT_EQ(event.graphicName, "hero.png");
    EXPECT_EQ(event.opacity, 200);
    EXPECT_EQ(event.direction, 4);
    EXPECT_EQ(event.passThrough, 1);
    EXPECT_EQ(event.moveRoute.settings, (std::array<uint8_t, 6>{1, 4, 5, 2, 0, 1}));
    EXPECT_EQ(event.speed, 5);
    EXPECT_EQ(event.directionFix, 1);
    EXPECT_EQ(event.reservedInts, (std::vector<int32_t>{17, -4}));
    EXPECT_EQ(event.stepAnime, version >= 112 ? 1 : 0) << version;
    EXPECT_EQ(event.cyclePeriod, version >= 115 ? 30 : 0) << version;
    EXPECT_EQ(event.stepSize, version >= 120 ? 2 : 1) << version;
    EXPECT_EQ(event.fadeTarget, version >= 133 ? -50 : 0) << version;
    EXPECT_EQ(event.overlayNames.size(), version >= 138 ? 2u : 0u) << version;
    EXPECT_EQ(event.drawValueA, version >= 138 ? 4 : 0) << version;
    EXPECT_EQ(event.shiftY, version >= 138 ? -2 : 0) << version;
    // x counts half tiles of 64 quarter pixels: 9 * 64 = 576, and the shift of 5 pixels adds 5 *
    // 4, giving 596. Before version 138 no shift is read and 576 stays.
    EXPECT_EQ(event.realX, 9 * 64 + (version >= 138 ? 20 : 0)) << version << ": shiftX 5 adds 20 quarter pixels";
    EXPECT_EQ(event.realY, 11 * 64 + (version >= 138 ? -8 : 0)) << version;
    EXPECT_EQ(event.standAnime, version >= 139 ? 1 : 0) << version;
    EXPECT_EQ(event.pageDirection, version >= 140 ? 6 : 2) << version;
  }
}

TEST_F(CharacterSaveTest, OurWriterRoundTripsByteForByte) {
  StartReading(CharacterBytes().Build(SAVE_VERSION_WRITTEN).bytes, SAVE_VERSION_WRITTEN);
  Vizu_Event event;
  ASSERT_TRUE(event.ReadSave());
  // Route commands with a negative argument and a text give the writer parts of varying length to
  // get right.
  event.moveRoute.commands.resize(2);
  event.moveRoute.commands[1].code = 9;
  event.moveRoute.commands[1].arguments = {3, -1};
  event.moveRoute.commands[1].text = "walk";
  event.cycleMode = 1;
  // The first pass only measures: it moves the position without giving the bytes that are
  // compared. Both passes run through the one global cursor, so its position is noted before the
  // second begins.
  g_saveCursor.StartWriting(true);
  event.WriteSave();
  const int32_t measured = g_saveCursor.position;
  g_saveCursor.StartWriting(false);
  event.WriteSave();
  // A copy, because the cursor is used again for reading and for the second writing.
  const std::vector<uint8_t> first = g_saveCursor.buffer;
  EXPECT_EQ(static_cast<int32_t>(first.size()), measured) << "both passes agree";
  StartReading(first, SAVE_VERSION_WRITTEN);
  Vizu_Event again;
  ASSERT_TRUE(again.ReadSave());
  g_saveCursor.StartWriting(false);
  again.WriteSave();
  // Comparing bytes instead of fields also catches a written field that no expectation here names.
  EXPECT_EQ(g_saveCursor.buffer, first);
}

TEST_F(CharacterSaveTest, ACutSectionFailsWithTheOverflowFlagAtEveryByte) {
  std::vector<size_t> items;
  const std::vector<uint8_t> whole = CharacterBytes().Build(SAVE_VERSION_WRITTEN, &items).bytes;
  // Build notes the offset after each item. A change of layout stops the test here, and the fixed
  // indices into items in the next test then need another look.
  ASSERT_EQ(items.size(), 42u) << "one cut after each item";
  // Runs from an empty section to one byte short; the full length is left out because it reads
  // well. Cuts inside an item count as much as those between two.
  for (size_t length = 0; length < whole.size(); ++length) {
    StartReading(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)),
                 SAVE_VERSION_WRITTEN);
    Vizu_Event event;
    EXPECT_FALSE(event.ReadSave()) << "cut at " << length;
    EXPECT_TRUE(g_saveCursor.overflow) << "cut at " << length;
    // A failed read must not move the position past the bytes there are.
    EXPECT_LE(g_saveCursor.position, static_cast<int32_t>(length));
  }
}

TEST_F(CharacterSaveTest, DamagedCountsAndLengthsAreRefused) {
  CharacterBytes plain;
  // The offset of the reserved count: everything before item 25.
  std::vector<size_t> items;
  plain.Build(SAVE_VERSION_WRITTEN, &items);
  const size_t reservedCount = items[23];
  // items[34] is the end of item 35, which is where the two-byte overlay count starts; the length
  // of the first name follows at + 2.
  const size_t overlayCount = items[34];
  // Patches are little-endian: FF FF FF 7F is 2^31 - 1, and FF 7F is a length of 32767, far past
  // the end. A length of 0 is refused although empty names are allowed, so an empty name is stored
  // with a length above 0.
  for (const auto& [name, at, patch] : std::vector<std::tuple<const char*, size_t, std::vector<uint8_t>>>{
           {"reserved count of 2^31 - 1", reservedCount, {0xFF, 0xFF, 0xFF, 0x7F}},
           {"negative reserved count", reservedCount, {0xFF, 0xFF, 0xFF, 0xFF}},
           {"six overlays", overlayCount, {6, 0}},
           {"negative overlay count", overlayCount, {0xFF, 0xFF}},
           {"an overlay name of length 0", overlayCount + 2, {0, 0}},
           {"an overlay name past the end", overlayCount + 2, {0xFF, 0x7F}}}) {
    // Built afresh for each case, so that one patch does not carry over into the next.
    std::vector<uint8_t> bytes = plain.Build(SAVE_VERSION_WRITTEN).bytes;
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    StartReading(bytes, SAVE_VERSION_WRITTEN);
    Vizu_Event event;
    EXPECT_FALSE(event.ReadSave()) << name;
    EXPECT_TRUE(g_saveCursor.overflow) << name;
  }
}

TEST_F(CharacterSaveTest, PositionsFarOffTheMapKeepTheFinePositionInRange) {
  CharacterBytes far;
  far.x = INT32_MAX;
  // Times 64 this wraps in 32 bits to 24,960, which would pass for a place on the map; the fine
  // position has to stop at INT32_MIN instead. For x, the largest shift is added on top of a value
  // already at the upper end.
  far.y = -1'610'612'346;
  far.shiftX = INT16_MAX;
  StartReading(far.Build(SAVE_VERSION_WRITTEN).bytes, SAVE_VERSION_WRITTEN);
  Vizu_Event event;
  ASSERT_TRUE(event.ReadSave());
  EXPECT_EQ(event.realX, INT32_MAX);
  EXPECT_EQ(event.realY, INT32_MIN);
}

TEST_F(CharacterSaveTest, NamesAndOverlaysAsStored) {
  CharacterBytes section;
  section.name = "\x83\x54X.png";  // a two-byte character whose second byte is 'T'
  section.overlays = {"hat.png", "", ""};
  StartReading(section.Build(SAVE_VERSION_WRITTEN).bytes, SAVE_VERSION_WRITTEN, 0);
  Vizu_Event event;
  ASSERT_TRUE(event.ReadSave());
  EXPECT_EQ(event.graphicName, "\xE3\x82\xB5X.png") << "converted from the code page";
  EXPECT_EQ(event.graphicKind, GRAPHIC_KIND_NORMAL) << "the kind comes from the converted name";
  // Three names are stored and one is kept.
  EXPECT_EQ(event.overlayNames, std::vector<std::string>{"hat.png"}) << "trailing empty names are trimmed";

  CharacterBytes erased;
  erased.erased = 1;
  erased.name = "new.png";
  StartReading(erased.Build(SAVE_VERSION_WRITTEN).bytes, SAVE_VERSION_WRITTEN);
  Vizu_Event kept;
  // Given a name beforehand, so that it can be seen to survive. The section still holds "new.png",
  // and the read succeeds without taking it over.
  kept.SetGraphicName("old.png");
  ASSERT_TRUE(kept.ReadSave());
  EXPECT_EQ(kept.graphicName, "old.png") << "an erased event keeps its name";
}

}  // namespace
}  // namespace map_testing
