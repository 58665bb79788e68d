// The formatter that every catalogue format and every printf-style format
// from game data goes through.
#include "catalogue/format_text.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "catalogue/format_conversion.h"

namespace {

// One row of the tables below. format and expected are views, so their text must outlive the case,
// as string literals do.
struct FormatCase {
  const char* name;
  std::string_view format;
  std::vector<FormatArg> args;
  std::string_view expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, Prints) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatText(c.format, c.args), c.expected) << "format: " << c.format;
}

// GoogleTest builds the test's name from this, so a name may hold just ASCII letters, digits and
// underscores and must be unique within its suite; ZeroPadNegative can stand in two suites.
std::string CaseName(const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; }

// Cut to 32 bits this would print as 705032704, so a lost upper half shows at once.
constexpr int64_t kBeyond32Bits = 5'000'000'000;

// The length modifier sets how many bits of a value count: -1 is ffffffff under %x and %lx (l
// means 32 bits, as on Windows) but sixteen f's under %I64x. %hd keeps 16 bits, so 70000 - 65536
// gives 4464. Plain %d differs from C in printing a 64-bit value whole. A precision turns the zero
// flag off: %05.3d makes 007 of 7, then pads with blanks to five.
INSTANTIATE_TEST_SUITE_P(
    Integers, FormatTextTest,
    ::testing::Values(
        FormatCase{"Decimal", "[%d]", {42}, "[42]"},
        FormatCase{"Negative", "%d", {-7}, "-7"},
        FormatCase{"IAsD", "%i", {5}, "5"},
        FormatCase{"ZeroPadded", "%02d", {5}, "05"},
        FormatCase{"ZeroPadNegative", "%05d", {-42}, "-0042"},
        FormatCase{"Width", "%5d", {42}, "   42"},
        FormatCase{"WidthTooSmall", "%1d", {1234}, "1234"},
        FormatCase{"LeftAligned", "%-5d|", {42}, "42   |"},
        FormatCase{"PlusSign", "%+d %+d", {3, -3}, "+3 -3"},
        FormatCase{"SpaceSign", "% d", {3}, " 3"},
        FormatCase{"PrecisionPadsDigits", "%.2i", {7}, "07"},
        FormatCase{"PrecisionBeatsZeroFlag", "%05.3d", {7}, "  007"},
        FormatCase{"PrecisionZeroOfZero", "[%.0d]", {0}, "[]"},
        FormatCase{"Unsigned", "%u", {3000000000u}, "3000000000"},
        FormatCase{"UnsignedOf32BitNegative", "%u", {-1}, "4294967295"},
        FormatCase{"Hex", "%x %X", {255, 255}, "ff FF"},
        FormatCase{"HexOf32BitNegative", "%x", {-1}, "ffffffff"},
        FormatCase{"HexAlternate", "%#x %#x", {255, 0}, "0xff 0"},
        FormatCase{"Octal", "%o %#o", {8, 8}, "10 010"},
        FormatCase{"I64dBeyond32Bits", "%I64d", {kBeyond32Bits}, "5000000000"},
        FormatCase{"I64dNegative", "%I64d", {-kBeyond32Bits}, "-5000000000"},
        FormatCase{"LldMinimum", "%lld", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        FormatCase{"I64xOfMinusOne", "%I64x", {-1}, "ffffffffffffffff"},
        FormatCase{"LluOfMinusOne", "%llu", {-1}, "18446744073709551615"},
        FormatCase{"DOfWideValueKeepsItWhole", "%d", {kBeyond32Bits}, "5000000000"},
        FormatCase{"LongIs32Bit", "%lx", {-1}, "ffffffff"},
        FormatCase{"I32", "%I32d", {12}, "12"},
        FormatCase{"ShortWraps", "%hd", {70000}, "4464"},
        FormatCase{"CharWraps", "%hhx", {0x1FF}, "ff"},
        FormatCase{"FrameRateCaption", "%d=%I64d.%I64dms", {60, kBeyond32Bits, 7}, "60=5000000000.7ms"}),
    CaseName);

// Precision counts UTF-8 bytes but never splits a character: %.4s has room for あ (three bytes) and
// not for the next one. %c takes a code point, or the first character of a text. Zero and the
// surrogates D800 and DFFF, which have no valid UTF-8 form, print nothing. The cast on nullptr
// gives the argument the type of a C string.
INSTANTIATE_TEST_SUITE_P(
    TextAndCharacters, FormatTextTest,
    ::testing::Values(
        FormatCase{"String", "<%s>", {"abc"}, "<abc>"},
        FormatCase{"SpaceFlagString", "[% s]", {"abc"}, "[abc]"},
        FormatCase{"StringWidth", "%5s|%-5s|", {"ab", "cd"}, "   ab|cd   |"},
        FormatCase{"StringPrecision", "%.2s", {"abcdef"}, "ab"},
        FormatCase{"PrecisionKeepsWholeCharacters", "%.4s", {"あい"}, "あ"},
        FormatCase{"JapaneseAround", "ｺﾓﾝ%d/%s行", {12, "終"}, "ｺﾓﾝ12/終行"},
        FormatCase{"StringFromStdString", "%s", {std::string("owned")}, "owned"},
        FormatCase{"NullCString", "[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        FormatCase{"Character", "%c%c", {'O', 'K'}, "OK"},
        FormatCase{"CharacterJapanese", "%c", {0x3042}, "あ"},
        FormatCase{"CharacterOfText", "%c", {"あいう"}, "あ"},
        FormatCase{"CharacterWidth", "%3c", {'x'}, "  x"},
        FormatCase{"CharacterOfZero", "[%c]", {0}, "[]"},
        FormatCase{"CharacterOfTheSurrogateRangesEnds", "[%c%c]", {0xD800, 0xDFFF}, "[]"}),
    CaseName);

// Zero padding goes between sign and digits, so -1.5 under %08.3f becomes -001.500, eight
// characters with the sign. %G switches to exponent form for 1e20 because the exponent reaches the
// default precision of 6.
INSTANTIATE_TEST_SUITE_P(
    Floating, FormatTextTest,
    ::testing::Values(FormatCase{"Fixed", "%f", {1.5}, "1.500000"},
                      FormatCase{"WidthPrecision", "%5.1f", {3.14159}, "  3.1"},
                      FormatCase{"ZeroPadNegative", "%08.3f", {-1.5}, "-001.500"},
                      FormatCase{"Exponent", "%e", {12345.0}, "1.234500e+04"},
                      FormatCase{"General", "%g %G", {0.5, 1e20}, "0.5 1E+20"},
                      FormatCase{"PlusFlag", "%+.1f", {2.0}, "+2.0"}),
    CaseName);

// An argument of another kind is converted, not rejected. Text read as an integer may start with
// blanks and a sign and ends at the first non-digit; without digits it counts as 0. Doubles
// truncate toward zero. 2 to the 63rd is one above the int64_t maximum and a direct cast of it
// would be undefined, so it must be held to the limit first.
INSTANTIATE_TEST_SUITE_P(
    WrongKindOfArgument, FormatTextTest,
    ::testing::Values(FormatCase{"NumberForString", "%s", {42}, "42"},
                      FormatCase{"DoubleForString", "%s", {2.5}, "2.5"},
                      FormatCase{"TextForInteger", "%d", {"12abc"}, "12"},
                      FormatCase{"TextWithBlanksAndSign", "%d", {"  -3"}, "-3"},
                      FormatCase{"TextWithPlusSign", "%d", {"+8"}, "8"},
                      FormatCase{"TextWithoutNumber", "%d", {"abc"}, "0"},
                      FormatCase{"HugeTextHeldToLimit", "%I64d", {"99999999999999999999"}, "9223372036854775807"},
                      FormatCase{"DoubleForIntegerTruncates", "%d %d", {2.9, -2.9}, "2 -2"},
                      FormatCase{"HugeDoubleHeldToLimit", "%I64d", {1e300}, "9223372036854775807"},
                      FormatCase{"TwoToThe63HeldToLimit", "%I64d", {9223372036854775808.0}, "9223372036854775807"},
                      FormatCase{"TextForDouble", "%.2f", {"2.5"}, "2.50"},
                      FormatCase{"TextWithPlusSignForDouble", "%.2f", {" +2.5"}, "2.50"},
                      FormatCase{"IntegerForDouble", "%.1f", {2}, "2.0"},
                      FormatCase{"OverflowingTextForDouble", "%f", {"1e999"}, "inf"},
                      FormatCase{"UnderflowingTextForDouble", "%.1f", {"1e-999"}, "0.0"}),
    CaseName);

// Arguments are used up from left to right, and a star takes its own before the value: {4, 7}
// means width 4, value 7. With {5} alone the star uses it up and the conversion has no value, so
// it prints nothing, not even padding. In C too few arguments would be undefined behaviour.
INSTANTIATE_TEST_SUITE_P(
    ArgumentCount, FormatTextTest,
    ::testing::Values(FormatCase{"MissingPrintsNothing", "%d and %d.", {1}, "1 and ."},
                      FormatCase{"NoArguments", "%s!", {}, "!"},
                      FormatCase{"MissingGetsNoPadding", "[%5d]", {}, "[]"},
                      FormatCase{"SurplusIgnored", "%d", {1, 2, 3}, "1"},
                      FormatCase{"NoConversionAtAll", "File Read Error", {"a.png", 2, 3}, "File Read Error"},
                      FormatCase{"StarWidth", "%*d", {4, 7}, "   7"},
                      FormatCase{"NegativeStarWidthLeftAligns", "%*d|", {-4, 7}, "7   |"},
                      FormatCase{"StarPrecision", "%.*f", {2, 3.14159}, "3.14"},
                      FormatCase{"StarWidthWithoutValue", "[%*d]", {5}, "[]"}),
    CaseName);

// A specification that is not understood is copied as it stands and takes no argument, so in %y%d
// the 1 still reaches %d. %n is among these and stores nothing. The full-width percent sign is
// text because its UTF-8 bytes do not include the ASCII one.
INSTANTIATE_TEST_SUITE_P(
    PercentSigns, FormatTextTest,
    ::testing::Values(FormatCase{"DoublePercent", "100%%", {}, "100%"},
                      FormatCase{"DoublePercentTakesNoArgument", "%%%d", {5}, "%5"},
                      FormatCase{"LonePercentAtEnd", "50%", {}, "50%"},
                      FormatCase{"UnknownConversionCopied", "%y%d", {1}, "%y1"},
                      FormatCase{"WriteCountNeverWrites", "%n%d", {1}, "%n1"},
                      FormatCase{"PointerNotSupported", "%p", {1}, "%p"},
                      FormatCase{"UnfinishedSpecAtEnd", "a%-5", {1}, "a%-5"},
                      FormatCase{"BrokenI64", "%I6d", {1}, "%I6d"},
                      FormatCase{"FullWidthPercentIsText", "%d％", {50}, "50％"}),
    CaseName);

TEST(FormatText, HugeWidthIsHeldToTheLimit) {
  // A width from game data must not allocate without bound.
  EXPECT_EQ(FormatText("%999999999999d", {1}).size(), static_cast<size_t>(kMaxFormatField));
  // The precision is held to the limit as well; the 2 stands for the leading "1.".
  EXPECT_EQ(FormatText("%.999999999f", {1.0}).size(), 2u + kMaxFormatField);
  // The low 32 bits of 2 to the 40th are zero, so a star width narrowed before the limit is
  // applied would give one character.
  EXPECT_EQ(FormatText("%*s", {int64_t{1} << 40, "x"}).size(), static_cast<size_t>(kMaxFormatField));
}

}  // namespace
