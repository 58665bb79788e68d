// "CommonEvent.dat" and ".common" files written by a short python script from
// the files' published layout (tests/data/independent/common_events_files.py),
// not by our builder: every part of a record, the newest and oldest version
// bytes, code-page texts and the import's two magic numbers, each field checked.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/common_events_file.h"
#include "data_game_fixture.h"
#include "test_fonts.h"

#ifndef VIZU_INDEPENDENT_FIXTURES
#error "VIZU_INDEPENDENT_FIXTURES must name the folder the fixture scripts write to"
#endif

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
  return testing_support::ReadFileBytes(std::string(VIZU_INDEPENDENT_FIXTURES) + "/" + name);
}

class IndependentCommonEvents : public data_testing::DataGameTest {
 protected:
  void TearDown() override {
    InitCommonEventVector();
    DataGameTest::TearDown();
  }
  int32_t Load(const std::string& fixture) {
    Put("Data/BasicData/CommonEvent.dat", Fixture(fixture));
    return LoadCommonEvents();
  }
};

// The record with all five parts, written once in UTF-8 and once in code page 932.
void ExpectFullRecord(const CommonEvent& e, int32_t number) {
  EXPECT_EQ(e.number, number);  // the stored 7 gives way to the index
  EXPECT_EQ(e.name, "共通 Event");
  EXPECT_EQ(e.trigger, 0x62);
  EXPECT_EQ(e.startKind(), COMMON_START_PARALLEL_IF);
  EXPECT_EQ(e.conditionOperator(), 6);
  EXPECT_EQ(e.conditionVariable, -1);
  EXPECT_EQ(e.compareValue, INT32_MIN);
  EXPECT_EQ(e.keptBytes[0], 0xAB);
  EXPECT_EQ(e.keptBytes[1], 0xCD);
  ASSERT_EQ(e.commands.size(), 3u);
  EXPECT_EQ(e.commands[0].arguments, (std::vector<int32_t>{101, -1, INT32_MAX}));
  EXPECT_EQ(e.commands[0].indent, -1);
  EXPECT_EQ(e.commands[0].strings, (std::vector<std::string>{"こんにちは", ""}));
  EXPECT_TRUE(e.commands[0].route.empty());
  EXPECT_EQ(e.commands[1].arguments, (std::vector<int32_t>{201, 0}));
  EXPECT_EQ(e.commands[1].indent, 3);
  ASSERT_EQ(e.commands[1].route.size(), 1u);
  const MoveRoute& route = e.commands[1].route[0];
  EXPECT_EQ(route.settings, (std::array<uint8_t, 6>{1, 4, 5, 6, 0x1F, 1}));
  ASSERT_EQ(route.commands.size(), 2u);
  EXPECT_EQ(route.commands[0].code, 7);
  EXPECT_EQ(route.commands[0].arguments, (std::vector<int32_t>{-5, 9}));
  EXPECT_EQ(route.commands[0].text, "go");
  EXPECT_EQ(route.commands[1].code, 0);
  EXPECT_TRUE(route.commands[1].arguments.empty());
  EXPECT_EQ(route.commands[1].text, "");
  EXPECT_EQ(e.commands[2].code(), CMD_END);  // the loader marks the last command
  EXPECT_EQ(e.keptByteList, (std::vector<uint8_t>{9, 8, 7}));
  EXPECT_EQ(e.keptByteListText, "バイト");
  ASSERT_EQ(e.keptTexts.size(), 12u);  // one more than the default
  EXPECT_EQ(e.keptTexts[0], "t0");
  EXPECT_EQ(e.keptTexts[3], "");
  EXPECT_EQ(e.keptTexts[11], std::string(300, 'X'));
  ASSERT_GE(e.keptFlags.size(), 10u);  // three stored, the default ten kept
  EXPECT_EQ(e.keptFlags[0], 1);
  EXPECT_EQ(e.keptFlags[2], 3);
  EXPECT_EQ(e.keptFlags[3], 0);
  ASSERT_EQ(e.keptTextLists.size(), 10u);
  EXPECT_EQ(e.keptTextLists[0], (std::vector<std::string>{"a", "ぶ"}));
  EXPECT_TRUE(e.keptTextLists[1].empty());
  EXPECT_EQ(e.keptTextLists[2], (std::vector<std::string>{"c"}));
  ASSERT_EQ(e.keptNumberLists.size(), 10u);
  EXPECT_EQ(e.keptNumberLists[0], (std::vector<int32_t>{-1, 0, 1}));
  EXPECT_EQ(e.keptNumberLists[3], (std::vector<int32_t>{INT32_MAX}));
  ASSERT_EQ(e.keptNumbers.size(), 5u);
  EXPECT_EQ(e.keptNumbers[0], 5);
  EXPECT_EQ(e.keptNumbers[1], -6);
  EXPECT_EQ(e.keptNumbers[4], 0);
  EXPECT_EQ(e.keptNumber, -77);
  ASSERT_EQ(e.keptLongTexts.size(), 100u);
  EXPECT_EQ(e.keptLongTexts[0], "L0");
  EXPECT_EQ(e.keptLongTexts[99], "最後");
  EXPECT_EQ(e.keptNote, "ノート");
  EXPECT_EQ(e.keptLastText, "last");
  EXPECT_EQ(e.returnSlot, 42);
}

// Ends after part 1: every kept field of the later parts keeps its default.
void ExpectShortRecord(const CommonEvent& e, int32_t number, const std::string& name) {
  EXPECT_EQ(e.number, number);
  EXPECT_EQ(e.name, name);
  EXPECT_EQ(e.trigger, 0x13);
  EXPECT_EQ(e.conditionVariable, 1'600'003);
  EXPECT_EQ(e.compareValue, 0);
  ASSERT_EQ(e.commands.size(), 1u);
  EXPECT_EQ(e.commands[0].code(), CMD_END);
  EXPECT_EQ(e.keptTexts.size(), 11u);
  EXPECT_EQ(e.keptNumbers, std::vector<int32_t>(5, 0));
  EXPECT_EQ(e.keptNumber, 0);
  EXPECT_EQ(e.keptNote, "");
  EXPECT_EQ(e.returnSlot, -1);
}

// Ends after part 2, written in code page 932.
void ExpectPartTwoRecord(const CommonEvent& e, int32_t number) {
  EXPECT_EQ(e.number, number);
  EXPECT_EQ(e.name, "二部");
  EXPECT_EQ(e.trigger, 0x01);
  EXPECT_EQ(e.conditionVariable, 2'000'000);
  EXPECT_EQ(e.compareValue, 10);
  EXPECT_EQ(e.keptBytes[0], 1);
  EXPECT_EQ(e.keptBytes[1], 2);
  ASSERT_EQ(e.commands.size(), 1u);
  EXPECT_EQ(e.commands[0].code(), CMD_END);
  EXPECT_EQ(e.commands[0].arguments.size(), 2u);
  EXPECT_EQ(e.commands[0].strings, (std::vector<std::string>{"ｶﾅ"}));
  EXPECT_EQ(e.keptByteList.size(), 1u);
  EXPECT_EQ(e.keptByteListText, "");
  ASSERT_EQ(e.keptTexts.size(), 11u);  // never shortened below the default
  EXPECT_EQ(e.keptTexts[0], "only");
  EXPECT_EQ(e.keptTexts[1], "");
  ASSERT_EQ(e.keptNumberLists.size(), 10u);
  EXPECT_EQ(e.keptNumberLists[0], (std::vector<int32_t>{3}));
  EXPECT_EQ(e.keptNumbers, std::vector<int32_t>(5, 0));
  EXPECT_EQ(e.keptLongTexts.size(), 100u);
  EXPECT_EQ(e.keptLongTexts[0], "");
  EXPECT_EQ(e.returnSlot, -1);
}

TEST_F(IndependentCommonEvents, NewestVersionReadsEveryPart) {
  ASSERT_EQ(Load("common_newest_utf8.dat"), 1);
  ASSERT_EQ(g_commonEvents.size(), 2u);
  ExpectFullRecord(g_commonEvents[0], 0);
  ExpectShortRecord(g_commonEvents[1], 1, "");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndependentCommonEvents, OldestVersionInTheCodePageReadsEveryPart) {
  ASSERT_EQ(Load("common_oldest_cp932.dat"), 1);
  ASSERT_EQ(g_commonEvents.size(), 2u);
  ExpectPartTwoRecord(g_commonEvents[0], 0);
  ExpectFullRecord(g_commonEvents[1], 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndependentCommonEvents, TheVersionByteC9IsNoEndByte) {
  EXPECT_EQ(Load("common_end_c9.dat"), 0);
  EXPECT_EQ(Boxes().size(), 1u) << "the refusal ends the game, and is said";
}

TEST_F(IndependentCommonEvents, ImportOfUtf8TextsAppendsFromTheStartNumber) {
  ResizeCommonEventVector(10);
  EXPECT_EQ(ImportCommonEvents(Put("Data/more.common", Fixture("import_utf8.common")), 10), 3);
  ASSERT_EQ(g_commonEvents.size(), 13u);
  ExpectShortRecord(g_commonEvents[10], 10, "甲");
  ExpectFullRecord(g_commonEvents[11], 11);
  ExpectShortRecord(g_commonEvents[12], 12, "丙");
  EXPECT_EQ(g_commonEvents[9].number, 9);
  EXPECT_EQ(g_commonEvents[9].name, "");
}

TEST_F(IndependentCommonEvents, ImportOfCodePageTextsConvertsThem) {
  EXPECT_EQ(ImportCommonEvents(Put("Data/old.common", Fixture("import_cp932.common")), 1), 1);
  ASSERT_EQ(g_commonEvents.size(), 2u);
  ExpectPartTwoRecord(g_commonEvents[1], 1);
}

}  // namespace
