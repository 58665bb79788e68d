/*
 * Checks upper-case folding of UTF-8 file names and the name comparison built on the same idea. A
 * table pairs input bytes with the expected folded bytes, written as hex escapes so that the check
 * does not depend on the source file's encoding.
 */
#include "platform/files/name_case.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct FoldCase {
  const char* name;
  std::string input;
  std::string folded;
};

// Names the case in test listings (the value itself may be long or binary).
void PrintTo(const FoldCase& c, std::ostream* out) { *out << c.name; }

class FoldNameCaseTable : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldNameCaseTable, RaisesLettersAndKeepsEverythingElse) {
  const auto& c = GetParam();
  EXPECT_EQ(FoldNameCase(c.input), c.folded);
  // Folding must keep the byte length, so the table holds letters whose two cases take equally
  // many bytes in UTF-8.
  EXPECT_EQ(FoldNameCase(c.input).size(), c.input.size());
}

// Some pairs change the lead byte too: ÿ is C3 BF and becomes C5 B8, so adjusting the last byte
// alone would fail. In the broken input the stray C3, FF and cut-off E3 83 stay, while the z after
// them still becomes Z.
INSTANTIATE_TEST_SUITE_P(
    Names, FoldNameCaseTable,
    ::testing::Values(FoldCase{"Ascii", "Data/map/Town.mps", "DATA/MAP/TOWN.MPS"},
                      FoldCase{"DigitsAndMarks", "a_1-b.~$", "A_1-B.~$"},
                      FoldCase{"Latin1", "\xC3\xA9t\xC3\xA9 \xC3\xBF", "\xC3\x89T\xC3\x89 \xC5\xB8"},  // été ÿ
                      FoldCase{"Latin1DivisionSignStays", "\xC3\xB7", "\xC3\xB7"},
                      FoldCase{"LatinExtendedA", "\xC5\x82\xC4\x8D\xC5\xBE", "\xC5\x81\xC4\x8C\xC5\xBD"},  // łčž
                      FoldCase{"Greek", "\xCE\xB1\xCF\x82", "\xCE\x91\xCE\xA3"},                          // ας
                      FoldCase{"Cyrillic", "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0", "\xD0\x81\xD0\x9B\xD0\x9A\xD0\x90"},  // ёлка
                      FoldCase{"FullWidth", "\xEF\xBD\x81", "\xEF\xBC\xA1"},                              // ａ
                      FoldCase{"JapaneseStays", "\xE3\x83\x9E\xE3\x83\x83\xE3\x83\x97", "\xE3\x83\x9E\xE3\x83\x83\xE3\x83\x97"},
                      FoldCase{"BrokenUtf8KeptByteForByte", "a\xC3\xFF\xE3\x83z", "A\xC3\xFF\xE3\x83Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamesMatchIgnoringCase, ComparesFoldedNames) {
  EXPECT_TRUE(NamesMatchIgnoringCase("Town.MPS", "town.mps"));
  // A name that is only the beginning of the other does not match.
  EXPECT_FALSE(NamesMatchIgnoringCase("Town.mps", "Town.mp"));
  EXPECT_FALSE(NamesMatchIgnoringCase("town1", "town2"));
}

}  // namespace
}  // namespace platform
