// "BasicData/CommonEvent.dat" and ".common" files: records of every part
// count, the numbering, the damaged cases and their messages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "builder/common_events_writer.h"
#include "catalogue/message_catalog.h"
#include "data/common_events_file.h"
#include "address_space_limit.h"
#include "data_game_fixture.h"
#include "signal_child.h"
#include "runtime/error_log.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;

// The tests build common events, encode them with the writer, put the bytes into the game folder
// and load them back into the global g_commonEvents. Shape arguments and bytes changed by hand
// give records with fewer parts, wrong markers and damaged counts, whose outcome is read from the
// return value, the message boxes, the log and the files on disk. LoadCommonEvents reads the
// game's one file and returns 1 or 0. ImportCommonEvents adds the events of a separate file from a
// given index on, and returns how many it read or -1.
class CommonEventsTest : public DataGameTest {
 protected:
  // The event list is global, so it is put back to its initial state here. Import tests that start
  // at index 1 count on finding that state.
  void TearDown() override {
    InitCommonEventVector();
    DataGameTest::TearDown();
  }
  void WriteFile(const std::vector<CommonEvent>& events, DataFileOptions options = {},
                 const CommonEventsFileShape& shape = {}) {
    Put("Data/BasicData/CommonEvent.dat", WriteCommonEventsFile(events, std::move(options), shape));
  }
};

CommonEvent SampleEvent(const std::string& name, int32_t storedNumber = 0) {
  CommonEvent event;
  event.number = storedNumber;
  event.name = name;
  event.trigger = 0x13;
  event.conditionVariable = 2'000'005;
  event.compareValue = 4;
  EventCommand say;
  say.arguments = {101, 0};
  say.strings = {"こんにちは"};
  // The empty command at the end is needed: a list of commands closes with an end command, and a
  // record with no commands at all is refused as damaged.
  event.commands = {say, EventCommand{}};
  event.returnSlot = 7;
  event.keptNote = "note";
  event.keptTexts[10] = "last kept text";
  event.keptTextLists[2] = {"a", "b"};
  event.keptNumberLists[9] = {1, 2, 3};
  return event;
}

struct FileCase {
  const char* name;
  DataFileOptions options;
};

class CommonEventsFiles : public CommonEventsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(CommonEventsFiles, EveryFieldReadsBack) {
  // The stored 7 differs from the event's index 0 on purpose, to show which of the two the loader
  // uses.
  WriteFile({SampleEvent("最初", 7), SampleEvent("second")}, GetParam().options);
  ASSERT_EQ(LoadCommonEvents(), 1);
  ASSERT_EQ(g_commonEvents.size(), 2u);
  const CommonEvent& first = g_commonEvents[0];
  EXPECT_EQ(first.number, 0) << "numbered by index, not by the stored number";
  EXPECT_EQ(first.name, "最初");
  EXPECT_EQ(first.trigger, 0x13);
  EXPECT_EQ(first.conditionVariable, 2'000'005);
  EXPECT_EQ(first.compareValue, 4);
  ASSERT_EQ(first.commands.size(), 2u);
  EXPECT_EQ(first.commands[0].strings, (std::vector<std::string>{"こんにちは"}));
  EXPECT_EQ(first.commands[1].code(), CMD_END) << "the last command ends the list";
  EXPECT_EQ(first.returnSlot, 7);
  EXPECT_EQ(first.keptNote, "note");
  EXPECT_EQ(first.keptTexts[10], "last kept text");
  EXPECT_EQ(first.keptTextLists[2], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(first.keptNumberLists[9], (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(g_commonEvents[1].number, 1);
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, CommonEventsFiles,
                         ::testing::Values(FileCase{"PlainUtf8", {}}, FileCase{"ScrambledUtf8", ScrambledWith(4, 5, 6)},
                                           FileCase{"ScrambledCp932", ScrambledWith(0, 9, 0, false)},
                                           FileCase{"PlainCp932", [] {
                                                      DataFileOptions o;
                                                      o.utf8 = false;
                                                      return o;
                                                    }()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file large enough to be mapped is unscrambled in the process's own copy
// of its pages: it reads back every time, and the file keeps its bytes.
TEST_F(CommonEventsTest, ALargeScrambledFileReadsAgainAndStaysAsItWasOnDisk) {
  CommonEvent big = SampleEvent("big");
  big.keptNote = std::string(100000, 'n');
  const std::vector<uint8_t> file = WriteCommonEventsFile({big, SampleEvent("second")}, ScrambledWith(4, 5, 6));
  const std::string path = Put("Data/BasicData/CommonEvent.dat", file);
  // Loads the raw file directly, because the cursor's buffer has to be looked at before a full
  // load goes through it.
  ASSERT_TRUE(LoadWholeFile(g_dataFolder + "BasicData/CommonEvent.dat"));
  EXPECT_TRUE(g_fileCursor.buffer.mapped()) << "a file this large is mapped";
  // Unscrambling works in place on the mapped pages. If those changes reached the file, the second
  // load would unscramble plain bytes and fail.
  for (int load = 0; load < 2; ++load) {
    ASSERT_EQ(LoadCommonEvents(), 1);
    ASSERT_EQ(g_commonEvents.size(), 2u);
    EXPECT_EQ(g_commonEvents[0].keptNote, big.keptNote);
    EXPECT_EQ(g_commonEvents[1].name, "second");
  }
  std::ifstream onDisk(path, std::ios::binary);
  const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(onDisk), std::istreambuf_iterator<char>()};
  EXPECT_EQ(stored, file);
}

TEST_F(CommonEventsTest, RecordEndingAfterPartOneKeepsTheDefaults) {
  CommonEventsFileShape shape;
  // The record stops before the part that holds the return slot and the kept texts, so the
  // sample's 7 and its texts never reach the file and the defaults of a new event must show.
  shape.records.lastPart = 1;
  WriteFile({SampleEvent("a")}, {}, shape);
  ASSERT_EQ(LoadCommonEvents(), 1);
  const CommonEvent& event = g_commonEvents[0];
  EXPECT_EQ(event.returnSlot, -1);
  EXPECT_EQ(event.keptNote, "");
  EXPECT_EQ(event.keptTexts.size(), COMMON_KEPT_TEXT_COUNT);
  EXPECT_EQ(event.keptTexts[10], "");
}

TEST_F(CommonEventsTest, UnknownPartOneMarkerShowsTheVersionMessageAndReadsPartTwo) {
  CommonEventsFileShape shape;
  shape.records.lastPart = 2;
  // The marker is one the reader does not know. It reports this and goes on, so the box and the
  // text from part two are both expected.
  shape.records.partOneMarker = 0x91;
  WriteFile({SampleEvent("a")}, {}, shape);
  ASSERT_EQ(LoadCommonEvents(), 1);
  EXPECT_EQ(g_commonEvents[0].keptTexts[10], "last kept text");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, GetCatalogText("読み込み失敗"));
  EXPECT_EQ(game_.Read(std::string(ERROR_LOG_FILE_NAME)), Boxes()[0].text + "\r\n\r\n\r\n--------------------\r\n")
      << "the report outlives its box";
}

TEST_F(CommonEventsTest, ZeroCommandsMakeTheLoadFailWithTheDamageMessage) {
  CommonEvent event = SampleEvent("a");
  event.commands.clear();
  WriteFile({event});
  EXPECT_EQ(LoadCommonEvents(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Error");
  EXPECT_NE(Boxes()[0].text.find("Data/BasicData/CommonEvent.dat"), std::string::npos);
}

TEST_F(CommonEventsTest, AFilePastTheMemoryLimitIsReportedAsDamaged) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  // Each event holds its texts and lists apart: some times what it takes in
  // the file, so a few MB of file need more than the limit leaves.
  WriteFile(std::vector<CommonEvent>(40'000, SampleEvent("many")));
  // The limit holds for a whole process, so the load runs in a child and the parent's later tests
  // keep their memory. The file is written before this, outside the limit of 24 MiB.
  EXPECT_EXIT(
      {
        RequireInChild(LimitAddressSpace(24u << 20), "the limit is set");
        RequireInChild(LoadCommonEvents() == 0, "the load fails");
        RequireInChild(Boxes().size() == 1 && Boxes()[0].caption == "Error" &&
                           Boxes()[0].text.find("Data/BasicData/CommonEvent.dat") != std::string::npos,
                       "the file is reported as damaged, by its name");
        RequireInChild(g_commonEvents.empty(), "nothing of it is kept");
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CommonEventsTest, VersionAndEndBytesAreChecked) {
  struct Case {
    uint8_t version, endByte;
    int32_t expected;
  };
  // 0x91 is refused with the same end byte 0x90 that passes in the case before it, so there the
  // version alone is at fault. 0xC9 is good as a version but not as an end byte.
  for (const Case& c : {Case{0x8F, 0x8F, 1}, Case{0xC9, 0x90, 1}, Case{0x91, 0x90, 0}, Case{0x90, 0xC9, 0}}) {
    CommonEventsFileShape shape;
    shape.version = c.version;
    shape.endByte = c.endByte;
    WriteFile({SampleEvent("a")}, {}, shape);
    EXPECT_EQ(LoadCommonEvents(), c.expected) << std::hex << int(c.version) << " " << int(c.endByte);
  }
  // The game cannot run without its common events: a wrong version or end
  // byte ends it, and is said.
  EXPECT_EQ(Boxes().size(), 2u) << "each refusal of a wrong version or end byte is said";
}

TEST_F(CommonEventsTest, MissingFileShowsItsMessage) {
  EXPECT_EQ(LoadCommonEvents(), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, GetCatalogText("コモンイベントデータの読み込みに失敗しました"));
}

TEST_F(CommonEventsTest, FlippedByteRenamesTheFileAndEndsTheProgram) {
  WriteFile({SampleEvent("a")}, ScrambledWith(1, 2, 3));
  const std::string path = folder_ + "Data/BasicData/CommonEvent.dat";
  std::string bytes = game_.Read("Data/BasicData/CommonEvent.dat");
  bytes[26] = static_cast<char>(bytes[26] ^ 0x01);  // a byte of the first compare value
  game_.Write("Data/BasicData/CommonEvent.dat", bytes);
  // The first choice of name is taken, so the damaged file has to be renamed with one more letter,
  // and the file already there is not replaced.
  game_.Write("Data/BasicData/CommonEvent.dat.broken", "taken");
  // In this fixture the end of the program arrives as an exception, so a load that returns at all
  // has missed the flipped bit.
  try {
    LoadCommonEvents();
    FAIL() << "the check must fail";
  } catch (const ProgramExited& exited) {
    EXPECT_EQ(exited.code, 1);
  }
  EXPECT_TRUE(std::filesystem::exists(path + ".brokenx"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CommonEventsTest, EveryCutEndsInTheReadersOutcomeWithoutACrash) {
  const std::vector<uint8_t> whole = WriteCommonEventsFile({SampleEvent("a"), SampleEvent("b")}, {});
  // Starts with an empty file and stops one byte short of the whole, so each length must fail,
  // including those that end exactly between two records.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Put("Data/BasicData/CommonEvent.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
    EXPECT_EQ(LoadCommonEvents(), 0) << "cut at " << cut;
  }
}

TEST_F(CommonEventsTest, HugeEventCountIsRefusedBeforeAllocating) {
  std::vector<uint8_t> file = WriteCommonEventsFile({SampleEvent("a")}, {});
  // The event count is a little-endian number at offsets 11 to 14. These bytes make it 0x7FFFFFFF,
  // or 2,147,483,647 events.
  file[11] = 0xFF, file[12] = 0xFF, file[13] = 0xFF, file[14] = 0x7F;
  Put("Data/BasicData/CommonEvent.dat", file);
  EXPECT_EQ(LoadCommonEvents(), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CommonEventsTest, ImportAppendsAndNumbersFromTheStart) {
  ResizeCommonEventVector(10);
  g_charCodeIndex = 1;
  const std::string path =
      Put("Data/more.common", WriteCommonImportFile({SampleEvent("x"), SampleEvent("日本"), SampleEvent("z")}, true));
  // The list holds indexes 0 to 9, so the three events land at 10, 11 and 12. Their stored numbers
  // are all 0 and are replaced by the index.
  EXPECT_EQ(ImportCommonEvents(path, 10), 3);
  ASSERT_EQ(g_commonEvents.size(), 13u);
  EXPECT_EQ(g_commonEvents[11].name, "日本");
  EXPECT_EQ(g_commonEvents[12].number, 12);
  EXPECT_EQ(g_commonEvents[9].name, "") << "entries before the start stay";
}

TEST_F(CommonEventsTest, ImportOfACodePageFileConvertsItsTexts) {
  const std::string path = Put("Data/more.common", WriteCommonImportFile({SampleEvent("日本")}, false, 1));
  EXPECT_EQ(ImportCommonEvents(path, 1), 1);
  EXPECT_EQ(g_commonEvents[1].name, "日本");
}

TEST_F(CommonEventsTest, ImportRefusesAWrongMagicAndAMissingFile) {
  const std::vector<uint8_t> wrong = {1, 2, 3, 4, 0, 0, 0, 0};
  EXPECT_EQ(ImportCommonEvents(Put("Data/w.common", wrong), 1), -1);
  EXPECT_EQ(ImportCommonEvents(folder_ + "Data/none.common", 1), -1);
  // The one entry is the list's initial state: neither refusal may grow or clear it.
  EXPECT_EQ(g_commonEvents.size(), 1u);
}

TEST_F(CommonEventsTest, ImportCountIsHeldToWhatTheFileHolds) {
  std::vector<uint8_t> file = WriteCommonImportFile({SampleEvent("x")}, true);
  // The count follows the four magic bytes, at offsets 4 to 7, so this sets its top byte and turns
  // 1 into 2,130,706,433.
  file[7] = 0x7F;  // the count: near two thousand million
  // The result is the number of events really read, not the number claimed. The size check after
  // it shows that the list was not grown to the claim either.
  EXPECT_EQ(ImportCommonEvents(Put("Data/big.common", file), 1), 1);
  EXPECT_LT(g_commonEvents.size(), 100u);
}

}  // namespace
