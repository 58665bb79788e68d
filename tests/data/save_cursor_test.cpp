// The save cursor: a measuring pass that only counts, a real pass that
// writes, and reads that stop at the end of the buffer with the overflow flag.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/save_cursor.h"
#include "runtime/char_code_types.h"

namespace {

// The save code keeps global state: one test below sets g_saveUtf8. ResetSaveState runs after each
// test, passed or failed, so that no later test reads texts in the wrong encoding.
class SaveCursorTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetSaveState(); }
};

// One value of each kind, so that widths 1, 2 and 4 and both text lengths are covered. The passes
// compare only if both run this same sequence, and a reader must ask in this order, with the same
// short-length flag for the last text.
void WriteSample(SaveCursor& cursor) {
  cursor.WriteByte(0x19);
  cursor.WriteInt16(-2);
  cursor.WriteInt32(0x01020304);
  cursor.WriteText("ab");
  cursor.WriteText("", true);
}

TEST_F(SaveCursorTest, MeasurePassAdvancesWithoutStoring) {
  SaveCursor cursor;
  cursor.StartWriting(true);
  WriteSample(cursor);
  // "ab" takes a 4-byte length and 3 bytes, its terminator included; the empty text takes a 2-byte
  // length and its terminator alone. The sum is 17.
  EXPECT_EQ(cursor.position, 1 + 2 + 4 + (4 + 3) + (2 + 1));
  EXPECT_TRUE(cursor.buffer.empty());
  const int32_t measured = cursor.position;

  // Starting again puts the position back to 0; otherwise Size() would count the measured bytes
  // twice.
  cursor.StartWriting(false);
  WriteSample(cursor);
  EXPECT_EQ(cursor.Size(), measured);
  // Numbers lie low byte first: -2 is FE FF. The stored lengths count the terminator, so "ab" has
  // 3 and the empty text 1.
  EXPECT_EQ(cursor.buffer, (std::vector<uint8_t>{0x19, 0xFE, 0xFF, 4, 3, 2, 1, 3, 0, 0, 0, 'a', 'b', 0, 1, 0, 0}));
}

TEST_F(SaveCursorTest, ReadsBackWhatWasWritten) {
  SaveCursor cursor;
  cursor.StartWriting(false);
  WriteSample(cursor);
  cursor.StartReading(cursor.buffer);
  uint8_t b = 0;
  int16_t s = 0;
  int32_t i = 0;
  // t2 starts filled, so an empty text has to replace it and not merely leave it alone.
  std::string t1, t2 = "x";
  ASSERT_TRUE(cursor.ReadByte(b) && cursor.ReadInt16(s) && cursor.ReadInt32(i) && cursor.ReadText(t1) &&
              cursor.ReadText(t2, true));
  EXPECT_EQ(b, 0x19);
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(t1, "ab");
  EXPECT_EQ(t2, "");
  // The width is that of the last text's content, not the 2 of its length field.
  EXPECT_EQ(cursor.lastWidth, 1);
  EXPECT_FALSE(cursor.overflow);
}

TEST_F(SaveCursorTest, ReadPastTheEndSetsOverflowAndLeavesTheValue) {
  SaveCursor cursor;
  // Three bytes cannot fill a four-byte number. The read takes none of them: the position stays at
  // 0 and the value at 77.
  cursor.StartReading({1, 2, 3});
  int32_t value = 77;
  EXPECT_FALSE(cursor.ReadInt32(value));
  EXPECT_TRUE(cursor.overflow);
  EXPECT_EQ(value, 77);
  EXPECT_EQ(cursor.position, 0);
  std::string text;
  cursor.StartReading({9, 0, 0, 0, 'a'});
  EXPECT_FALSE(cursor.ReadText(text)) << "a length beyond the end";
  EXPECT_TRUE(cursor.overflow);
  // A length counts the terminator, so 1 is the least a written text can have and 0 is refused.
  cursor.StartReading({0, 0, 0, 0});
  EXPECT_FALSE(cursor.ReadText(text)) << "a length of 0";
}

// A run of numbers written at once is the same bytes as the numbers one by
// one, in both passes, also into a buffer sized beforehand (as the save
// writer sizes it from the measuring pass).
TEST_F(SaveCursorTest, ARunOfNumbersIsTheSameAsEachNumberWritten) {
  const std::vector<int32_t> values = {0x01020304, -1, 0, INT32_MIN};
  SaveCursor one, run;
  for (const bool measure : {true, false}) {
    one.StartWriting(measure);
    run.StartWriting(measure);
    // The run uses 1 + 4 * 4 = 17 of these 40 bytes; the filler shows whether a write goes beyond
    // them.
    if (!measure) run.buffer.assign(40, 0xAA);
    one.WriteByte(7);
    run.WriteByte(7);
    for (const int32_t value : values) one.WriteInt32(value);
    run.WriteInt32s(values);
    // An empty run adds no bytes, yet the last width is still 4 after it.
    run.WriteInt32s({});
    EXPECT_EQ(run.position, one.position);
    EXPECT_EQ(run.lastWidth, 4);
  }
  EXPECT_EQ(std::vector<uint8_t>(run.buffer.begin(), run.buffer.begin() + run.position), one.buffer);
  EXPECT_EQ(run.buffer[static_cast<size_t>(run.position)], 0xAA) << "bytes past the run stay as they were";
}

TEST_F(SaveCursorTest, ARunOfNumbersReadsBackOrNotAtAll) {
  SaveCursor cursor;
  cursor.StartWriting(false);
  cursor.WriteInt32s(std::vector<int32_t>{5, -6, 7});
  cursor.StartReading(cursor.buffer);
  // The vector's size is the number of values asked for: two of the three, which is 8 bytes.
  std::vector<int32_t> read(2, 0);
  ASSERT_TRUE(cursor.ReadInt32s(read));
  EXPECT_EQ(read, (std::vector<int32_t>{5, -6}));
  EXPECT_EQ(cursor.position, 8);

  std::vector<int32_t> tooMany(2, 99);
  // The one number that is left is not handed out either: a run is read whole or the vector and
  // position stay put.
  EXPECT_FALSE(cursor.ReadInt32s(tooMany)) << "one number left, two asked";
  EXPECT_TRUE(cursor.overflow);
  EXPECT_EQ(tooMany, (std::vector<int32_t>(2, 99)));
  EXPECT_EQ(cursor.position, 8);
}

// Replacing a vector's contents from the bytes: whatever it held before
// (longer, shorter, none), it ends as exactly the values read.
TEST_F(SaveCursorTest, ARunReadIntoAVectorReplacesWhateverItHeld) {
  const std::vector<int32_t> all = {5, -6, 7, INT32_MIN};
  SaveCursor written;
  written.StartWriting(false);
  written.WriteInt32s(all);
  const std::vector<std::vector<int32_t>> before = {{}, {1, 2}, {1, 2, 3, 4, 5, 6, 7, 8}};
  for (const auto& held : before) {
    // None, some, and all four numbers up to the buffer's last byte.
    for (size_t count : {size_t{0}, size_t{3}, size_t{4}}) {
      SaveCursor cursor;
      cursor.StartReading(written.buffer);
      std::vector<int32_t> into = held;
      ASSERT_TRUE(cursor.ReadInt32sReplacing(into, count));
      EXPECT_EQ(into, std::vector<int32_t>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)))
          << "held " << held.size() << ", read " << count;
      EXPECT_EQ(cursor.position, static_cast<int32_t>(4 * count));
    }
  }
  SaveCursor cursor;
  cursor.StartReading(written.buffer);
  std::vector<int32_t> kept = {9, 9};
  // Five numbers need 20 bytes and 16 are there. The check comes before the vector is touched, so
  // its old values survive.
  EXPECT_FALSE(cursor.ReadInt32sReplacing(kept, 5)) << "four numbers, five asked";
  EXPECT_TRUE(cursor.overflow);
  EXPECT_EQ(kept, (std::vector<int32_t>{9, 9}));
  EXPECT_EQ(cursor.position, 0);
}

TEST_F(SaveCursorTest, TextsOfACodePageSaveAreConverted) {
  SaveCursor cursor;
  // The bytes 82 A0 are あ in code page 932; the length 3 counts them and the terminator.
  cursor.StartReading({3, 0, 0, 0, 0x82, 0xA0, 0});
  g_saveUtf8 = 0;
  std::string text;
  ASSERT_TRUE(cursor.ReadText(text));
  EXPECT_EQ(text, "あ");
}

TEST_F(SaveCursorTest, ShortLengthTextIsCutToFit) {
  SaveCursor cursor;
  cursor.StartWriting(false);
  // A signed 16-bit length reaches 32767, and the terminator takes one of those, which leaves
  // 32766 bytes of text. The cut falls among the letters, well before あ.
  std::string longText(40000, 'a');
  longText += "あ";
  cursor.WriteText(longText, true);
  cursor.StartReading(cursor.buffer);
  std::string back;
  ASSERT_TRUE(cursor.ReadText(back, true));
  EXPECT_EQ(back.size(), 32766u);
}

}  // namespace
