// The system state's save record: written and read back byte for byte at
// the version the writer produces, older versions read from records cut at
// the version's end, and damaged records refused without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/save_cursor.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "state/database_seam.h"
#include "state/system_state.h"
#include "shell_state_fixture.h"

namespace {

using shell_testing::ShellStateTest;

// Every field of the record set to a value other than its default.
Vizu_System Unusual() {
  // The tests below lean on particular values here: the filter words, the party list's texts, the
  // six font faces and the key codes. Changing one means changing the expected bytes or lengths
  // that go with it.
  Vizu_System s;
  s.reservedByte1 = 7;
  s.reservedByte2 = 8;
  s.playSeconds = 3661;
  s.reservedInt = -5;
  s.currentBgmId = 4;
  s.currentBgsId = 6;
  s.windowValues = {1, 2, 3, 4, 5, 17, 18, 19, 7};
  s.tone = {-10, 20, -30};
  s.toneTarget = {1, 2, 3};
  s.toneStart = {4, 5, 6};
  s.toneFramesLeft = 9;
  s.toneFrames = 10;
  s.flashColor = {100, 110, 120};
  s.flashFramesLeft = 3;
  s.flashFrames = 4;
  s.fontSize = 18;
  s.panoramaValues = {2, 3, 4};
  s.fogValues = {5, 6, 7, 8, 9};
  s.moveDuringEvents = 1;
  s.playerCompanionGraphic = 33;
  s.keyRepeatDelay = 20;
  s.keyRepeatInterval = 4;
  s.systemValue5 = 55;
  s.systemValue6 = 66;
  s.systemValue40 = 44;
  s.systemValue41 = 41;
  s.systemValue9 = 9;
  s.systemValue11 = 11;
  s.systemValue10 = 10;
  s.systemValue14 = 0;
  s.scrollLocked = 1;
  s.systemValue21 = 21;
  s.systemValue73 = 73;
  s.transitionRuleIndex = 2;
  s.transitionTime = 30;
  s.transitionWaits = 1;
  // The empty text in the middle still takes room in the record: four bytes of length and one
  // closing byte, so these three take 13, 5 and 13 bytes.
  s.storedPartyGraphics = {"hero.png", "", "mage.png"};
  s.followerCompanionGraphics = {1, 2, 3, 4, 5, 6};
  s.systemValue22 = 22;
  s.panoramaImage = 1;
  s.fogImage = 2;
  s.systemValue59 = 59;
  s.systemValue60 = 60;
  s.keyCode1 = 145;
  s.padMask1 = 0x20;
  s.keyCode2 = 144;
  s.padMask2 = 0x10;
  s.keyCode3 = 157;
  s.padMask3 = 0x400;
  s.followerSpacing = 3;
  s.messageTexts = {"first", "second"};
  s.frameCounter = 9999999;
  s.bgmMasterVolume = 50;
  s.bgsMasterVolume = 60;
  s.seMasterVolume = 70;
  s.currentBgmName = "town.ogg";
  s.currentBgmVolume = 80;
  s.currentBgmTempo = 90;
  s.currentBgmLoop = 1;
  s.currentBgsName = "rain.ogg";
  s.currentBgsVolume = 81;
  s.currentBgsTempo = 91;
  s.currentBgsLoop = 2;
  s.panoramaName = "sky.png";
  s.fogName = "mist.png";
  s.cursorVisible = 0;
  s.formationOn = 0;
  s.furtherTexts = {"a", "bb", "ccc"};
  s.characterOffsetY = 49;
  s.systemValue42 = 42;
  s.routeRunsAtOnce = 1;
  s.systemValue23 = 23;
  s.tileImageMode = 1;
  s.systemValue123 = 123;
  s.systemValue125 = 125;
  s.smoothMap = 1;
  s.systemValue127 = 127;
  s.systemValue129 = 129;
  s.systemValue130 = 130;
  s.cameraOffsetX = -16;
  s.cameraOffsetY = 16;
  s.systemValue134 = 0;
  s.systemValue135 = 0;
  s.filterValue = 1;
  s.mapFilter.hueMode = 2;
  s.screenFilter.hueMode = 3;
  // The four filter groups sit at different places in the two filters, so a swapped filter or a
  // shifted word changes the byte pattern that ScreenFiltersKeepTheirSavedWordOrder looks for.
  s.mapFilter.hsb = {11, 12, 13};
  s.mapFilter.blurFrames = 14;
  s.screenFilter.hsbFrom = {21, 22, 23};
  s.screenFilter.blurFrom = 24;
  s.mapMaskUse = 1;
  s.systemValue26 = 26;
  s.systemValue27 = 27;
  s.intAfterFontFaces = 5;
  s.fifthSlotFace = "Serif";
  // Six faces are more than a new state holds, which makes the reader lengthen its list.
  s.fontFaces = {"A", "B", "C", "D", "E", "F"};
  s.savedInputLocks.switches[3] = 0;
  s.savedInputLocks.keys[200] = 0;
  s.savedInputLocks.devices[1] = 0;
  s.systemValue146 = 0;
  return s;
}

// The record in the layout of `version` (the current one by default).
std::vector<uint8_t> WriteRecord(Vizu_System& s, int16_t version = SAVE_VERSION_WRITTEN) {
  // The layout follows the global version, so it must be set before either pass. The first pass
  // only measures and leaves the byte count in the cursor's position; the second fills the buffer.
  // Both must take the same path through WriteSave, or the sizes differ. The check is an EXPECT
  // because googletest's ASSERT macros cannot be used in a function that returns a value.
  g_saveVersion = version;
  g_saveCursor.StartWriting(true);
  s.WriteSave();
  const int32_t measured = g_saveCursor.position;
  g_saveCursor.StartWriting(false);
  s.WriteSave();
  EXPECT_EQ(measured, g_saveCursor.Size()) << "the measuring pass sized the record differently";
  return g_saveCursor.buffer;
}

// Reads `bytes` as a record of `version` into `s`.
bool ReadRecord(Vizu_System& s, std::vector<uint8_t> bytes, int16_t version) {
  // Version and text flag are process-wide, and an earlier write may have left another version
  // there, so each read sets its own. The bytes come in by value and are moved into the cursor,
  // which leaves the caller's record whole for later comparison.
  g_saveVersion = version;
  g_saveUtf8 = 1;
  g_saveCursor.StartReading(std::move(bytes));
  return s.ReadSave();
}

// Reading a record reaches the window, as CursorFlagIsAppliedWhenRead shows, and the screenshot
// test needs a renderer, so each test gets a kit of its own. It is removed before the shell state
// is reset.
class SystemRecordTest : public ShellStateTest {
 protected:
  void SetUp() override {
    ShellStateTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  }
  void TearDown() override {
    platform::RemoveKit();
    ShellStateTest::TearDown();
  }
};

TEST_F(SystemRecordTest, CurrentVersionReadsBackByteForByte) {
  Vizu_System source = Unusual();
  const std::vector<uint8_t> bytes = WriteRecord(source);
  Vizu_System copy;
  ASSERT_TRUE(ReadRecord(copy, bytes, SAVE_VERSION_WRITTEN));
  // A reader that stops early could still return true, so the position is checked against the full
  // length as well.
  EXPECT_EQ(g_saveCursor.position, static_cast<int32_t>(bytes.size())) << "the reader left bytes unread";
  EXPECT_FALSE(g_saveCursor.overflow);
  // Writing the copy again compares the whole stored state at once. A value that the record does
  // not carry cannot show up here; the checks that follow look at some fields directly.
  EXPECT_EQ(WriteRecord(copy), bytes);
  EXPECT_EQ(copy.currentBgmName, "town.ogg");
  EXPECT_EQ(copy.fontFaces.size(), 6u) << "a longer list from the save grows the live one";
  EXPECT_EQ(copy.savedInputLocks, source.savedInputLocks);
  EXPECT_EQ(copy.mapFilter, source.mapFilter);
  EXPECT_EQ(copy.screenFilter, source.screenFilter);
}

TEST_F(SystemRecordTest, ScreenFiltersKeepTheirSavedWordOrder) {
  Vizu_System source = Unusual();
  const std::vector<uint8_t> bytes = WriteRecord(source);
  // The two hue modes, then each filter's twelve words in field order.
  std::vector<int32_t> words = {2, 3, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0, 0, 14,
                                0, 0, 0, 21, 22, 23, 0, 0, 0, 24, 0, 0};
  // Each word is laid out low byte first, so 11 becomes 0B 00 00 00, and the 26 words make 104
  // bytes. They are searched for as one unbroken run, wherever it starts in the record. In the map
  // filter hsb fills words 1 to 3 and blurFrames word 12; in the screen filter hsbFrom fills words
  // 4 to 6 and blurFrom word 10.
  std::vector<uint8_t> expected;
  for (int32_t w : words) {
    for (int shift = 0; shift < 32; shift += 8) expected.push_back(static_cast<uint8_t>(w >> shift));
  }
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
}

TEST_F(SystemRecordTest, FixedPartAndFinalGroupHaveTheirWidths) {
  // The lists that a new state fills are emptied, so the stored party graphics' count follows the
  // fixed part directly and reads 0 at offset 183.
  Vizu_System s;  // empty lists and texts
  s.storedPartyGraphics.clear();
  s.followerCompanionGraphics.clear();
  s.fontFaces.clear();
  const std::vector<uint8_t> bytes = WriteRecord(s);
  // 183 fixed bytes; two empty lists (4 each); 5 + 6 ints; 1 short; 2 empty text16
  // (2 + 1 each); and so on to the end. The final group after the font faces is 276.
  const size_t tail = 14 + 256 + 2 + 4;
  EXPECT_EQ(bytes[183], 0);  // the count of the stored party graphics
  // This has to stop the test, not just report: with a shorter record, size() - tail would wrap
  // round to a huge unsigned index on the next line.
  ASSERT_GT(bytes.size(), 183 + tail);
  EXPECT_EQ(bytes[bytes.size() - tail], 1) << "the save-command switches start the final group";
}

// The source holds 2 and 0.25, but the live state must keep the 0 and 1.0 it was built with: the
// frame skip belongs to the player's setting and not to the save.
TEST_F(SystemRecordTest, SpeedFactorAndFrameSkipAreNotReadBack) {
  Vizu_System source = Unusual();
  source.frameSkip = 2;
  source.speedFactor = 0.25f;
  const std::vector<uint8_t> bytes = WriteRecord(source);
  Vizu_System live;
  ASSERT_TRUE(ReadRecord(live, bytes, SAVE_VERSION_WRITTEN));
  EXPECT_EQ(live.frameSkip, 0);
  EXPECT_EQ(live.speedFactor, 1.0f);
}

// The number of bytes a version-100 record holds for the state `s`.
size_t Version100Length(const Vizu_System& s) {
  // The sum is the fixed part, two list counts, four bytes for each follower graphic and five
  // ints; each party text adds its length field, its characters and a closing byte. For Unusual()
  // that is 183 + 8 + 24 + 20 = 235, plus 31 for the texts, so 266 bytes.
  size_t length = 183 + 4 + 4 + 4 * s.followerCompanionGraphics.size() + 5 * 4;
  for (const std::string& text : s.storedPartyGraphics) length += 4 + text.size() + 1;
  return length;
}

TEST_F(SystemRecordTest, Version100StopsAfterTheFiveIntsBehindThePartyList) {
  Vizu_System source = Unusual();
  std::vector<uint8_t> bytes = WriteRecord(source);
  // Cutting the current record gives a valid version 100 record because the older layout is its
  // exact beginning; the test of older layouts below checks that too.
  bytes.resize(Version100Length(source));
  Vizu_System live;
  ASSERT_TRUE(ReadRecord(live, bytes, 100));
  EXPECT_EQ(g_saveCursor.position, static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(live.transitionTime, 30);
  EXPECT_EQ(live.storedPartyGraphics, source.storedPartyGraphics);
  EXPECT_EQ(live.systemValue60, 60);
  // The source holds 145 and a music name, so the default key code and the empty name show that
  // the reader stopped at the end of version 100 and left later fields alone.
  EXPECT_EQ(live.keyCode1, 144) << "the key configuration came with version 101";
  EXPECT_EQ(live.currentBgmName, "");
}

TEST_F(SystemRecordTest, Version96HasASpareIntBeforeTheScreenLock) {
  Vizu_System source = Unusual();
  std::vector<uint8_t> bytes = WriteRecord(source);
  // The first 162 bytes are the same in both layouts. Two ints follow, the spare one and then the
  // flag, which makes 162 + 4 + 4 = 170 bytes. The spare word is an odd pattern so that taking it
  // for the flag would give something other than 1.
  bytes.resize(162);  // up to the screen-lock flag
  for (int32_t word : {0x12345678, 1}) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
  }
  Vizu_System live;
  ASSERT_TRUE(ReadRecord(live, bytes, 96));
  EXPECT_EQ(live.scrollLocked, 1);
  EXPECT_EQ(live.systemValue14, 0);
  EXPECT_EQ(g_saveCursor.position, 170);
}

TEST_F(SystemRecordTest, AnOlderVersionIsWrittenInItsOwnLayoutAndReadsBack) {
  Vizu_System source = Unusual();
  const std::vector<uint8_t> current = WriteRecord(source);
  const std::vector<uint8_t> v100 = WriteRecord(source, 100);
  // Writing for version 100 must give the same bytes as cutting the current record at that
  // version's end, so the two ways of making an old record are checked against each other.
  EXPECT_EQ(v100, std::vector<uint8_t>(current.begin(), current.begin() + Version100Length(source)));
  Vizu_System live;
  ASSERT_TRUE(ReadRecord(live, v100, 100));
  EXPECT_EQ(g_saveCursor.position, static_cast<int32_t>(v100.size()));
  EXPECT_EQ(WriteRecord(live, 100), v100);
  const std::vector<uint8_t> v96 = WriteRecord(source, 96);
  EXPECT_EQ(v96.size(), 170u) << "the spare int of version 96, and nothing from 98 on";
  ASSERT_TRUE(ReadRecord(live, v96, 96));
  EXPECT_EQ(live.scrollLocked, source.scrollLocked);
}

TEST_F(SystemRecordTest, TruncatedRecordFailsWithOverflow) {
  Vizu_System source = Unusual();
  std::vector<uint8_t> bytes = WriteRecord(source);
  // The cuts fall in the first field, inside the fixed part, halfway, and one byte before the end:
  // even a single missing byte must make the read fail. The braces make the first two size_t, as
  // the list needs one type throughout.
  for (size_t cut : {size_t{1}, size_t{100}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    Vizu_System live;
    EXPECT_FALSE(ReadRecord(live, part, SAVE_VERSION_WRITTEN)) << "cut at " << cut;
    EXPECT_TRUE(g_saveCursor.overflow);
  }
}

TEST_F(SystemRecordTest, HugeListCountIsRefusedBeforeTheListGrows) {
  Vizu_System source;
  std::vector<uint8_t> bytes = WriteRecord(source);
  for (int32_t count : {std::numeric_limits<int32_t>::max(), -1, 1000}) {
    std::vector<uint8_t> damaged = bytes;
    // Offset 183 holds the count of the stored party graphics, low byte first. The three counts
    // are the largest int, a negative one (all four bytes FF) and a believable 1000 that the
    // record has no texts for.
    for (int shift = 0; shift < 32; shift += 8) damaged[183 + shift / 8] = static_cast<uint8_t>(count >> shift);
    Vizu_System live;
    EXPECT_FALSE(ReadRecord(live, damaged, SAVE_VERSION_WRITTEN)) << count;
    // The bound catches a reader that sizes the list from the count before it finds the data
    // missing.
    EXPECT_LE(live.storedPartyGraphics.size(), 1000u);
  }
}

TEST_F(SystemRecordTest, OverlongTextIsCutSoTheRecordReadsBack) {
  Vizu_System source;
  // The first text is too long and must be cut; the second, 32766 characters, is the longest that
  // must survive whole. With a closing byte it makes 32767, the largest signed 16-bit value.
  // Without the cut the stored length would not match the text, and everything behind it would be
  // read from the wrong place.
  source.messageTexts[0] = std::string(40000, 'x');
  source.messageTexts[1] = std::string(32766, 'y');
  const std::vector<uint8_t> bytes = WriteRecord(source);
  Vizu_System live;
  ASSERT_TRUE(ReadRecord(live, bytes, SAVE_VERSION_WRITTEN));
  EXPECT_LT(live.messageTexts[0].size(), 32767u);
  // The exact length of the cut text is left open; only its content, still all x, is fixed.
  EXPECT_EQ(live.messageTexts[0], std::string(live.messageTexts[0].size(), 'x'));
  EXPECT_EQ(live.messageTexts[1].size(), 32766u);
}

class CountingSeam : public DatabaseSeam {
 public:
  // Type 1 counts the music entries and type 2 the background sounds. Ten of each are held back
  // for sounds played by name, so the limits come to 20 and 5.
  int32_t SystemDataCount(int32_t type) override { return type == 1 ? 30 : type == 2 ? 15 : -1; }
};

TEST_F(SystemRecordTest, SoundsPlayedByNameAreWrittenAsMinusThree) {
  InstallDatabaseSeam(std::make_unique<CountingSeam>());
  struct Case {
    int32_t bgm, bgs, savedBgm, savedBgs;
  };
  // The cases sit on both sides of the limits: 19 and 4 are the last ids kept, 20 and 5 the first
  // written as -3, and 25 and 14 lie further inside the held-back entries. The negative id -100 is
  // below the limits and passes unchanged.
  for (const Case& c : {Case{19, 4, 19, 4}, Case{20, 5, -3, -3}, Case{25, 14, -3, -3}, Case{-100, -100, -100, -100}}) {
    Vizu_System s;
    s.currentBgmId = c.bgm;
    s.currentBgsId = c.bgs;
    Vizu_System live;
    ASSERT_TRUE(ReadRecord(live, WriteRecord(s), SAVE_VERSION_WRITTEN));
    EXPECT_EQ(live.currentBgmId, c.savedBgm) << c.bgm;
    EXPECT_EQ(live.currentBgsId, c.savedBgs) << c.bgs;
  }
}

TEST_F(SystemRecordTest, CursorFlagIsAppliedWhenRead) {
  Vizu_System source;
  source.cursorVisible = 0;
  Vizu_System live;
  ASSERT_TRUE(ReadRecord(live, WriteRecord(source), SAVE_VERSION_WRITTEN));
  // The cast holds because SetUp installs a headless backend. Only its window can tell whether the
  // flag had an effect beyond the field in the state.
  auto& window = static_cast<platform::HeadlessBackend&>(platform::TheKit().backend()).window();
  EXPECT_FALSE(window.CursorVisible());
}

TEST_F(SystemRecordTest, CopiesNeverReleaseTheScreenshotImages) {
  platform::Renderer& renderer = platform::TheKit().renderer();
  const int handle = renderer.MakeImage(8, 8, false);
  // The renderer gives no size for a released handle, so asking for the size tells whether the
  // image still exists.
  const auto live = [&] {
    int width = 0, height = 0;
    return renderer.ImageSize(handle, width, height);
  };
  ASSERT_NE(handle, -1);
  {
    Vizu_System owner;
    // From here the owner is responsible for the image and releases it when it is destroyed.
    owner.screenshotGraph.mapImage.Adopt(handle);
    {
      Vizu_System copy = owner;
      Vizu_System assigned;
      // Copy construction and copy assignment are separate paths, so both are used. Each carries
      // the handle's number without the duty to release it, and both copies die at the end of this
      // inner block.
      assigned = copy;
      EXPECT_EQ(assigned.screenshotGraph.mapImage.handle(), handle);
    }
    EXPECT_TRUE(live()) << "a destroyed copy released the owner's image";
    // The move hands the duty on. At the end of the outer block both the moved-to and the
    // moved-from state are destroyed, and the image must be gone after that.
    Vizu_System moved = std::move(owner);
    EXPECT_TRUE(live());
  }
  EXPECT_FALSE(live()) << "the owner did not release its image";
}

}  // namespace
