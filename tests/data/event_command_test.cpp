// Event commands and move routes in their one byte form: what the builder
// and the save writer write reads back, the sizes the form promises, and
// damaged data refused without reading past its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/data_file_writer.h"
#include "data/event_command.h"
#include "data/file_cursor.h"
#include "data/record_io.h"
#include "data/save_cursor.h"

namespace {

class RecordTest : public ::testing::Test {
 protected:
  // The cursors are globals, and this runs even after a failed ASSERT, so no test starts with
  // another's bytes or overflow flag.
  void TearDown() override {
    g_fileCursor.Release();
    ResetSaveState();
  }
  // The bytes `write` puts into a UTF-8 data-file body.
  template <typename F>
  std::vector<uint8_t> Body(F write) {
    // Without a header the result is only what `write` produced, so tests can compare sizes and
    // bytes directly.
    DataFileWriter writer(NO_HEADER, {});
    write(writer);
    return writer.Finish();
  }
};

// Covers the cases that are easy to lose: a negative argument and indent, an empty string before a
// multi-byte one, and a route with both a full and an empty command. The first argument, 150, is
// the command's code.
EventCommand SampleCommand() {
  EventCommand command;
  command.arguments = {150, 0x12, -7};
  command.indent = -2;
  command.strings = {"", "テキスト"};
  MoveRoute route;
  route.settings = {1, 2, 3, 4, 5, 6};
  route.commands = {{9, {1, 2}, "a"}, {0, {}, ""}};
  command.route = {route};
  return command;
}

TEST_F(RecordTest, CommandReadsBackWithItsRoute) {
  const EventCommand original = SampleCommand();
  g_fileCursor.Assign(Body([&](DataFileWriter& w) { original.Write(w); }));
  // The bytes have no header that could tell their encoding, so it is set by hand.
  g_fileCursor.utf8 = true;
  EventCommand back;
  ASSERT_TRUE(back.Read());
  EXPECT_EQ(back.arguments, original.arguments);
  EXPECT_EQ(back.indent, -2);
  EXPECT_EQ(back.strings, original.strings);
  ASSERT_EQ(back.route.size(), 1u);
  EXPECT_EQ(back.route[0].settings, original.route[0].settings);
  ASSERT_EQ(back.route[0].commands.size(), 2u);
  EXPECT_EQ(back.route[0].commands[0].arguments, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(back.route[0].commands[0].text, "a");
  EXPECT_EQ(g_fileCursor.Remaining(), 0);
}

TEST_F(RecordTest, PlainCommandTakesFourPlusFourBytesPerArgument) {
  EventCommand command;
  command.arguments = {1, 2, 3};
  // The code counts as an argument, so three arguments take 4 + 12 = 16 bytes. The other four are
  // the argument count, the indent, the string count and the route flag.
  EXPECT_EQ(Body([&](DataFileWriter& w) { command.Write(w); }).size(), 4u + 4u * 3u);
}

TEST_F(RecordTest, RouteSettingsAreStoredInTheirFileOrder) {
  // Six settings of one byte each, then a four-byte command count of 0. Passing false to Read
  // takes them from the file cursor, true from the save cursor.
  g_fileCursor.Assign({3, 3, 3, 1, 0, 2, 0, 0, 0, 0});
  MoveRoute route;
  ASSERT_TRUE(route.Read(false));
  EXPECT_EQ(route.settings[ROUTE_MOVE_TYPE], 1);
  EXPECT_EQ(route.settings[ROUTE_ANIMATION_SPEED], 3);
  EXPECT_EQ(route.settings[ROUTE_MOVE_SPEED], 3);
  EXPECT_EQ(route.settings[ROUTE_MOVE_FREQUENCY], 3);
  EXPECT_EQ(route.settings[ROUTE_CHARACTER_OPTIONS], 0);
  EXPECT_EQ(route.settings[ROUTE_OPTIONS], 2);
}

TEST_F(RecordTest, EmptyRouteTextIsStoredAsOneZeroByte) {
  MoveRouteCommand command{5, {}, ""};
  // Code 5, no arguments, a length of 1 and the closing zero, which the length includes.
  EXPECT_EQ(Body([&](DataFileWriter& w) { command.Write(w); }), (std::vector<uint8_t>{5, 0, 1, 0}));
}

TEST_F(RecordTest, OverlongRouteTextAndArgumentsAreCutToFit) {
  MoveRouteCommand command;
  command.arguments.assign(300, 7);
  // The length is one byte and counts the closing zero, so at most 254 bytes of text fit. 253
  // letters and the 3 bytes of "あ" make 256, so the whole character goes rather than a part of it.
  command.text = std::string(253, 'a') + "あい";  // 259 bytes; "あ" would straddle the limit
  g_fileCursor.Assign(Body([&](DataFileWriter& w) { command.Write(w); }));
  g_fileCursor.utf8 = true;
  FileCursorSource source(g_fileCursor);
  MoveRouteCommand back;
  ASSERT_TRUE(back.Read(source));
  EXPECT_EQ(back.arguments.size(), MAX_ROUTE_ARGUMENTS);
  EXPECT_EQ(back.text, std::string(253, 'a')) << "cut before the character that does not fit";
  // The stored counts must be those of the cut data; the original 300 or 259 would make the read
  // end elsewhere.
  EXPECT_EQ(g_fileCursor.Remaining(), 0);
}

TEST_F(RecordTest, RouteInTheSaveFormReadsBackAndOverrunsSetOverflow) {
  MoveRoute route;
  route.settings = {1, 3, 4, 5, 0, 1};
  route.commands = {{14, {2}, "x"}};
  g_saveCursor.StartWriting(true);
  route.WriteSave();
  const int32_t measured = g_saveCursor.position;
  g_saveCursor.StartWriting(false);
  route.WriteSave();
  // The measuring pass and the writing pass must give the same size.
  ASSERT_EQ(g_saveCursor.Size(), measured);

  std::vector<uint8_t> bytes = g_saveCursor.buffer;
  g_saveCursor.StartReading(bytes);
  MoveRoute back;
  ASSERT_TRUE(back.Read(true));
  EXPECT_EQ(back.settings, route.settings);
  EXPECT_EQ(back.commands[0].text, "x");

  // Removes the closing zero of "x", so the stored length of 2 reaches one byte past the end.
  bytes.pop_back();
  g_saveCursor.StartReading(bytes);
  EXPECT_FALSE(MoveRoute().Read(true));
  EXPECT_TRUE(g_saveCursor.overflow);
}

// A route of the largest command count is read; one more is refused by its
// count, before any command is read (the bytes for all of them are there).
TEST_F(RecordTest, RouteCommandCountsAreReadUpToTheLargest) {
  struct Case {
    int32_t count;
    bool read;
  };
  for (const Case c : {Case{MAX_ROUTE_COMMANDS, true}, Case{MAX_ROUTE_COMMANDS + 1, false}}) {
    std::vector<uint8_t> bytes = {0, 0, 0, 0, 0, 0};
    // The count is stored lowest byte first, behind the six settings.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(c.count >> shift));
    for (int32_t i = 0; i < c.count; ++i) bytes.insert(bytes.end(), {7, 0, 0});  // code 7, no arguments, no text
    g_saveCursor.StartReading(bytes);
    MoveRoute route;
    EXPECT_EQ(route.Read(true), c.read) << c.count;
    // No overflow even for the refused route: its bytes are all there, so only the limit on the
    // count can have stopped it.
    EXPECT_FALSE(g_saveCursor.overflow) << c.count;
    if (c.read) {
      ASSERT_EQ(route.commands.size(), static_cast<size_t>(c.count));
      EXPECT_EQ(route.commands.back().code, 7);
      EXPECT_EQ(g_saveCursor.position, static_cast<int32_t>(bytes.size())) << "every command read";
    }
  }
}

TEST_F(RecordTest, DamagedCommandsAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Counts of one byte are signed: 0x80 is -128 and 0xFF is -1. The row with five arguments needs
  // 20 bytes and has 4. In the last route, code 3 without arguments announces 9 bytes of text, but
  // only one follows.
  for (const Case& c : std::vector<Case>{
           {"negative argument count", {0x80, 0, 0, 0}},
           {"arguments beyond the end", {5, 1, 0, 0, 0}},
           {"negative string count", {0, 0, 0xFF, 0}},
           {"string length zero", {0, 0, 1, 0, 0, 0, 0, 0}},
           {"string beyond the end", {0, 0, 1, 9, 0, 0, 0, 'a'}},
           {"route cut short", {0, 0, 0, 1, 0, 0, 0}},
           {"route count negative", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
           {"route command text beyond the end", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 9, 'a'}},
           {"nothing at all", {}},
       }) {
    g_fileCursor.Assign(c.bytes);
    EventCommand command;
    EXPECT_FALSE(command.Read()) << c.what;
  }
}

TEST_F(RecordTest, CommandWithoutArgumentsHasCodeZeroAndCanTakeTheEndCode) {
  // The smallest command there is: no arguments, indent 0, no strings, no route.
  g_fileCursor.Assign({0, 0, 0, 0});
  EventCommand command;
  ASSERT_TRUE(command.Read());
  EXPECT_EQ(command.code(), 0);
  // The code lives in the first argument, so setting it on an empty command has to create that
  // argument.
  command.SetCode(CMD_END);
  EXPECT_EQ(command.arguments, (std::vector<int32_t>{CMD_END}));
}

}  // namespace
