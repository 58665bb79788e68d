// The sound command's operands as the calls it makes into the sound
// manager, and the colour tone command's operands as the tone and flash
// fields of the system state.
#include <gtest/gtest.h>

#include "builder/event_script_screen.h"
#include "builder/event_script_sound.h"
#include "interpreter_fixture.h"
#include "recording_services.h"
#include "recording_sound_services.h"
#include "runtime/random_generator.h"
#include "state/system_state.h"

namespace interpreter_testing {
namespace {

// Feeds raw operands to single sound and screen tone commands and checks what comes out. Sound
// tests compare the recorded calls as strings, so the order of calls and each argument count. Tone
// tests have no recorder and read the fields of g_system after the command ran. V0 and V1 supply
// operands that come from variables, and the tables load them before each run.
constexpr int32_t V0 = NORMAL, V1 = NORMAL + 1;

class SoundCommandTest : public InterpreterTest {
 protected:
  // Runs one sound command with `operands` (and the file name) to its end.
  std::vector<std::string> RunSound(std::vector<int32_t> operands, std::string name = "") {
    EventScript script;
    // An empty name adds no string argument at all, rather than an empty one.
    script.Command(CMD_SOUND, std::move(operands), name.empty() ? std::vector<std::string>{} : std::vector{name});
    Step(Run(script.Build()));
    // This returns everything recorded since the last clear, so a test with several runs has to
    // clear sound_.calls between them.
    return sound_.calls;
  }

  RecordedServices text_;
  RecordedSound sound_;
};

using Calls = std::vector<std::string>;

TEST_F(SoundCommandTest, OperandsBecomeCallsAsATable) {
  // The word packs the operation (0 play, 1 preload, 2 stop, 3 release), the kind, the number, and
  // how the sound is named: 0 by that number, 1 by a variable, 2 by file name.
  const int32_t bySe = SoundWord(0, SCRIPT_SE, 3, 0);
  struct Case {
    const char* name;
    std::vector<int32_t> operands;
    int32_t v0, v1;
    Calls calls;
  };
  // After the word come fade, number variable and start position. Play shows kind, number, fade,
  // start and tag, so V0 = 45 and V1 = 1200 in the second row give Play(1,2,45,1200,0). The
  // argument counts in the case names include the command code: 8 arguments are seven operands.
  const std::vector<Case> cases = {
      {"number 65535 is passed as it is (the manager stops)", {SoundWord(0, SCRIPT_BGM, 65535, 0), 30, 0, 0}, 0, 0,
       {"Play(0,65535,30,0,0)"}},
      {"fade and start position from variables", {SoundWord(0, SCRIPT_BGS, 2, 0), V0, 0, V1}, 45, 1200,
       {"Play(1,2,45,1200,0)"}},
      {"no operand 4: start 0", {SoundWord(0, SCRIPT_BGM, 4, 0), 0, 0}, 0, 0, {"Play(0,4,0,0,0)"}},
      {"the number from a variable", {SoundWord(0, SCRIPT_BGM, 9, 1), 0, V0, 0}, 7, 0, {"Play(0,7,0,0,0)"}},
      {"stop of a variable holding -1 does nothing", {SoundWord(2, SCRIPT_BGM, 0, 1), 0, V0, 0}, -1, 0, {}},
      {"stop of a variable holding 3", {SoundWord(2, SCRIPT_BGS, 0, 1), 0, V0, 0}, 3, 0, {"StopAndRelease(1,3)"}},
      {"stop by number", {SoundWord(2, SCRIPT_SE, 6, 0), 0, 0, 0}, 0, 0, {"StopAndRelease(2,6)"}},
      {"play of -2 does nothing", {SoundWord(0, SCRIPT_SE, 0, 1), 0, V0, 0}, -2, 0, {}},
      {"preload", {SoundWord(1, SCRIPT_BGM, 12, 0), 0, 0, 0}, 0, 0, {"LoadById(0,12)"}},
      {"preload of -2 does nothing", {SoundWord(1, SCRIPT_BGM, 0, 1), 0, V0, 0}, -2, 0, {}},
      {"release of idle sounds", {SoundWord(3, SCRIPT_SE, 5, 0), 0, 0, 0}, 0, 0, {"ReleaseSounds(0)"}},
      {"an SE is tagged with operand 7 of 8 arguments", {bySe, 0, 0, 0, 0, 0, V0}, 4, 0, {"Play(2,3,0,0,4)"}},
      {"an SE of 7 arguments is not tagged", {bySe, 0, 0, 0, 0, 0}, 4, 0, {"Play(2,3,0,0,0)"}},
      {"a BGM is never tagged", {SoundWord(0, SCRIPT_BGM, 3, 0), 0, 0, 0, 0, 0, 9}, 0, 0, {"Play(0,3,0,0,0)"}},
  };
  for (const Case& c : cases) {
    sound_.calls.clear();
    g_variables.SetNumber(V0, c.v0);
    g_variables.SetNumber(V1, c.v1);
    EXPECT_EQ(RunSound(c.operands), c.calls) << c.name;
  }
}

TEST_F(SoundCommandTest, AFileNameIsEnteredThenPlayed) {
  struct Case {
    const char* name;
    int32_t kind, volume, tempo, item3, answer;
    Calls calls;
  };
  // PlayNamed shows kind, fade, third setting, volume, tempo, start and name, and its answer is
  // the number then played. For the SE the last operand, 7, is sent as 0 here and becomes the tag
  // of Play instead.
  const std::vector<Case> cases = {
      {"volume 0 plays at 100", SCRIPT_BGM, 0, 0, 2, 5,
       {"PlayNamed(0,20,2,100,100,300,\"BGM/a.ogg\")", "Play(0,5,20,300,0)"}},
      {"volume and tempo as given", SCRIPT_BGS, 60, 150, 0, 11,
       {"PlayNamed(1,20,0,60,150,300,\"BGM/a.ogg\")", "Play(1,11,20,300,0)"}},
      {"an SE takes no third setting", SCRIPT_SE, 100, 100, 7, 3,
       {"PlayNamed(2,20,0,100,100,300,\"BGM/a.ogg\")", "Play(2,3,20,300,7)"}},
      {"-10 ends the command", SCRIPT_BGM, 0, 0, 0, -10, {"PlayNamed(0,20,0,100,100,300,\"BGM/a.ogg\")"}},
  };
  for (const Case& c : cases) {
    sound_.calls.clear();
    sound_.recorder->namedAnswer = c.answer;
    EXPECT_EQ(RunSound({SoundWord(0, c.kind, 0, 2), 20, 0, 300, c.volume, c.tempo, c.item3}, "BGM/a.ogg"), c.calls)
        << c.name;
  }
}

TEST_F(SoundCommandTest, TheFileNameIsExpandedForValuesAndTurnedBackIntoText) {
  // The three bytes are the token for a literal backslash. The string is split because a b
  // directly after \x01 would be read as part of the hex escape.
  text_.ExpandTo("Sound/a\x01\x02\x01" "b.ogg");
  EXPECT_EQ(RunSound({SoundWord(1, SCRIPT_SE, 0, 2), 0, 0, 0}, "Sound/\\s[0]"),
            (Calls{"PlayNamed(2,0,0,100,100,0,\"Sound/a\\b.ogg\")", "LoadById(2,5)"}));
  ASSERT_EQ(text_.expansions.size(), 1u);
  EXPECT_EQ(text_.expansions[0].text, "Sound/\\s[0]");
  EXPECT_TRUE(text_.expansions[0].valuesOnly);
}

// The fade operand is read where it is used: once for the entry by file
// name, once for the play. A random number behind it shows each read as a
// draw, in the order of the reads.
TEST_F(SoundCommandTest, TheFadeOperandIsReadOnlyWhereItIsUsed) {
  constexpr int32_t RANDOM_0_TO_999 = 8'000'999;
  constexpr uint32_t SEED = 4242;
  // The generator's state after each number of draws, and the draws.
  g_randomState = SEED;
  std::vector<uint32_t> stateAfter = {SEED};
  std::vector<int32_t> draws;
  for (int i = 0; i < 2; ++i) {
    // This is the draw the operand itself makes, 0 to 999, so the expected fades are known before
    // a script runs.
    draws.push_back(NextRandom(RANDOM_NEXT) % 1000);
    stateAfter.push_back(g_randomState);
  }
  // With equal draws the expected calls could not tell the first read from the second.
  ASSERT_NE(draws[0], draws[1]);
  const std::string first = std::to_string(draws[0]), second = std::to_string(draws[1]);

  struct Case {
    const char* name;
    int32_t flags;
    int32_t v0, answer;
    size_t reads;
    Calls calls;
  };
  // A play by file name reads twice: the first draw goes to PlayNamed, the second to Play. An
  // answer of -2 or -10 leaves out the play and with it the second read.
  const std::vector<Case> cases = {
      {"play by number", SoundWord(0, SCRIPT_BGM, 4, 0), 0, 5, 1, {"Play(0,4," + first + ",0,0)"}},
      {"play of a variable's number", SoundWord(0, SCRIPT_BGS, 0, 1), 6, 5, 1, {"Play(1,6," + first + ",0,0)"}},
      {"play of -2", SoundWord(0, SCRIPT_SE, 0, 1), -2, 5, 0, {}},
      {"preload by number", SoundWord(1, SCRIPT_BGM, 12, 0), 0, 5, 0, {"LoadById(0,12)"}},
      {"stop by number", SoundWord(2, SCRIPT_SE, 6, 0), 0, 5, 0, {"StopAndRelease(2,6)"}},
      {"release of idle sounds", SoundWord(3, SCRIPT_SE, 0, 0), 0, 5, 0, {"ReleaseSounds(0)"}},
      {"play by file name", SoundWord(0, SCRIPT_BGM, 0, 2), 0, 5, 2,
       {"PlayNamed(0," + first + ",0,100,100,0,\"a.ogg\")", "Play(0,5," + second + ",0,0)"}},
      {"play by file name answered -2", SoundWord(0, SCRIPT_BGM, 0, 2), 0, -2, 1,
       {"PlayNamed(0," + first + ",0,100,100,0,\"a.ogg\")"}},
      {"play by file name that ends the command", SoundWord(0, SCRIPT_BGM, 0, 2), 0, -10, 1,
       {"PlayNamed(0," + first + ",0,100,100,0,\"a.ogg\")"}},
      {"preload by file name", SoundWord(1, SCRIPT_SE, 0, 2), 0, 5, 1,
       {"PlayNamed(2," + first + ",0,100,100,0,\"a.ogg\")", "LoadById(2,5)"}},
      {"stop by file name", SoundWord(2, SCRIPT_BGS, 0, 2), 0, 5, 1,
       {"PlayNamed(1," + first + ",0,100,100,0,\"a.ogg\")", "StopAndRelease(1,5)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sound_.calls.clear();
    sound_.recorder->namedAnswer = c.answer;
    g_variables.SetNumber(V0, c.v0);
    // Each case starts again from the same seed, so the draws of the case before do not shift the
    // expected ones.
    g_randomState = SEED;
    EXPECT_EQ(RunSound({c.flags, RANDOM_0_TO_999, V0, 0, 0, 0, 0}, "a.ogg"), c.calls);
    // The state also gives away a read whose value reaches no call, which the call list alone
    // would miss.
    EXPECT_EQ(g_randomState, stateAfter[c.reads]) << "expected " << c.reads << " reads of the fade operand";
  }
}

TEST_F(SoundCommandTest, TheRealManagerStopsForNumber65535AndRefusesABadKind) {
  InstallSoundServices(nullptr);
  // Starting from 4 makes the change to -1 visible. The command of kind 9 runs after the stop, so
  // a play wrongly entered as a BGM could show in the same field.
  g_system.currentBgmId = 4;
  EventScript script;
  PlaySound(script, SCRIPT_BGM, 65535);
  script.Command(CMD_SOUND, {SoundWord(0, 9, 1, 0), 0, 0, 0});
  Step(Run(script.Build()));
  EXPECT_EQ(g_system.currentBgmId, -1);
}

class ScreenToneTest : public InterpreterTest {
 protected:
  void RunTone(std::vector<int32_t> operands) {
    EventScript script;
    script.Command(CMD_SCREEN_TONE, std::move(operands));
    Step(Run(script.Build()));
  }
};

using Channels = std::array<int16_t, 3>;

TEST_F(ScreenToneTest, PercentagesBecomeChannelsAsATable) {
  struct Case {
    const char* name;
    std::vector<int32_t> operands;
    Channels target;
    int16_t length;
  };
  // A percentage p becomes (p - 100) * 255 / 100, cut toward zero: 50 gives -127.5, so -127. The
  // length is the frame count plus 1, held to 32767, the largest int16_t. Once operand 3 is
  // present, operands 3 to 5 replace the word and missing ones count as 0, so a lone 200 gives
  // {255, -255, -255}.
  const std::vector<Case> cases = {
      {"0, 150, 200", {ScreenToneWord(0, 150, 200), 10}, {-255, 127, 255}, 11},
      {"neutral over 0 frames", {ScreenToneWord(100, 100, 100), 0}, {0, 0, 0}, 1},
      {"operands 3 to 5 instead of the word", {ScreenToneWord(100, 100, 100), 5, 50, 120, 1}, {-127, 51, -252}, 6},
      {"four arguments: the missing ones are 0", {ScreenToneWord(100, 100, 100), 5, 200}, {255, -255, -255}, 6},
      {"40,000 frames are clamped", {ScreenToneWord(50, 50, 50), 40000}, {-127, -127, -127}, 32767},
      {"a variable of 2,000,000,000 frames neither wraps", {ScreenToneWord(50, 50, 50), V0}, {-127, -127, -127},
       32767},
      {"a huge percentage is clamped to the field", {0, 0, V1, 100, 100}, {32767, 0, 0}, 1},
  };
  for (const Case& c : cases) {
    g_system.tone = {9, 8, 7};
    g_variables.SetNumber(V0, 2'000'000'000);
    g_variables.SetNumber(V1, 2'000'000'000);
    RunTone(c.operands);
    EXPECT_EQ(g_system.toneTarget, c.target) << c.name;
    EXPECT_EQ(g_system.toneStart, (Channels{9, 8, 7})) << c.name << ": the change starts from the current tone";
    EXPECT_EQ(g_system.toneFramesLeft, c.length) << c.name;
    EXPECT_EQ(g_system.toneFrames, c.length) << c.name;
  }
}

TEST_F(ScreenToneTest, AFlashSetsItsColourAndLengthOnly) {
  g_system.toneTarget = {1, 2, 3};
  RunTone({ScreenToneWord(200, 0, 100, true), 30});
  // Flash channels are not shifted around 100 as the tone is: p * 255 / 100 turns 200 into 510 and
  // 100 into 255.
  EXPECT_EQ(g_system.flashColor, (Channels{510, 0, 255}));
  EXPECT_EQ(g_system.flashFramesLeft, 31);
  EXPECT_EQ(g_system.flashFrames, 31);
  EXPECT_EQ(g_system.toneTarget, (Channels{1, 2, 3})) << "the tone is left alone";
}

TEST_F(ScreenToneTest, ANegativeLengthCountsAsNone) {
  g_variables.SetNumber(V0, -50);
  // The one frame added to a length does not turn -50 into -49: the result is held at 0.
  RunTone({ScreenToneWord(200, 200, 200, true), V0});
  EXPECT_EQ(g_system.flashFramesLeft, 0);
  RunTone({ScreenToneWord(0, 0, 0), V0});
  EXPECT_EQ(g_system.toneFramesLeft, 0) << "the next frame reaches the target";
  // With no frames left, a single update puts the tone straight on its target, -255 for 0 percent.
  g_system.UpdateColorTone();
  EXPECT_EQ(g_system.tone, (Channels{-255, -255, -255}));
}

}  // namespace
}  // namespace interpreter_testing
