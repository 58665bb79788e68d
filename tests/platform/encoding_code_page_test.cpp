// The code-page converters against a reference made from Python's codecs
// (with Windows' own results where they differ, see encoding_reference.py),
// over every one- and two-byte sequence, and the round trip back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/encoding/code_page.h"
#include "platform/encoding/iconv_cache.h"
#include "platform/encoding/unicode.h"

namespace platform {
namespace {

struct LeadByteSums {
  int codePage;
  std::array<uint32_t, 256> sums;
};

void PrintTo(const LeadByteSums& sums, std::ostream* out) { *out << "CP" << sums.codePage; }

const LeadByteSums kReference[] = {
#include "encoding_reference_sums.inc"
};

// The code point `bytes` decode to when they make exactly one character, else 0.
uint32_t SingleCharacter(int codePage, const std::string& bytes) {
  const std::string utf8 = CodePageToUtf8(codePage, bytes);
  if (utf8.empty()) return 0;
  const Utf8Step step = DecodeUtf8At(utf8, 0);
  if (step.length != utf8.size() || step.codePoint == kReplacementCharacter) return 0;
  return step.codePoint;
}

uint32_t Fnv1a(const std::vector<uint32_t>& values) {
  uint32_t hash = 0x811C9DC5u;
  for (uint32_t value : values) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash = (hash ^ ((value >> shift) & 0xFF)) * 0x01000193u;
    }
  }
  return hash;
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string text;
  for (int byte : bytes) text.push_back(static_cast<char>(byte));
  return text;
}

class CodePageTable : public ::testing::TestWithParam<LeadByteSums> {};

TEST_P(CodePageTable, EveryOneAndTwoByteSequenceDecodesAsTheReferenceSays) {
  const LeadByteSums& reference = GetParam();
  ASSERT_TRUE(IsCodePageAvailable(reference.codePage));
  for (int lead = 0; lead < 256; ++lead) {
    std::vector<uint32_t> values{SingleCharacter(reference.codePage, Bytes({lead}))};
    for (int trail = 0; trail < 256; ++trail) values.push_back(SingleCharacter(reference.codePage, Bytes({lead, trail})));
    EXPECT_EQ(Fnv1a(values), reference.sums[lead]) << "code page " << reference.codePage << ", lead byte " << lead;
  }
}

// Every sequence that decodes to a character encodes back to itself, except
// the code page's duplicates, whose preferred form decodes to the same
// character. The counts are the duplicates of the C library's tables, which
// are also Windows' preferences.
TEST_P(CodePageTable, DecodedCharactersEncodeBackToTheirSequenceOrAPreferredDuplicate) {
  const int codePage = GetParam().codePage;
  const std::map<int, int> expectedDuplicates = {{932, 398}, {949, 0}, {950, 10}, {936, 0}, {1252, 0}};
  int duplicates = 0;
  int decodable = 0;
  for (int length = 1; length <= 2; ++length) {
    for (int code = 0; code < (length == 1 ? 256 : 65536); ++code) {
      const std::string bytes = length == 1 ? Bytes({code}) : Bytes({code >> 8, code & 0xFF});
      const uint32_t character = SingleCharacter(codePage, bytes);
      if (character == 0 && bytes != std::string(1, '\0')) continue;
      ++decodable;
      std::string utf8;
      AppendUtf8(utf8, character);
      const std::string encoded = Utf8ToCodePage(codePage, utf8);
      if (encoded == bytes) continue;
      ++duplicates;
      EXPECT_EQ(CodePageToUtf8(codePage, encoded), utf8) << "code page " << codePage << ", sequence " << code;
    }
  }
  EXPECT_GT(decodable, 250);
  EXPECT_EQ(duplicates, expectedDuplicates.at(codePage));
}

INSTANTIATE_TEST_SUITE_P(WindowsCodePages, CodePageTable, ::testing::ValuesIn(kReference),
                         [](const ::testing::TestParamInfo<LeadByteSums>& info) {
                           return "CP" + std::to_string(info.param.codePage);
                         });

TEST(CodePageConversion, TheWaveDashIsTheWindowsOne) {
  EXPECT_EQ(CodePageToUtf8(932, "\x81\x60"), "\uFF5E");
  EXPECT_EQ(Utf8ToCodePage(932, "\uFF5E"), "\x81\x60");
  // Text typed on other systems has the JIS wave dash; it is accepted too.
  EXPECT_EQ(Utf8ToCodePage(932, "\u301C"), "\x81\x60");
}

TEST(CodePageConversion, WindowsOnlyBytesSurviveARoundTrip) {
  for (int byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    const std::string utf8 = CodePageToUtf8(1252, Bytes({byte}));
    EXPECT_EQ(DecodeUtf8At(utf8, 0).codePoint, static_cast<char32_t>(byte));
    EXPECT_EQ(Utf8ToCodePage(1252, utf8), Bytes({byte}));
  }
  EXPECT_EQ(CodePageToUtf8(1252, "\x80"), "\u20AC");
  EXPECT_EQ(CodePageToUtf8(932, "\xA0\xFD"), "\uF8F0\uF8F1");
  EXPECT_EQ(Utf8ToCodePage(932, "\uF8F0\uF8F1"), "\xA0\xFD");
}

TEST(CodePageConversion, CharactersACodePageLacksBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCodePage(932, "a\u20ACb"), "a?b");
  EXPECT_EQ(Utf8ToCodePage(1252, "\xF0\x9F\x98\x80!"), "?!");
  EXPECT_EQ(Utf8ToCodePage(949, "\u3042\u4E00"), "\xAA\xA2\xEC\xE9");
}

TEST(CodePageConversion, MalformedUtf8BecomesOneQuestionMarkPerPiece) {
  EXPECT_EQ(Utf8ToCodePage(932, "a\xC3(b"), "a?(b");
  EXPECT_EQ(Utf8ToCodePage(1252, "\xED\xA0\x80x"), "???x");  // an encoded surrogate
  EXPECT_EQ(Utf8ToCodePage(936, "x\xE4\xB8"), "x?");        // cut off at the end
}

TEST(CodePageConversion, UndefinedBytesBecomeReplacementCharactersAndTheWalkGoesOn) {
  EXPECT_EQ(CodePageToUtf8(932, "a\x81"), "a\uFFFD");          // a lead byte at the end
  EXPECT_EQ(CodePageToUtf8(932, "\x81 b"), "\uFFFD b");        // a lead byte without its trail byte
  EXPECT_EQ(CodePageToUtf8(936, "\xFF" "a\xB0\xA1"), "\uFFFD" "a\u554A");
  // The C library passes over CP949's A2E8 before it reports it; nothing
  // after it is lost.
  EXPECT_EQ(CodePageToUtf8(949, "\xA2\xE8" "A\xB0\xA1"), "\uFFFD" "A\uAC00");
  EXPECT_EQ(CodePageToUtf8(949, "x\xA2\xE8"), "x\uFFFD");
}

TEST(CodePageConversion, TheSystemCodePageAndUnknownOnesAreReadAsUtf8) {
  EXPECT_EQ(CodePageToUtf8(kCodePageSystem, "\xE3\x81\x82\xFF"), "\u3042\uFFFD");
  EXPECT_EQ(Utf8ToCodePage(kCodePageUtf8, "\u3042"), "\u3042");
  EXPECT_FALSE(IsCodePageAvailable(12345));
  EXPECT_EQ(CodePageToUtf8(12345, "abc"), "abc");
}

TEST(CodePageConversion, LongTextsConvertWhole) {
  std::string ansi;
  std::string utf8;
  for (int i = 0; i < 5000; ++i) {
    ansi += "\x82\xA0z";  // あ z
    utf8 += "\u3042z";
  }
  EXPECT_EQ(CodePageToUtf8(932, ansi), utf8);
  EXPECT_EQ(Utf8ToCodePage(932, utf8), ansi);
}

// The Hebrew and Vietnamese converters hold each letter back until they see
// whether a combining mark follows: the last letter of a text, and the one
// before a bad byte, must still come out.
TEST(CodePageConversion, LettersHeldBackForACombiningMarkAreNotLost) {
  struct Case {
    int codePage;
    std::string bytes;
    std::string utf8;
  };
  for (const Case& c : {Case{1258, "\xC3", "\u0102"}, Case{1258, "\xC3\xC3", "\u0102\u0102"},
                        Case{1258, "a\xEC", "\u00E1"}, Case{1255, "\xE0", "\u05D0"},
                        Case{1255, "\xE0\xFF\xE0", "\u05D0\uFFFD\u05D0"}}) {
    if (!IsCodePageAvailable(c.codePage)) continue;
    EXPECT_EQ(CodePageToUtf8(c.codePage, c.bytes), c.utf8) << "code page " << c.codePage << ", bytes "
                                                            << testing::PrintToString(c.bytes);
  }
}

// Texts are decoded from a memo of characters; whatever byte follows which,
// the result must be the C library converter's over the whole text.
TEST(CodePageConversion, MixedTextsDecodeAsTheConverterDecodesThemWhole) {
  std::mt19937 random(20261213);
  // Bytes that make pairs in one code page or another, ASCII, and the rest.
  const std::string interesting = Bytes({0x81, 0x82, 0x9F, 0xA0, 0xA1, 0xA4, 0xB0, 0xDF, 0xE0, 0xFC, 0xFD, 0xFF,
                                         0x40, 0x41, 0x7E, 0x7F, 0x80, 0x00, 'a'});
  for (int codePage : {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    if (!IsCodePageAvailable(codePage)) continue;
    SCOPED_TRACE("code page " + std::to_string(codePage));
    int mismatches = 0;
    for (int text = 0; text < 3000 && mismatches < 5; ++text) {
      std::string bytes(random() % 16, '\0');
      for (char& byte : bytes) {
        byte = random() % 2 ? interesting[random() % interesting.size()] : static_cast<char>(random() % 256);
      }
      const std::string whole = encoding_detail::ConvertToUtf8(codePage, bytes);
      if (CodePageToUtf8(codePage, bytes) == whole) continue;
      ++mismatches;
      ADD_FAILURE() << "bytes " << testing::PrintToString(bytes);
    }
  }
}

// Longer texts are read in blocks of 64 bytes: pieces on either side of a
// block's end, a pair split by it, runs of ASCII longer than a block, and a
// lead byte that ends the text must all decode as the converter decodes the
// whole text.
TEST(CodePageConversion, TextsOfManyBlocksDecodeAsTheConverterDecodesThemWhole) {
  std::vector<std::pair<int, std::string>> texts;
  for (size_t ascii = 0; ascii <= 140; ++ascii) {
    const std::string before(ascii, 'a');
    texts.emplace_back(932, before + "\x88\x9F" + "b");                  // a pair
    texts.emplace_back(932, before + "\x83\x5C" + "\xB1");               // a pair with an ASCII trail, then a single
    texts.emplace_back(932, before + "\xB1\xB1\x88\x9F\x81");           // singles, a pair, a lead byte at the end
    texts.emplace_back(932, before + "\x82\xA0" + std::string(70, 'c') + "\x82\xA2");  // a run longer than a block
    texts.emplace_back(936, before + "\xB0\xA1\xB0");
    texts.emplace_back(1252, before + "\xE9\x80" + before);
  }
  std::mt19937 random(20261215);
  const std::string interesting = Bytes({0x81, 0x82, 0x9F, 0xA0, 0xA1, 0xB1, 0xDF, 0xE0, 0xFC, 0xFF, 0x40, 0x5C, 'a'});
  for (int codePage : {932, 936, 950, 1251, 1252}) {
    for (int text = 0; text < 400; ++text) {
      std::string bytes(random() % 300, '\0');
      // Mostly ASCII, or mostly not.
      const unsigned asciiShare = random() % 2 ? 90 : 30;
      for (char& byte : bytes) {
        byte = random() % 100 < asciiShare ? static_cast<char>('a' + random() % 26)
                                           : interesting[random() % interesting.size()];
      }
      texts.emplace_back(codePage, bytes);
    }
  }
  int mismatches = 0;
  for (const auto& [codePage, bytes] : texts) {
    if (!IsCodePageAvailable(codePage)) continue;
    if (CodePageToUtf8(codePage, bytes) == encoding_detail::ConvertToUtf8(codePage, bytes)) continue;
    ADD_FAILURE() << "code page " << codePage << ", bytes " << testing::PrintToString(bytes);
    if (++mismatches == 5) break;
  }
}

// Decoding in the text's own buffer moves the bytes up by as much as the
// decoded text runs ahead of them; any mistake there overwrites a byte not
// read yet. Texts that grow at once (half-width katakana: 1 byte to 3),
// late (ASCII, then growth), not at all (CP932's Greek: 2 bytes to 2) and
// randomly must all decode as the copying decoder does.
TEST(CodePageConversion, DecodingInPlaceGivesWhatTheCopyGives) {
  std::vector<std::pair<int, std::string>> texts = {
      {932, std::string(40, '\xB1')},                         // ｱｱｱ...
      {932, std::string(40, 'a') + std::string(40, '\xB1')},  // late growth
      {932, "\x83\x9F\x83\xA0xyz"},                            // Greek alpha, beta: no growth
      {932, "\x82\xA0\x82"},                                    // a lead byte at the end
      {932, "plain ascii"},
      {1252, "caf\xE9 \x80\x80 \x81"},
      {1255, "\xE0\xFF\xE0"},  // a code page decoded whole, not in place
  };
  std::mt19937 random(20261214);
  const std::string interesting = Bytes({0x81, 0x82, 0x9F, 0xA0, 0xA1, 0xB1, 0xDF, 0xE0, 0xFC, 0xFF, 0x40, 'a'});
  for (int codePage : {932, 936, 949, 950, 1252, 1258}) {
    for (int text = 0; text < 500; ++text) {
      std::string bytes(random() % 40, '\0');
      for (char& byte : bytes) {
        byte = random() % 2 ? interesting[random() % interesting.size()] : static_cast<char>(random() % 256);
      }
      texts.emplace_back(codePage, bytes);
    }
  }
  for (const auto& [codePage, bytes] : texts) {
    if (!IsCodePageAvailable(codePage)) continue;
    std::string inPlace = bytes;
    DecodeCodePageInPlace(codePage, inPlace);
    ASSERT_EQ(inPlace, CodePageToUtf8(codePage, bytes)) << "code page " << codePage << ", bytes "
                                                        << testing::PrintToString(bytes);
  }
}

TEST(CodePageConversion, ThreadsConvertAtTheSameTimeWithoutDisturbingEachOther) {
  const std::vector<std::pair<int, std::string>> samples = {
      {932, "\x82\xA0\x82\xA2"}, {949, "\xB0\xA1\xB0\xA2"}, {950, "\xA4\x40\xA4\x41"}, {936, "\xB0\xA1\xB0\xA2"}};
  std::vector<std::string> expected;
  for (const auto& [codePage, bytes] : samples) expected.push_back(CodePageToUtf8(codePage, bytes));

  std::vector<int> failures(samples.size(), 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < samples.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string utf8 = CodePageToUtf8(samples[t].first, samples[t].second);
        if (utf8 != expected[t] || Utf8ToCodePage(samples[t].first, utf8) != samples[t].second) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (size_t t = 0; t < samples.size(); ++t) EXPECT_EQ(failures[t], 0) << "code page " << samples[t].first;
}

}  // namespace
}  // namespace platform
