// Recording inputs as runs, playing them back, and reading the save form.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/system_language.h"
#include "fake_kit.h"
#include "platform/font/font_system.h"
#include "platform/render/renderer.h"
#include "runtime/error_box_host.h"
#include "game_folder_fixture.h"
#include "runtime/error_log.h"
#include "runtime/input_replay.h"
#include "runtime/random_generator.h"

namespace {

// Pairs a record's code with its value so that whole records can be compared at once. The tests
// record frames as runs of equal button masks, turn the entries into save bytes, read them back
// and play them frame by frame. Playback changes the record and shares the random state, the
// finished flag and the error log with the rest of the program, so the fixture resets these around
// each test. A second fixture adds an error box that plays the same record while a report is open.
struct Entry {
  uint8_t code;
  int32_t value;
  bool operator==(const Entry&) const = default;
};

// Codes and values lie in two parallel lists, so both must have the same length.
std::vector<Entry> EntriesOf(const Vizu_Replay& replay) {
  std::vector<Entry> entries;
  for (size_t i = 0; i < replay.codes.size(); ++i) entries.push_back({replay.codes[i], replay.values[i]});
  return entries;
}

// The save form of `entries`, after a present byte of 1.
std::vector<uint8_t> SaveForm(const std::vector<Entry>& entries) {
  // After the present byte comes the entry count in four bytes, lowest byte first. Each entry is
  // then a code byte and its value: four bytes from REPLAY_CODE_FIRST_VALUE on, otherwise one, so
  // a run {5, 0x01} takes two bytes.
  std::vector<uint8_t> bytes{1};
  const auto putInt32 = [&](int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
  };
  putInt32(static_cast<int32_t>(entries.size()));
  for (const Entry& entry : entries) {
    bytes.push_back(entry.code);
    if (entry.code >= REPLAY_CODE_FIRST_VALUE) {
      putInt32(entry.value);
    } else {
      bytes.push_back(static_cast<uint8_t>(entry.value));
    }
  }
  return bytes;
}

// Plays one frame and packs the eight buttons into a mask. They start uninitialised, so PlayFrame
// has to set every one of them.
uint8_t PlayMask(Vizu_Replay& replay) {
  bool up, down, left, right, b1, b2, b3, b4;
  replay.PlayFrame(up, down, left, right, b1, b2, b3, b4);
  return ReplayMask(up, down, left, right, b1, b2, b3, b4);
}

class InputReplayTest : public runtime_testing::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    // Must come before a test constructs its Vizu_Replay, because a new record takes the current
    // seed as its first entry.
    NextRandom(RANDOM_SET, 777);
    savedLanguage_ = g_systemLanguage;
    // The log texts are compared with their Japanese wording.
    SetSystemLanguage(LANGUAGE_JAPANESE);
    g_replayFinished = 0;
  }
  void TearDown() override {
    SetSystemLanguage(savedLanguage_);
    g_replayFinished = 0;
    g_randomState = 0;
    g_errorLogText.clear();
    GameFolderTest::TearDown();
  }
  std::string Log() { return game_.Read(ERROR_LOG_FILE_NAME); }

  int32_t savedLanguage_ = 0;
};

TEST_F(InputReplayTest, ANewRecordStartsWithTheSeed) {
  const Vizu_Replay replay;
  EXPECT_EQ(EntriesOf(replay), (std::vector<Entry>{{REPLAY_CODE_SEED, 777}}));
  EXPECT_EQ(replay.runMask, 0);
  EXPECT_EQ(replay.runLength, 0);
}

TEST_F(InputReplayTest, LongRunsAreStoredInPiecesOf240) {
  Vizu_Replay replay;
  const uint8_t mask = ReplayMask(true, false, false, false, true, false, false, false);
  // 500 frames split into 240 + 240 + 20; the last 20 stay in the open run until FlushRun stores
  // them.
  for (int frame = 0; frame < 500; ++frame) replay.RecordFrame(mask);
  EXPECT_EQ(EntriesOf(replay), (std::vector<Entry>{{REPLAY_CODE_SEED, 777}, {240, mask}, {240, mask}}));
  EXPECT_EQ(replay.runLength, 20);
  replay.FlushRun();
  EXPECT_EQ(EntriesOf(replay).back(), (Entry{20, mask}));
  EXPECT_EQ(replay.runLength, 0);
}

TEST_F(InputReplayTest, AFirstFrameWithNothingPressedIsARunOfMaskZero) {
  Vizu_Replay replay;
  // The empty run already has mask 0, so this frame lengthens it to 1. The change to 0x10 then
  // stores it as {1, 0} and opens a new run.
  replay.RecordFrame(0);
  replay.RecordFrame(0x10);
  EXPECT_EQ(EntriesOf(replay), (std::vector<Entry>{{REPLAY_CODE_SEED, 777}, {1, 0}}));
  EXPECT_EQ(replay.runMask, 0x10);
  EXPECT_EQ(replay.runLength, 1);
}

TEST_F(InputReplayTest, RecordedFramesPlayBackInOrderThenTheEndIsReported) {
  const std::vector<uint8_t> frames = {0, 0, 0x01, 0x01, 0x01, 0x90, 0x0A, 0x0A, 0xFF, 0};
  Vizu_Replay recorded;
  for (uint8_t mask : frames) recorded.RecordFrame(mask);
  recorded.FlushRun();

  Vizu_Replay played;
  const std::vector<uint8_t> save = SaveForm(EntriesOf(recorded));
  size_t position = 0;
  ASSERT_TRUE(played.Read(save, position));
  EXPECT_EQ(position, save.size());

  for (size_t frame = 0; frame < frames.size(); ++frame) EXPECT_EQ(PlayMask(played), frames[frame]) << frame;
  EXPECT_EQ(g_replayFinished, 0);
  // One frame past the end gives an empty mask and sets the finished flag. It is counted as well,
  // hence 11 frames played for 10 recorded.
  EXPECT_EQ(PlayMask(played), 0);
  EXPECT_EQ(g_replayFinished, 1);
  EXPECT_EQ(played.framesPlayed, static_cast<int32_t>(frames.size()) + 1);
  EXPECT_EQ(Log(), "\u30EA\u30D7\u30EC\u30A4\u30C7\u30FC\u30BF\u304C\u7D42\u4E86\u3057\u307E\u3057\u305F\r\n\r\n\r\n"
                   "--------------------\r\n");
}

TEST_F(InputReplayTest, ARunIsUsedUpFrameByFrameAndThenPassedOver) {
  Vizu_Replay replay;
  replay.codes = {REPLAY_CODE_SEED, 3, 1};
  replay.values = {777, 0x01, 0x02};
  EXPECT_EQ(PlayMask(replay), 0x01);
  EXPECT_EQ(PlayMask(replay), 0x01);
  EXPECT_EQ(PlayMask(replay), 0x01);
  // The length is counted down in the record itself, here from 3 to 0, so a record can't be played
  // twice without reading it again.
  EXPECT_EQ(replay.codes[1], 0);
  EXPECT_EQ(PlayMask(replay), 0x02);
}

TEST_F(InputReplayTest, SeedChecksAreComparedFromTheTenthEntryOn) {
  Vizu_Replay replay;
  replay.codes = {REPLAY_CODE_SEED, REPLAY_CODE_SEED_CHECK};
  replay.values = {777, 5};
  // The runs of length 0 are passed over and only move the later checks to indexes 10 and 11. The
  // check at index 1 would mismatch too, but lies too early to be compared, so just the last one,
  // 5 against 777, is logged.
  for (int i = 0; i < 8; ++i) replay.codes.push_back(0), replay.values.push_back(0);
  replay.codes.insert(replay.codes.end(), {REPLAY_CODE_SEED_CHECK, REPLAY_CODE_SEED_CHECK, 1});
  replay.values.insert(replay.values.end(), {777, 5, 0x04});

  EXPECT_EQ(PlayMask(replay), 0x04);  // playback goes on after a mismatch
  EXPECT_EQ(Log(), "\u4E71\u6570\u30B7\u30FC\u30C9\u304C\u9055\u3044\u307E\u3059 \u4FDD\u5B58=5 \u73FE\u5728=777\r\n"
                   "\r\n\r\n--------------------\r\n");
}

// The error box polls the game's input, and so plays the record on while it
// waits. A report made during playback must never meet its own entry again.
class ReplayingBoxHost final : public ErrorBoxHost {
 public:
  // Keeps a reference, so the record must outlive the installed box.
  explicit ReplayingBoxHost(Vizu_Replay& replay) : replay_(replay) {}
  platform::Renderer* Screen() override { return &screen_; }
  platform::FontSystem* Fonts() override { return &fonts_; }
  void Present() override { ++boxes; }
  ErrorBoxInput PollInput() override {
    // As the game's poll: nothing is played once the record has ended. Past
    // a few polls a re-entering report would loop for ever: stop it.
    if (++polls <= 3 && g_replayFinished == 0) boxMasks.push_back(PlayMask(replay_));
    return {true, true, false};
  }
  int boxes = 0;
  int polls = 0;
  // Frames used up by the box while it polled; the caller that triggered the report never gets
  // them.
  std::vector<uint8_t> boxMasks;

 private:
  Vizu_Replay& replay_;
  // Must be declared before the screen and the fonts, which are constructed with it.
  platform::HandleRegistry handles_;
  platform::Renderer screen_{handles_, 640, 480};
  platform::FontSystem fonts_{handles_};
};

class ReplayInTheErrorBoxTest : public InputReplayTest {
 protected:
  void SetUp() override {
    InputReplayTest::SetUp();
    auto host = std::make_unique<ReplayingBoxHost>(replay_);
    // Taken before the move, so that the tests can still read the counters of the installed box.
    host_ = host.get();
    InstallErrorBoxHost(std::move(host));
  }
  void TearDown() override {
    // Takes the box away while the record it refers to still exists.
    InstallErrorBoxHost(nullptr);
    InputReplayTest::TearDown();
  }
  runtime_testing::ScopedFakeKit kit_;
  Vizu_Replay replay_;
  ReplayingBoxHost* host_ = nullptr;
};

TEST_F(ReplayInTheErrorBoxTest, TheEndOfTheRecordIsReportedOnce) {
  // With nothing but the seed, the first frame meets the end. The finished flag has to be set
  // before the report opens, or the box's poll would play again, meet the end again and report it
  // a second time.
  replay_.codes = {REPLAY_CODE_SEED};
  replay_.values = {777};
  EXPECT_EQ(PlayMask(replay_), 0);
  EXPECT_EQ(host_->boxes, 1);
  EXPECT_EQ(g_replayFinished, 1);
}

TEST_F(ReplayInTheErrorBoxTest, ASeedMismatchIsReportedOnceAndTheBoxPlaysTheNextFrame) {
  replay_.codes = {REPLAY_CODE_SEED};
  replay_.values = {777};
  // Nine empty runs after the seed put the check at index 10, where it is compared.
  for (int i = 0; i < 9; ++i) replay_.codes.push_back(0), replay_.values.push_back(0);
  replay_.codes.insert(replay_.codes.end(), {REPLAY_CODE_SEED_CHECK, 1, 1});
  replay_.values.insert(replay_.values.end(), {5, 0x04, 0x08});
  // The box opened by the mismatch plays 0x04, so the interrupted call goes on with 0x08. Playback
  // must have stepped past the check before reporting it, or the nested call would report it
  // again.
  EXPECT_EQ(PlayMask(replay_), 0x08);
  EXPECT_EQ(host_->boxes, 1);
  EXPECT_EQ(host_->boxMasks, std::vector<uint8_t>{0x04});
}

TEST_F(InputReplayTest, APresentByteOtherThanOneLeavesTheLiveRecord) {
  Vizu_Replay replay;
  replay.RecordFrame(0x20);
  replay.FlushRun();
  const std::vector<Entry> before = EntriesOf(replay);
  // Only the present byte is consumed; the two bytes after it belong to whatever is read next.
  const std::vector<uint8_t> save = {0, 9, 9};
  size_t position = 0;
  EXPECT_TRUE(replay.Read(save, position));
  EXPECT_EQ(position, 1u);
  EXPECT_EQ(EntriesOf(replay), before);
}

TEST_F(InputReplayTest, ATruncatedRecordKeepsTheEntriesReadSoFar) {
  std::vector<uint8_t> save = SaveForm({{REPLAY_CODE_SEED, 1234}, {5, 0x01}, {7, 0x02}});
  save.resize(save.size() - 1);  // the last entry loses its value
  Vizu_Replay replay;
  size_t position = 0;
  EXPECT_FALSE(replay.Read(save, position));
  // The code 7 had been read, but without its value the entry stays {0, 0}.
  EXPECT_EQ(EntriesOf(replay), (std::vector<Entry>{{REPLAY_CODE_SEED, 1234}, {5, 0x01}, {0, 0}}));
}

TEST_F(InputReplayTest, ACountTheDataCannotHoldIsRefusedBeforeAnythingIsAllocated) {
  Vizu_Replay replay;
  const std::vector<Entry> before = EntriesOf(replay);
  // Three bytes follow the count, while even 3 entries need at least six. The other two counts are
  // the largest int32 and a negative one, which would turn huge if taken as unsigned.
  for (const int32_t count : {0x7FFFFFFF, -1, 3}) {
    std::vector<uint8_t> save = {1};
    for (int i = 0; i < 4; ++i) save.push_back(static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i)));
    save.insert(save.end(), {1, 0x01, 2});  // room for one entry at most
    size_t position = 0;
    EXPECT_FALSE(replay.Read(save, position)) << count;
    EXPECT_EQ(EntriesOf(replay), before) << count;
  }
}

TEST_F(InputReplayTest, DataEndingBeforeTheCountIsDamaged) {
  Vizu_Replay replay;
  for (const std::vector<uint8_t>& save : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 0}}) {
    size_t position = 0;
    EXPECT_FALSE(replay.Read(save, position));
    EXPECT_LE(position, save.size());
  }
  const std::vector<uint8_t> save = {1};
  // Here size minus position would wrap round to a huge unsigned number, so the bounds must be
  // compared without that subtraction.
  size_t position = 5;  // a reader already past the end
  EXPECT_FALSE(replay.Read(save, position));
}

}  // namespace
