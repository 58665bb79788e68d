// The data-file cursor: little-endian reads, texts by their stored length,
// and no read past the end of the buffer whatever the file claims.
#include <gtest/gtest.h>

#include <vector>

#include "data/file_cursor.h"
#include "runtime/char_code_types.h"

namespace {

class FileCursorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    cursor.Release();
    g_charCodeIndex = 1;
  }
  FileCursor cursor;
};

TEST_F(FileCursorTest, ReadsLittleEndianValues) {
  cursor.Assign({0xFE, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF});
  EXPECT_EQ(cursor.ReadSignedByte(), -2);
  EXPECT_EQ(cursor.ReadInt16(), 0x1234);
  EXPECT_EQ(cursor.ReadInt32(), 0x12345678);
  EXPECT_EQ(cursor.ReadInt16(), -1);
  EXPECT_FALSE(cursor.Failed());
  EXPECT_EQ(cursor.position, 9);
}

TEST_F(FileCursorTest, ReadPastTheEndFailsAndStaysFailed) {
  cursor.Assign({1, 2, 3});
  EXPECT_EQ(cursor.ReadInt32(), 0);
  EXPECT_TRUE(cursor.Failed());
  EXPECT_EQ(cursor.position, 0) << "nothing was consumed";
  EXPECT_EQ(cursor.ReadByte(), 0) << "the failure is sticky";
  cursor.Assign({1});
  EXPECT_FALSE(cursor.Failed()) << "a new file starts clean";
}

TEST_F(FileCursorTest, StringEndsAtTheFirstZeroButConsumesItsLength) {
  cursor.Assign({5, 0, 0, 0, 'a', 'b', 0, 'c', 0, 1, 0, 0, 0, 0, 0x2A});
  EXPECT_EQ(cursor.ReadString(), "ab");
  EXPECT_EQ(cursor.position, 9);
  EXPECT_EQ(cursor.ReadString(), "") << "length 1 holds only the terminator";
  EXPECT_EQ(cursor.ReadByte(), 0x2A);
  EXPECT_FALSE(cursor.Failed());
}

TEST_F(FileCursorTest, DamagedStringLengthsFail) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : std::vector<Case>{
           {"zero length", {0, 0, 0, 0, 'a'}},
           {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
           {"length beyond the end", {9, 0, 0, 0, 'a', 0}},
           {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}},
       }) {
    cursor.Assign(c.bytes);
    EXPECT_EQ(cursor.ReadString(), "") << c.what;
    EXPECT_TRUE(cursor.Failed()) << c.what;
  }
}

TEST_F(FileCursorTest, TextOfACodePageFileIsConverted) {
  // "あ" in CP932 and in CP949 are different byte pairs.
  cursor.Assign({3, 0, 0, 0, 0x82, 0xA0, 0});
  g_charCodeIndex = 1;
  EXPECT_EQ(cursor.ReadString(), "あ");
  cursor.Assign({3, 0, 0, 0, 0x82, 0xA0, 0});
  cursor.utf8 = true;
  EXPECT_EQ(cursor.ReadString(), std::string("\x82\xA0"));
  cursor.Assign({3, 0, 0, 0, 0xAA, 0xA2, 0});
  g_charCodeIndex = 2;
  EXPECT_EQ(cursor.ReadString(), "あ");
}

TEST_F(FileCursorTest, CountsAreCheckedAgainstTheRemainingBytes) {
  cursor.Assign(std::vector<uint8_t>(12));
  cursor.position = 4;
  EXPECT_TRUE(cursor.CanRead(2, 4));
  EXPECT_FALSE(cursor.Failed());
  EXPECT_FALSE(cursor.CanRead(3, 4));
  EXPECT_TRUE(cursor.Failed());
  cursor.Assign(std::vector<uint8_t>(12));
  EXPECT_FALSE(cursor.CanRead(-1, 1));
  cursor.Assign(std::vector<uint8_t>(12));
  EXPECT_FALSE(cursor.CanRead(INT64_MAX / 2, 4)) << "no overflow in the product";
}

TEST_F(FileCursorTest, ByteAtOutsideTheBufferFails) {
  cursor.Assign({7, 8});
  EXPECT_EQ(cursor.ByteAt(1), 8);
  EXPECT_EQ(cursor.position, 0);
  EXPECT_EQ(cursor.ByteAt(2), 0);
  EXPECT_TRUE(cursor.Failed());
}

}  // namespace
