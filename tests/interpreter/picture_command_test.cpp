// The picture command over the recording picture services: which operands
// feed which parameter, the ranges, the keep values, the walks over the
// pictures that exist, and the picture watch's lines.
#include <gtest/gtest.h>

#include <cstdio>

#include "builder/event_script_pictures.h"
#include "interpreter_fixture.h"
#include "recording_picture_services.h"
#include "recording_services.h"
#include "picture/picture_list.h"
#include "runtime/char_code_types.h"

namespace interpreter_testing {
namespace {

// Runs picture commands and checks what reaches the picture services, what is stamped on the
// pictures and what the watch writes to the log. Scripts come either from raw operand lists, where
// presence and position matter, or from a PictureCommand that the builder turns into operands.
// Most tests use recording services, on which a picture has to be declared with Exist before a
// move, an erase or a delay reset finds it. The last fixture uses the live picture list instead.
// The value here stands in a zoom or an angle for "leave it as it is".
constexpr int32_t KEEP = -1'000'000;

class PictureCommandTest : public InterpreterTest {
 protected:
  // Runs one picture command with these operands (1..) and strings.
  void RunPicture(std::vector<int32_t> operands, std::vector<std::string> strings = {}, int32_t eventId = -1,
                  int32_t commonEvent = -1) {
    // Operands are counted from 1 in the tests' names and tables but from 0 in the vector, so
    // operand 10 is operands[9].
    EventScript script;
    script.Command(CMD_PICTURE, std::move(operands), std::move(strings));
    Step(Run(script.Build(), eventId, commonEvent));
  }
  void RunPicture(const PictureCommand& command) {
    EventScript script;
    AddPictureCommand(script, command);
    Step(Run(script.Build()));
  }
  // Returns copies in the order of recording, for tests where other operations may be recorded as
  // well.
  std::vector<PictureCall> Calls(const std::string& operation) const {
    std::vector<PictureCall> found;
    for (const PictureCall& call : services_.pictureCalls)
      if (call.operation == operation) found.push_back(call);
    return found;
  }

  // Shows are recorded for any number, whether or not Exist was called for it.
  RecordedPictureServices services_;
};

// Operands 1..n of a command whose flags word is `flags`, the picture
// number 5 and every other operand 0, with operand `at` set to `value`.
std::vector<int32_t> Operands(int32_t flags, size_t count, size_t at = 0, int32_t value = 0) {
  // The count must be at least 2, and `at` must lie within it; 0 for `at` sets nothing.
  // Operands(flags, 6, 6, 2) gives {flags, 5, 0, 0, 0, 2}.
  std::vector<int32_t> operands(count, 0);
  operands[0] = flags;
  operands[1] = 5;
  if (at != 0) operands[at - 1] = value;
  return operands;
}

TEST_F(PictureCommandTest, ARangeNeedsItsEndOperandAndIsOrdered) {
  // All the numbers the cases can reach exist, so a missing call means a wrong range and not a
  // missing picture.
  services_.Exist({1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Case {
    const char* name;
    int32_t operation;
    size_t count;    // operands present
    size_t endAt;    // the range end's operand, 0 none
    int32_t end;
    bool rangeFlag;
    int32_t first, last;
  };
  // The range end sits in operand 15 for shows and moves, 6 for erases and 3 for delay resets. It
  // counts only when both the operand and the range flag are there; otherwise the range is picture
  // 5 alone. An end below the start is swapped: 5 to 2 becomes 2 to 5.
  const Case cases[] = {
      {"show without operand 15", PICTURE_OP_SHOW, 14, 0, 0, true, 5, 5},
      {"show to 8", PICTURE_OP_SHOW, 15, 15, 8, true, 5, 8},
      {"show reversed", PICTURE_OP_SHOW, 15, 15, 2, true, 2, 5},
      {"show end without the flag", PICTURE_OP_SHOW, 15, 15, 8, false, 5, 5},
      {"move to 7", PICTURE_OP_MOVE, 15, 15, 7, true, 5, 7},
      {"move without operand 15", PICTURE_OP_MOVE, 14, 0, 0, true, 5, 5},
      {"erase to 2 by operand 6", PICTURE_OP_ERASE, 6, 6, 2, true, 2, 5},
      {"erase without operand 6", PICTURE_OP_ERASE, 5, 0, 0, true, 5, 5},
      {"delay reset to 9 by operand 3", PICTURE_OP_RESET_DELAYS, 3, 3, 9, true, 5, 9},
      {"delay reset without operand 3", PICTURE_OP_RESET_DELAYS, 2, 0, 0, true, 5, 5},
  };
  for (const Case& c : cases) {
    services_.pictureCalls.clear();
    const int32_t flags = c.operation | (c.rangeFlag ? PICTURE_COMMAND_RANGE : 0);
    RunPicture(Operands(flags, c.count, c.endAt, c.end), {"a.png"});
    std::vector<int32_t> numbers;
    int32_t first = 0, last = 0;
    for (const PictureCall& call : services_.pictureCalls) {
      // A show is handed over as one call with both ends of the range, while the other operations
      // make one call per picture, so their numbers are collected and compared as a list.
      if (call.operation == "Show") {
        first = call.first;
        last = call.last;
      } else {
        numbers.push_back(call.first);
      }
    }
    if (c.operation == PICTURE_OP_SHOW) {
      EXPECT_EQ(first, c.first) << c.name;
      EXPECT_EQ(last, c.last) << c.name;
    } else {
      std::vector<int32_t> expected;
      for (int32_t n = c.first; n <= c.last; ++n) expected.push_back(n);
      EXPECT_EQ(numbers, expected) << c.name;
    }
  }
}

// The mode sits in the flags from bit 20 up. Mode 0 uses operand 10 for both zooms, 1 for the
// height only and 2 for the width only, with 100 for the other one. Mode 3 takes the height from
// operand 19, mode 4 keeps both, and the unassigned mode 5 falls back to 100 for both.
TEST_F(PictureCommandTest, ZoomModesFeedTheTwoZooms) {
  services_.Exist({5});
  struct Case {
    int32_t mode;
    int32_t zoomX, zoomY;
  };
  // Operand 10 holds 150, operand 19 holds 70.
  const Case cases[] = {{0, 150, 150}, {1, 100, 150}, {2, 150, 100}, {3, 150, 70}, {4, KEEP, KEEP}, {5, 100, 100}};
  for (int32_t operation : {PICTURE_OP_SHOW, PICTURE_OP_MOVE}) {
    for (const Case& c : cases) {
      services_.pictureCalls.clear();
      std::vector<int32_t> operands = Operands(operation | c.mode << 20, 19, 10, 150);
      // Operand 19, which only mode 3 may read; a 70 in any other mode would show that it was read
      // by mistake.
      operands[18] = 70;
      RunPicture(operands, {"a.png"});
      ASSERT_EQ(services_.pictureCalls.size(), 1u);
      const PictureShowArgs& args = services_.pictureCalls[0].args;
      EXPECT_EQ(args.zoomX, c.zoomX) << "operation " << operation << " mode " << c.mode;
      EXPECT_EQ(args.zoomY, c.zoomY) << "operation " << operation << " mode " << c.mode;
    }
  }
}

// The blend kind, 3 here, comes from bit 8 up. A show adds 256 or 512 to it, and with both bits
// set only 512 is added, giving 515. A move drops both bits and passes the plain 3.
TEST_F(PictureCommandTest, BlendExtensionsGoToShowsOnly) {
  services_.Exist({5});
  struct Case {
    int32_t operation;
    int32_t extra;
    int32_t flags;
  };
  const Case cases[] = {
      {PICTURE_OP_SHOW, 0, 3},
      {PICTURE_OP_SHOW, PICTURE_COMMAND_BLEND_256, 3 + 256},
      {PICTURE_OP_SHOW, PICTURE_COMMAND_BLEND_512, 3 + 512},
      {PICTURE_OP_SHOW, PICTURE_COMMAND_BLEND_256 | PICTURE_COMMAND_BLEND_512, 3 + 512},
      {PICTURE_OP_MOVE, PICTURE_COMMAND_BLEND_256 | PICTURE_COMMAND_BLEND_512, 3},
  };
  for (const Case& c : cases) {
    services_.pictureCalls.clear();
    RunPicture(Operands(c.operation | 3 << 8 | c.extra, 14), {"a.png"});
    ASSERT_EQ(services_.pictureCalls.size(), 1u);
    EXPECT_EQ(services_.pictureCalls[0].args.flags, c.flags) << c.operation << " " << c.extra;
  }
}

// The values differ from each other, so two operands that changed places would be noticed. The
// angle of 450 has to arrive as it is, not brought down to 90.
TEST_F(PictureCommandTest, OperandsFeedTheShowsParameters) {
  PictureCommand show;
  show.number = 5;
  show.frames = 30;
  show.divX = 4;
  show.divY = 2;
  show.pattern = 3;
  show.opacity = 128;
  show.x = 11;
  show.y = -12;
  show.angle = 450;
  show.anchor = PICTURE_ANCHOR_CENTER;
  show.relative = true;
  show.color = 0x503264;
  show.delay = 6;
  show.text = "Picture/a.png";
  RunPicture(show);
  ASSERT_EQ(services_.pictureCalls.size(), 1u);
  const PictureCall& call = services_.pictureCalls[0];
  EXPECT_EQ(call.operation, "Show");
  EXPECT_EQ(call.text, "Picture/a.png");
  EXPECT_EQ(call.values, std::vector<int32_t>{0});  // not the window form
  const PictureShowArgs& a = call.args;
  EXPECT_EQ(std::vector<int32_t>({a.frames, a.divX, a.divY, a.pattern, a.opacity, a.x, a.y, a.angle, a.anchor,
                                  a.color, a.delay}),
            std::vector<int32_t>({30, 4, 2, 3, 128, 11, -12, 450, 1, 0x503264, 6}));
  EXPECT_TRUE(a.relative);
}

// A show that ends at operand 12 gets the colour 0x646464, which is 100 in each channel, and a
// delay of 0. An erase passes 0x1000000, one above the largest 24-bit colour, so it cannot be
// mistaken for a real one. Its delay is operand 4, or 0 when the command ends at operand 3.
TEST_F(PictureCommandTest, ColourAndDelayDefaultWhenAbsentAndTheEraseKeepsTheColour) {
  services_.Exist({5});
  RunPicture(Operands(PICTURE_OP_SHOW, 12), {"a.png"});
  RunPicture({PICTURE_OP_ERASE, 5, 40}, {});
  RunPicture({PICTURE_OP_ERASE, 5, 40, 9}, {});
  ASSERT_EQ(services_.pictureCalls.size(), 3u);
  EXPECT_EQ(services_.pictureCalls[0].args.color, 0x646464);
  EXPECT_EQ(services_.pictureCalls[0].args.delay, 0);
  EXPECT_EQ(services_.pictureCalls[1].values, std::vector<int32_t>({40, 0, 0x1000000}));
  EXPECT_EQ(services_.pictureCalls[2].values, std::vector<int32_t>({40, 9, 0x1000000}));
}

// Each channel is held to 0 to 200 before packing: 300 becomes 200, 100 stays and -5 becomes 0.
// Without the clamp, 300 would spill out of its byte and a negative value would disturb the other
// channels.
TEST_F(PictureCommandTest, ColourFromVariablesIsClampedPerChannel) {
  g_variables.SetNumber(NORMAL + 1, 300);
  g_variables.SetNumber(NORMAL + 2, 100);
  g_variables.SetNumber(NORMAL + 3, -5);
  std::vector<int32_t> operands = Operands(PICTURE_OP_SHOW, 18, 13, PICTURE_COLOR_FROM_OPERANDS);
  // Operands 16 to 18 hold the addresses of the three number variables, not the channel values;
  // the marker in operand 13 makes the command look there.
  operands[15] = NORMAL + 1;
  operands[16] = NORMAL + 2;
  operands[17] = NORMAL + 3;
  RunPicture(operands, {"a.png"});
  ASSERT_EQ(services_.pictureCalls.size(), 1u);
  EXPECT_EQ(services_.pictureCalls[0].args.color, 200 * 65536 + 100 * 256 + 0);
}

// The kind comes from bit 4 up. The variable kinds take their text from the string variable in
// operand 12, the others from the command's own string. In a file name, a line break from a
// variable turns into the two characters backslash and n, while a window's text keeps the real
// break. Corners change the call for the file kinds only, and kinds 5 and 15 do nothing.
TEST_F(PictureCommandTest, KindsChooseTheShowAndTheName) {
  g_variables.SetString(STRING + 1, nullptr, "Picture/a\nb.png");
  struct Case {
    int32_t kind;
    bool corners;
    const char* operation;
    const char* name;
    int32_t windowForm;
  };
  const Case cases[] = {
      {PICTURE_DISPLAY_FILE, false, "Show", "Picture/s0.png", 0},
      {PICTURE_DISPLAY_FILE_VARIABLE, false, "Show", "Picture/a\\nb.png", 0},
      {PICTURE_DISPLAY_WINDOW, false, "Show", "Picture/s0.png", 1},
      {PICTURE_DISPLAY_WINDOW_VARIABLE, false, "Show", "Picture/a\nb.png", 1},
      {PICTURE_DISPLAY_FILE, true, "ShowFreeTransform", "Picture/s0.png", -1},
      {PICTURE_DISPLAY_FILE_VARIABLE, true, "ShowFreeTransform", "Picture/a\\nb.png", -1},
      {PICTURE_DISPLAY_WINDOW, true, "Show", "Picture/s0.png", 1},
      {5, false, nullptr, nullptr, 0},
      {15, false, nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    services_.pictureCalls.clear();
    // 25 operands, because the four-corner form reads as far as operand 25.
    std::vector<int32_t> operands =
        Operands(PICTURE_OP_SHOW | c.kind << 4 | (c.corners ? PICTURE_COMMAND_FOUR_CORNERS : 0), 25, 12, STRING + 1);
    RunPicture(operands, {"Picture/s0.png"});
    if (!c.operation) {
      EXPECT_TRUE(services_.pictureCalls.empty()) << c.kind;
      continue;
    }
    ASSERT_EQ(services_.pictureCalls.size(), 1u) << c.kind;
    EXPECT_EQ(services_.pictureCalls[0].operation, c.operation) << c.kind;
    EXPECT_EQ(services_.pictureCalls[0].text, c.name) << c.kind;
    // A free transform records its corners in values instead of the window form, so -1 skips this
    // comparison.
    if (c.windowForm >= 0) {
      EXPECT_EQ(services_.pictureCalls[0].values, std::vector<int32_t>{c.windowForm}) << c.kind;
    }
  }
}

// The first corner is the ordinary x and y, and the other three come from operands 20 to 25. The
// show passes the divisions 2 and 3 after the eight coordinates; the move has no use for them and
// passes the eight alone.
TEST_F(PictureCommandTest, FourCornersTakeOperands8And9And20To25AndKeepZoomsAndAngle) {
  services_.Exist({5});
  PictureCommand show;
  show.number = 5;
  show.x = 1;
  show.y = 2;
  // The zoom and the angle are set on purpose: both must be ignored and arrive as KEEP, since the
  // corners alone give the shape.
  show.zoom = 150;
  show.angle = 90;
  show.divX = 2;
  show.divY = 3;
  show.corners = std::array<int32_t, 6>{3, 4, 5, 6, 7, 8};
  show.text = "a.png";
  RunPicture(show);
  PictureCommand move = show;
  move.operation = PICTURE_OP_MOVE;
  RunPicture(move);
  ASSERT_EQ(services_.pictureCalls.size(), 2u);
  EXPECT_EQ(services_.pictureCalls[0].operation, "ShowFreeTransform");
  EXPECT_EQ(services_.pictureCalls[0].values, std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7, 8, 2, 3}));
  EXPECT_EQ(services_.pictureCalls[1].operation, "MoveFreeTransform");
  EXPECT_EQ(services_.pictureCalls[1].values, std::vector<int32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
  for (const PictureCall& call : services_.pictureCalls) {
    EXPECT_EQ(std::vector<int32_t>({call.args.zoomX, call.args.zoomY, call.args.angle}),
              std::vector<int32_t>({KEEP, KEEP, KEEP}));
  }
}

// The text must be expanded before the picture services see it, with the ids of the run that shows
// it: map event 8, common event 4 and map 1.
TEST_F(PictureCommandTest, ATextShowExpandsItsTextInTheRunningContext) {
  std::vector<ExpandCall> expansions;
  auto text = std::make_unique<RecordingTextServices>();
  text->calls = &expansions;
  text->answer = "expanded";
  InstallTextServices(std::move(text));
  PictureCommand show;
  show.number = 5;
  show.display = PICTURE_DISPLAY_TEXT;
  show.text = "v=\\v[4]";
  EventScript script;
  AddPictureCommand(script, show);
  Step(Run(script.Build(), 8, 4));
  // Taken out before the first ASSERT, which may leave the test early: the recorder points at the
  // local expansions list and must not outlive it.
  InstallTextServices(nullptr);
  ASSERT_EQ(services_.pictureCalls.size(), 1u);
  EXPECT_EQ(services_.pictureCalls[0].operation, "ShowText");
  EXPECT_EQ(services_.pictureCalls[0].text, "expanded");
  ASSERT_EQ(expansions.size(), 1u);
  EXPECT_EQ(expansions[0].text, "v=\\v[4]");
  EXPECT_EQ(std::vector<int32_t>({expansions[0].mapEventId, expansions[0].commonEventId, expansions[0].mapId}),
            std::vector<int32_t>({8, 4, 1}));
  EXPECT_FALSE(expansions[0].valuesOnly);
  EXPECT_EQ(expansions[0].maxBytes, MESSAGE_TEXT_MAX_BYTES) << "bounded as a message's text";
}

TEST_F(PictureCommandTest, AMoveOfARangeMovesAndStampsOnlyThePicturesThatExist) {
  services_.Exist({3, 7, 12});
  g_map.mapId = 6;
  PictureCommand move = PictureMove(1, 40, 50, 20);
  move.rangeEnd = 10;
  EventScript script;
  script.Wait(0).Wait(0);
  AddPictureCommand(script, move);
  Step(Run(script.Build(), 8, 4));
  const std::vector<PictureCall> moves = Calls("Move");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].first, 3);
  EXPECT_EQ(moves[1].first, 7);
  EXPECT_EQ(moves[0].args.x, 40);
  EXPECT_EQ(moves[0].args.color, 0x1000000);
  EXPECT_EQ(moves[0].args.flags, 15);  // the blend kept
  for (int32_t n : {3, 7}) {
    const Vizu_Picture& p = services_.Picture(n);
    EXPECT_EQ(std::vector<int32_t>({p.shownByMap, p.shownByEvent, p.shownByCommonEvent, p.shownAtLine}),
              std::vector<int32_t>({6, 8, 4, 2}))
        << n;
    EXPECT_EQ(std::vector<int32_t>({p.movedByMap, p.movedByEvent, p.movedByCommonEvent, p.movedAtLine}),
              std::vector<int32_t>({6, 8, 4, 2}))
        << n << ": the mover's own record";
  }
  EXPECT_EQ(services_.Picture(12).shownByMap, -1);
  EXPECT_EQ(services_.Picture(12).movedByMap, -1);
}

// Picture 5 exists, is watched and is named by both commands, so the empty call list and the empty
// log come from the operations 4 and 15 being unknown and not from a missing target.
TEST_F(PictureCommandTest, OtherOperationsDoNothing) {
  services_.Exist({5});
  g_watchedPictures[5] = 1;
  RunPicture(Operands(4 | PICTURE_COMMAND_RANGE, 15), {"a.png"});
  RunPicture(Operands(15, 15), {"a.png"});
  EXPECT_TRUE(services_.pictureCalls.empty());
  EXPECT_TRUE(g_errorLogText.empty());
}

// The range 10 to 1 is turned round and logged upwards, so 4 comes before 6 although 6 was marked
// first, and 11 lies outside it. Picture 6 does not exist but is logged all the same: the watch
// goes by number, whereas the move itself goes by existing pictures.
TEST_F(PictureCommandTest, TheWatchLogsEachWatchedNumberOfTheRangeInOrder) {
  services_.Exist({4});
  g_watchedPictures[11] = 1;
  g_watchedPictures[6] = 1;
  g_watchedPictures[4] = 1;
  PictureCommand move = PictureMove(10, 0, 0, 5);
  move.rangeEnd = 1;
  move.delay = 30;
  EventScript script;
  for (int i = 0; i < 12; ++i) script.Wait(0);
  AddPictureCommand(script, move);
  AddPictureCommand(script, PictureErase(4, 0));
  Step(Run(script.Build(), 7));
  EXPECT_EQ(g_errorLogText,
            "# PictureWatch=> 4 <Move(D30)>\r\n     -->[MapEv7/12\x8d\x73]\r\n"
            "# PictureWatch=> 6 <Move(D30)>\r\n     -->[MapEv7/12\x8d\x73]\r\n"
            "# PictureWatch=> 4 <Delete>\r\n     -->[MapEv7/13\x8d\x73]\r\n");
  EXPECT_EQ(g_debugWindowDirty, 1);
}

// With no map event (-1), the location names common event 5 instead. The log is written in the
// game's code page, so it is converted to UTF-8 to be compared with readable text. The test needs
// the iconv program on the machine.
TEST_F(PictureCommandTest, TheWatchNamesTheOperationAndTheCommonEventInTheGamesCodePage) {
  // The index is global and picks the code page, so it is put back before the comparison, after
  // the conversion has used it.
  const int32_t keptIndex = g_charCodeIndex;
  g_charCodeIndex = 1;
  g_watchedPictures[2] = 1;
  PictureCommand show;
  show.number = 2;
  show.delay = 3;
  show.text = "a.png";
  EventScript script;
  AddPictureCommand(script, show);
  script.Command(CMD_PICTURE, {PICTURE_OP_RESET_DELAYS, 2});
  Step(Run(script.Build(), -1, 5));
  folder_.Write("log.txt", g_errorLogText);
  const int codePage = CodePageOfLocaleName(GameLocaleName());
  const std::string command = "iconv -f CP" + std::to_string(codePage) + " -t UTF-8 '" +
                              (folder_.path() / "log.txt").string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string converted;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) converted.append(buffer, n);
  // iconv ends with an error on bytes that are not valid in the code page, so 0 also shows that
  // the log was well formed.
  EXPECT_EQ(pclose(pipe), 0);
  g_charCodeIndex = keptIndex;
  EXPECT_EQ(converted,
            "# PictureWatch=> 2 <New(D3)>\r\n     -->[ｺﾓﾝ5/0行]\r\n"
            "# PictureWatch=> 2 <Delay Reset>\r\n     -->[ｺﾓﾝ5/1行]\r\n");
}

// A closed debug window silences the watch but must not stop the show itself.
TEST_F(PictureCommandTest, WithTheDebugWindowClosedNothingIsLogged) {
  g_debugWindowOpen = 0;
  g_watchedPictures[5] = 1;
  RunPicture(Operands(PICTURE_OP_SHOW, 14), {"a.png"});
  EXPECT_TRUE(g_errorLogText.empty());
  EXPECT_EQ(services_.pictureCalls.size(), 1u);
}

}  // namespace
}  // namespace interpreter_testing

namespace interpreter_testing {
namespace {

// The default services on the live picture list: a range of two billion
// numbers reaches the few pictures that exist, and only them.
class PictureCommandOnLiveListTest : public InterpreterTest {
 protected:
  // The pictures go straight into the vector, past whatever normally adds them, so the index has
  // to be rebuilt before a command looks one up by number. The three numbers lie far apart, so a
  // walk that counted through the range instead of the list would take billions of steps.
  void SetUp() override {
    InterpreterTest::SetUp();
    ResetPictureList();
    for (int32_t n : {3, 999'999, 1'999'999'999}) {
      Vizu_Picture picture;
      picture.number = n;
      g_pictureList.pictures.push_back(std::move(picture));
    }
    g_pictureList.RebuildIndex();
  }
  void TearDown() override {
    // The live list is global, so these pictures are removed before the next test.
    ResetPictureList();
    InterpreterTest::TearDown();
  }
};

TEST_F(PictureCommandOnLiveListTest, AHugeRangeMovesErasesAndResetsTheExistingPictures) {
  // Numbers of a million and more come from variables.
  g_variables.SetNumber(NORMAL + 5, 2'000'000'000);
  // The two bounds used below: the moves cover 2 to 2000000000 and so all three pictures, and the
  // delay reset starts at 1500000000 and so finds only the last one.
  g_variables.SetNumber(NORMAL + 6, 1'500'000'000);
  PictureCommand move = PictureMove(NORMAL + 5, 40, 30, 20);
  move.rangeEnd = 2;
  // The same move with a delay of 5 is queued on each picture instead of starting at once, which
  // gives the later delay reset something to clear.
  PictureCommand delayed = move;
  delayed.delay = 5;
  // Without a delay the erase starts at once. Its range ends at 999999, so it takes in the second
  // picture as its last number and leaves the third alone.
  PictureCommand erase = PictureErase(1, 30);
  erase.rangeEnd = 999'999;
  EventScript script;
  AddPictureCommand(script, move);
  AddPictureCommand(script, delayed);
  script.Command(CMD_PICTURE, {PICTURE_OP_RESET_DELAYS | PICTURE_COMMAND_RANGE, NORMAL + 6, NORMAL + 5});
  AddPictureCommand(script, erase);
  // One step carries out all four commands, and no picture is updated between them.
  Step(Run(script.Build(), 2));
  const std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
  ASSERT_EQ(pictures.size(), 3u);
  for (const Vizu_Picture& p : pictures) {
    EXPECT_EQ(p.x, 40) << p.number;
    // The first two pictures were moved over 20 frames and then erased over 30, so the erase's
    // length replaced the move's. The third was never erased and still has 20.
    EXPECT_EQ(p.framesTotal, p.number == 1'999'999'999 ? 20 : 30) << p.number;
    EXPECT_EQ(p.shownByEvent, 2) << p.number;
  }
  // The first two still hold their delayed move, because the reset did not reach them and an erase
  // leaves the queue alone. The third lost its entry to the reset.
  EXPECT_EQ(pictures[0].delays->delayQueue.size(), 1u);
  EXPECT_EQ(pictures[1].delays->delayQueue.size(), 1u);
  EXPECT_TRUE(pictures[2].delays->delayQueue.empty());
  EXPECT_TRUE(pictures[0].erasing);
  EXPECT_TRUE(pictures[1].erasing);
  EXPECT_FALSE(pictures[2].erasing);
}

}  // namespace
}  // namespace interpreter_testing
