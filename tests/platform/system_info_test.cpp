/*
 * Checks the language name, the available memory and the process memory that the system code
 * reports. Tables of named cases drive the language tests, first with a locale string alone, then
 * with a made-up environment handed in as a lookup function. The memory tests give the parsers
 * text laid out like Linux's /proc files, then go through the functions that read a path. The last
 * test reads the real machine, so it checks how the figures relate and not their exact values.
 */
#include "platform/system/system_info.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "temp_folder.h"

namespace platform {
namespace {

// ---- Language name of a locale -------------------------------------------

struct LocaleCase {
  const char* name;
  std::string locale;
  // Empty where the locale gives no language name, as for "C" or an unknown code.
  std::string language;
};
// CTest lists the case by its name.
void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class LanguageOfLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageOfLocale, GivesTheEnglishNameOrNothing) {
  EXPECT_EQ(LanguageNameOfLocale(GetParam().locale), GetParam().language);
}

// The language comes from the letters before the first "_", "." or "@", in either case, so "JA_JP"
// and "de_DE@euro" both give a name. The string with a zero byte is built with its length, 5; as a
// plain literal it would end at that byte and become "ja", which is Japanese.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageOfLocale,
    testing::Values(LocaleCase{"JapaneseFull", "ja_JP.UTF-8", "Japanese"},
                    LocaleCase{"JapaneseBare", "ja", "Japanese"},
                    LocaleCase{"JapaneseLegacyCodeset", "ja_JP.eucJP", "Japanese"},
                    LocaleCase{"JapaneseUpperCase", "JA_JP", "Japanese"},
                    LocaleCase{"EnglishUS", "en_US", "English"},
                    LocaleCase{"EnglishWithModifier", "en_IE.UTF-8@euro", "English"},
                    LocaleCase{"Korean", "ko_KR.UTF-8", "Korean"},
                    LocaleCase{"ChineseTraditional", "zh_TW.Big5", "Chinese"},
                    LocaleCase{"GermanModifierOnly", "de_DE@euro", "German"},
                    LocaleCase{"BrazilianPortuguese", "pt_BR", "Portuguese"},
                    LocaleCase{"C", "C", ""},
                    LocaleCase{"CUtf8", "C.UTF-8", ""},
                    LocaleCase{"Posix", "POSIX", ""},
                    LocaleCase{"Empty", "", ""},
                    LocaleCase{"UnknownLanguage", "xx_YY.UTF-8", ""},
                    LocaleCase{"NoLanguagePart", "_JP.UTF-8", ""},
                    LocaleCase{"OneLetter", "j", ""},
                    LocaleCase{"DigitInCode", "j1_JP", ""},
                    LocaleCase{"LongWord", "japanese", ""},
                    LocaleCase{"NonAscii", "\xE6\x97\xA5\xE6\x9C\xAC", ""},
                    LocaleCase{"EmbeddedNul", std::string("ja\0JP", 5), ""}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// ---- Which variable names the locale -------------------------------------

struct EnvironmentCase {
  const char* name;
  std::map<std::string, std::string> variables;
  std::string language;
};
// GoogleTest finds this overload through the type of its argument, so it must stay in the
// namespace of EnvironmentCase.
void PrintTo(const EnvironmentCase& c, std::ostream* out) { *out << c.name; }

// The lambda holds its own copy of the map, so the lookup stays valid after the caller's map is
// gone. A variable set to an empty string comes back as an empty string, not as nullopt; the cases
// with empty variables depend on that difference.
EnvironmentLookup FakeEnvironment(const std::map<std::string, std::string>& variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

class SystemLanguageFromEnvironment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(SystemLanguageFromEnvironment, FollowsTheLocalePrecedence) {
  EXPECT_EQ(SystemLanguageName(FakeEnvironment(GetParam().variables)), GetParam().language);
}

// The first variable that isn't empty decides, in the order LC_ALL, LC_MESSAGES, LANG. It decides
// even when it names no language: LC_ALL as "C" gives English though LANG is Japanese. With
// nothing set the answer is also English, but an unknown language such as "xx_YY" gives an empty
// name, not English.
INSTANTIATE_TEST_SUITE_P(
    Precedence, SystemLanguageFromEnvironment,
    testing::Values(
        EnvironmentCase{"NothingSet", {}, "English"},
        EnvironmentCase{"PlainLocaleIsEnglish", {{"LANG", "C"}}, "English"},
        EnvironmentCase{"PlainLocaleWithCodesetIsEnglish", {{"LANG", "C.UTF-8"}}, "English"},
        EnvironmentCase{"PosixLocaleIsEnglish", {{"LC_MESSAGES", "POSIX"}, {"LANG", "ja_JP.UTF-8"}}, "English"},
        EnvironmentCase{"UnknownLanguageStaysUnnamed", {{"LANG", "xx_YY.UTF-8"}}, ""},
        EnvironmentCase{"LangAlone", {{"LANG", "ja_JP.UTF-8"}}, "Japanese"},
        EnvironmentCase{"MessagesBeatsLang", {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, "French"},
        EnvironmentCase{"AllBeatsEverything",
                        {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "en_US"}},
                        "Japanese"},
        EnvironmentCase{"EmptyAllCountsAsUnset", {{"LC_ALL", ""}, {"LC_MESSAGES", "ko_KR"}}, "Korean"},
        EnvironmentCase{"EmptyEverywhere", {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}}, "English"},
        EnvironmentCase{"AllSetToC", {{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, "English"},
        EnvironmentCase{"LanguageListIgnored", {{"LANGUAGE", "ja:en"}, {"LANG", "de_DE.UTF-8"}}, "German"},
        EnvironmentCase{"OtherCategoryIgnored", {{"LC_CTYPE", "ja_JP.UTF-8"}, {"LANG", "en_GB"}}, "English"}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

// ---- Available memory from /proc/meminfo ---------------------------------

struct MeminfoCase {
  const char* name;
  std::string text;
  // The kB figure times 1024, or 0 where the text gives no usable figure.
  uint64_t bytes;
};
void PrintTo(const MeminfoCase& c, std::ostream* out) { *out << c.name; }

class AvailableMemory : public testing::TestWithParam<MeminfoCase> {};

TEST_P(AvailableMemory, IsReadFromTheText) { EXPECT_EQ(ParseAvailableMemory(GetParam().text), GetParam().bytes); }

// SwapCached comes before Cached in the real file and must not be taken for it.
const std::string kOldKernelMeminfo =
    "MemTotal:        8000000 kB\n"
    "MemFree:         1000 kB\n"
    "Buffers:         300 kB\n"
    "SwapCached:      777777 kB\n"
    "Cached:          24 kB\n";

// MemAvailable is used when it can be read; otherwise the result is MemFree plus Cached, so a
// damaged MemAvailable with 1 kB free and 2 kB cached gives 3 kB. A figure counts only with the
// unit kB and a size that fits 64 bits: 18014398509481984 is 2^54, and times 1024 it is 2^64, one
// past the largest value.
INSTANTIATE_TEST_SUITE_P(
    Texts, AvailableMemory,
    testing::Values(
        MeminfoCase{"MemAvailableWins", "MemTotal: 8000000 kB\nMemFree: 10 kB\nMemAvailable:  2048 kB\nCached: 5 kB\n",
                    2048u * 1024},
        MeminfoCase{"FreePlusCachedWithoutAvailable", kOldKernelMeminfo, (1000u + 24u) * 1024},
        MeminfoCase{"FreeAloneWithoutCached", "MemFree: 7 kB\n", 7u * 1024},
        MeminfoCase{"DamagedAvailableFallsBack", "MemAvailable: lots kB\nMemFree: 1 kB\nCached: 2 kB\n", 3u * 1024},
        MeminfoCase{"LastLineWithoutNewline", "MemTotal: 1 kB\nMemAvailable: 3 kB", 3u * 1024},
        MeminfoCase{"CarriageReturns", "MemAvailable: 3 kB\r\n", 3u * 1024},
        MeminfoCase{"Empty", "", 0},
        MeminfoCase{"NoUsableLine", "MemTotal: 8000000 kB\nSwapFree: 12 kB\n", 0},
        MeminfoCase{"KeyWithoutValue", "MemAvailable:\nMemFree:", 0},
        MeminfoCase{"WrongUnit", "MemAvailable: 3 MB\n", 0},
        MeminfoCase{"NoUnit", "MemAvailable: 3\n", 0},
        MeminfoCase{"Negative", "MemAvailable: -3 kB\n", 0},
        MeminfoCase{"TooManyDigits", "MemAvailable: 999999999999999999999999 kB\n", 0},
        MeminfoCase{"TooLargeInBytes", "MemAvailable: 18014398509481984 kB\n", 0},
        MeminfoCase{"KeyAsPrefixOfAnother", "MemAvailableX: 3 kB\nMemFreeish: 4 kB\n", 0},
        MeminfoCase{"BinaryJunk", std::string("\0\xff:\n:MemFree\0 kB\n\n", 18), 0}),
    [](const testing::TestParamInfo<MeminfoCase>& info) { return std::string(info.param.name); });

// ---- This process's memory from /proc/self/status ------------------------

const std::string kStatus =
    "Name:\tvizu\n"
    "State:\tR (running)\n"
    "VmPeak:\t  300000 kB\n"
    "VmSize:\t  250000 kB\n"
    "VmLck:\t       0 kB\n"
    "VmHWM:\t   90000 kB\n"
    "VmRSS:\t   80000 kB\n"
    "RssAnon:\t   70000 kB\n"
    "VmSwap:\t      12 kB\n"
    "Threads:\t4\n";

// Each figure has a different value, so a field filled from the wrong line shows up: VmRSS is the
// resident size, VmHWM its peak, VmSize the virtual size and VmPeak the peak of that.
TEST(ProcessMemoryText, GivesEveryFigureInBytes) {
  const ProcessMemory memory = ParseProcessMemory(kStatus);
  EXPECT_EQ(memory.residentBytes, 80000u * 1024);
  EXPECT_EQ(memory.peakResidentBytes, 90000u * 1024);
  EXPECT_EQ(memory.virtualBytes, 250000u * 1024);
  EXPECT_EQ(memory.peakVirtualBytes, 300000u * 1024);
  EXPECT_EQ(memory.swappedBytes, 12u * 1024);
}

TEST(ProcessMemoryText, DamagedLineGivesZeroForThatFigureOnly) {
  // The third character of the first figure is a letter O. The number must be refused whole, not
  // read as 80 up to that letter, and the line after it must still be read.
  const ProcessMemory memory = ParseProcessMemory("VmRSS:\t80O00 kB\nVmHWM:\t9 kB\n");
  EXPECT_EQ(memory.residentBytes, 0u);
  EXPECT_EQ(memory.peakResidentBytes, 9u * 1024);
}

// A kernel thread has no user memory, so its status text has no Vm lines at all.
TEST(ProcessMemoryText, KernelThreadWithoutFiguresGivesZeros) {
  const ProcessMemory memory = ParseProcessMemory("Name:\tkworker/0:1\nState:\tI (idle)\n");
  EXPECT_EQ(memory.residentBytes, 0u);
  EXPECT_EQ(memory.virtualBytes, 0u);
  EXPECT_EQ(memory.swappedBytes, 0u);
}

// ---- Reading the files ---------------------------------------------------

TEST(MemoryFiles, MissingOrUnreadableFilesGiveZero) {
  testing_support::TempFolder folder;
  // The second path is the folder itself: it exists but can't be read as a file, which is a
  // different failure from a missing one.
  for (const auto& path : {folder.path() / "no-such-file", folder.path()}) {
    EXPECT_EQ(ReadAvailableMemory(path), 0u) << path;
    EXPECT_EQ(ReadProcessMemory(path).residentBytes, 0u) << path;
  }
}

TEST(MemoryFiles, FigureFarIntoTheFileIsFound) {
  // Lines enough to push the wanted one past the first few read chunks.
  std::string text;
  // The 2000 lines take 15 to 18 bytes each, about 35 KB before the wanted line.
  for (int i = 0; i < 2000; ++i) text += "Filler" + std::to_string(i) + ":  1 kB\n";
  text += "MemAvailable: 4096 kB\n";
  testing_support::TempFolder folder;
  EXPECT_EQ(ReadAvailableMemory(folder.Write("meminfo", text)), 4096u * 1024);
}

TEST(MemoryFiles, ThisMachineAndProcessReportFigures) {
  EXPECT_GT(ReadAvailableMemory(), 0u);
  const ProcessMemory memory = ReadProcessMemory();
  EXPECT_GT(memory.residentBytes, 0u);
  // The three sizes come from one reading, so they can be compared. The peak may equal the present
  // size, and resident pages are part of the virtual size, hence "at least" in both checks.
  EXPECT_GE(memory.peakResidentBytes, memory.residentBytes);
  EXPECT_GE(memory.virtualBytes, memory.residentBytes);
}

}  // namespace
}  // namespace platform
