// A kept section is read whole or not at all: a read that leaves bytes of
// the section over (a section of another layout) or runs past its end is
// refused, so its part is made fresh rather than loaded. The read runs on
// the section's own bytes under the save's version and text form, and the
// cursor and the save globals of an outer read are put back after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/save_cursor.h"
#include "save/kept_save_section.h"

namespace {

// Bytes 0..3 lie before the section, 4..11 are its two numbers (5 and 6),
// 12..15 lie after it.
KeptSaveSection TwoNumberSection() {
  auto file = std::make_shared<std::vector<uint8_t>>(
      std::vector<uint8_t>{9, 9, 9, 9, 5, 0, 0, 0, 6, 0, 0, 0, 9, 9, 9, 9});
  return KeptSaveSection{file, 4, 12, 120, false};
}

// Reads `count` int32 from the cursor into `values`.
bool ReadNumbers(int count, std::vector<int32_t>& values) {
  for (int i = 0; i < count; ++i) {
    int32_t value = 0;
    if (!g_saveCursor.ReadInt32(value)) return false;
    values.push_back(value);
  }
  return true;
}

TEST(KeptSaveSection, OnlyAReadThatTakesTheSectionExactlyIsWhole) {
  struct Case {
    int numbers;
    bool whole;
  };
  for (const Case c : {Case{2, true}, Case{1, false} /* bytes left over */, Case{0, false},
                       Case{3, false} /* past the end */}) {
    std::vector<int32_t> values;
    EXPECT_EQ(ReadKeptSaveSection(TwoNumberSection(), [&] { return ReadNumbers(c.numbers, values); }), c.whole)
        << c.numbers;
    const std::vector<int32_t> expected = {5, 6};
    EXPECT_EQ(values, std::vector<int32_t>(expected.begin(), expected.begin() + std::min(c.numbers, 2))) << c.numbers;
  }
}

TEST(KeptSaveSection, AReadThatFailsIsNotWholeThoughItTookEveryByte) {
  std::vector<int32_t> values;
  EXPECT_FALSE(ReadKeptSaveSection(TwoNumberSection(), [&] {
    ReadNumbers(2, values);
    return false;
  }));
}

TEST(KeptSaveSection, ASectionOutsideItsFileIsNotRead) {
  KeptSaveSection noFile = TwoNumberSection();
  noFile.file.reset();
  KeptSaveSection pastTheEnd = TwoNumberSection();
  pastTheEnd.end = 17;
  KeptSaveSection backwards = TwoNumberSection();
  backwards.begin = 8;
  backwards.end = 4;
  KeptSaveSection beforeTheStart = TwoNumberSection();
  beforeTheStart.begin = -1;
  for (const KeptSaveSection& section : {noFile, pastTheEnd, backwards, beforeTheStart}) {
    bool ran = false;
    EXPECT_FALSE(ReadKeptSaveSection(section, [&] { return ran = true; })) << section.begin << ".." << section.end;
    EXPECT_FALSE(ran);
  }
  KeptSaveSection empty = TwoNumberSection();
  empty.begin = empty.end = 16;
  EXPECT_TRUE(ReadKeptSaveSection(empty, [] { return true; })) << "an empty section at the file's end is whole";
}

TEST(KeptSaveSection, TheReadRunsUnderTheSavesFormAndTheOuterReadGoesOn) {
  const int16_t keptVersion = g_saveVersion;
  const int32_t keptUtf8 = g_saveUtf8;
  g_saveCursor.StartReading({1, 0, 0, 0, 2, 0, 0, 0});
  int32_t first = 0;
  ASSERT_TRUE(g_saveCursor.ReadInt32(first));
  g_saveVersion = SAVE_VERSION_WRITTEN;
  g_saveUtf8 = 0;
  g_saveDbMode = true;
  KeptSaveSection section = TwoNumberSection();
  section.utf8 = true;
  int16_t versionSeen = 0;
  int32_t utf8Seen = 0;
  bool dbModeSeen = true;
  std::vector<int32_t> values;
  EXPECT_TRUE(ReadKeptSaveSection(section, [&] {
    versionSeen = g_saveVersion;
    utf8Seen = g_saveUtf8;
    dbModeSeen = g_saveDbMode;
    return ReadNumbers(2, values);
  }));
  EXPECT_EQ(versionSeen, 120);
  EXPECT_EQ(utf8Seen, 1);
  EXPECT_FALSE(dbModeSeen);
  EXPECT_EQ(g_saveVersion, SAVE_VERSION_WRITTEN);
  EXPECT_EQ(g_saveUtf8, 0);
  EXPECT_TRUE(g_saveDbMode);
  int32_t second = 0;
  EXPECT_TRUE(g_saveCursor.ReadInt32(second));
  EXPECT_EQ(second, 2);
  g_saveCursor.Reset();
  g_saveVersion = keptVersion;
  g_saveUtf8 = keptUtf8;
  g_saveDbMode = false;
}

}  // namespace
