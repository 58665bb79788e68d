// The save file as the writer frames it and the pure reader reads it: the
// header and the frame around the sections, byte-for-byte round trips, and
// every kind of damage refused without a crash.
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "builder/save_file_writer.h"
#include "data/data_scramble.h"
#include "runtime/char_code_types.h"
#include "save_fixture.h"

namespace {

using save_testing::CountingSource;
using save_testing::GAME_TITLE;
using save_testing::SaveTest;

// Builds save files from the small live game, changes or reads them back, and compares the
// outcome, the snapshot or the bytes. MakeLiveGame fills the global game state, a snapshot
// captures it, and the writer frames it; zero seeds give a plain body whose fields can be found
// and changed by offset, other seeds a scrambled one. Most tests hand the bytes straight to
// ReadSaveFile, while the later ones go through g_saveManager and files on disk. The live state
// must be set before the capture, since a snapshot holds what was live then.
class SaveFileTest : public SaveTest {
 protected:
  // The size of the variable database's section of the live game.
  static int32_t DbSectionSize() {
    // The section is really written through the shared cursor and measured by where the cursor
    // ends, so the size follows the database. The position has to be taken before Reset.
    g_saveCursor.StartWriting(true);
    // A copy is written, so measuring leaves the live database as it was.
    Vizu_Database copy = g_variableDb;
    copy.WriteToSave();
    const int32_t size = g_saveCursor.position;
    g_saveCursor.Reset();
    return size;
  }

  // The file is taken by value: whatever the reader does to the bytes, the caller's stay as they
  // were. The flipped-byte test counts on this when it reads one sealed file, changes it and reads
  // it again.
  SaveReadResult Read(std::vector<uint8_t> file, Vizu_SaveSnapshot& into) {
    return ReadSaveFile(file, GAME_TITLE, into);
  }
  SaveReadOutcome OutcomeOf(std::vector<uint8_t> file) {
    Vizu_SaveSnapshot scratch;
    return Read(std::move(file), scratch).outcome;
  }

  // Scrambles a plain file under chosen seeds without the writer's random source. The seeds go
  // into header bytes 0, 3 and 9, where the reader looks for them, and the body's sum goes into
  // the check byte at offset 2; only the bytes after the header are scrambled.
  static std::vector<uint8_t> Seal(std::vector<uint8_t> plain, uint8_t a, uint8_t b, uint8_t c) {
    const uint8_t seeds[3] = {a, b, c};
    plain[0] = a, plain[3] = b, plain[9] = c;
    ApplyDataScramble(plain, SAVE_HEADER_SIZE, static_cast<int64_t>(plain.size()), seeds, CHECK_STORE, 2, {});
    return plain;
  }
};

TEST_F(SaveFileTest, PlainBodyHasTheFrameAroundTheSections) {
  MakeLiveGame();
  const std::vector<uint8_t> file = PlainFileOfLiveGame();
  // Stops here on a short file, since the fixed offsets below would index past its end.
  ASSERT_GT(file.size(), 40u);
  EXPECT_EQ(file[0], 0);
  EXPECT_EQ(file[3], 0);
  EXPECT_EQ(file[9], 0);
  EXPECT_EQ(file[2], 0) << "no check byte without seeds";
  EXPECT_EQ(file[6], SAVE_UTF8_MARK);
  EXPECT_EQ(file[8], 0);
  for (int i = 0; i < SAVE_HEADER_SIZE; ++i) EXPECT_LT(file[static_cast<size_t>(i)], 128) << i;
  EXPECT_EQ(file[20], SAVE_MARKER);
  // "Meadow" has 6 bytes and its closing zero makes 7, so the text fills bytes 23 to 28, the zero
  // is byte 29 and the version starts at 30.
  EXPECT_EQ(file[21] | file[22] << 8, 7) << "title bytes + 1";
  EXPECT_EQ(std::string(file.begin() + 23, file.begin() + 29), GAME_TITLE);
  EXPECT_EQ(file[29], 0);
  EXPECT_EQ(file[30] | file[31] << 8, SAVE_VERSION);
  // The fixture's map section begins with the map number, a 32-bit value of 4, whose low two bytes
  // are compared here.
  EXPECT_EQ(file[32] | file[33] << 8, 4) << "the map section follows the version";
  EXPECT_EQ(file[file.size() - 1], SAVE_MARKER);
  EXPECT_EQ(file[file.size() - 2], 0) << "no replay record";
  // Counted from the end: the closing marker is the last byte, the replay flag the one before it,
  // and the database section ends just ahead of both.
  const size_t db = file.size() - 2 - static_cast<size_t>(DbSectionSize());
  EXPECT_EQ(file[db], SAVE_DB_MARKER);
  // The fixture's picture section is a 2-byte count and 4 bytes for each picture: 2 + 2 * 4 = 10
  // bytes, so its count starts 10 bytes before the database.
  EXPECT_EQ(file[db - 10] | file[db - 9] << 8, 2) << "the picture count before the database";
}

TEST_F(SaveFileTest, SeededFileCarriesThePlainBodysSumAndScramblesIt) {
  MakeLiveGame();
  const std::vector<uint8_t> plain = PlainFileOfLiveGame();
  Vizu_SaveSnapshot snapshot;
  snapshot.CaptureLiveState();
  CountingSource seeds(0x1234, 0x9E37);
  std::vector<uint8_t> sealed = BuildSaveFile(snapshot, GAME_TITLE, seeds);
  ASSERT_EQ(sealed.size(), plain.size());
  // With all three seeds 0 the body would stay plain, and the comparison below that expects a
  // difference would fail.
  EXPECT_TRUE(sealed[0] || sealed[3] || sealed[9]);
  // The sum is that of the body before scrambling, so a reader can compare it only after
  // unscrambling.
  EXPECT_EQ(sealed[2], DataByteSum(plain, SAVE_HEADER_SIZE, static_cast<int64_t>(plain.size())));
  EXPECT_NE(std::vector<uint8_t>(sealed.begin() + 20, sealed.end()), std::vector<uint8_t>(plain.begin() + 20, plain.end()));
  const uint8_t keys[3] = {sealed[0], sealed[3], sealed[9]};
  // The scramble undoes itself: a second pass with the same seeds gives the plain body back. The
  // comparison starts at byte 20 because the headers differ in seeds and check byte.
  ApplyDataScramble(sealed, SAVE_HEADER_SIZE, static_cast<int64_t>(sealed.size()), keys, CHECK_NONE, 0, {});
  EXPECT_EQ(std::vector<uint8_t>(sealed.begin() + 20, sealed.end()), std::vector<uint8_t>(plain.begin() + 20, plain.end()));
}

TEST_F(SaveFileTest, SeedsOfZeroAreDrawnOnceMoreAndTheSecondDrawKept) {
  // Draws give 0 for the first three values, then values whose shifted low byte is 1, 2, 3.
  class Scripted final : public SaveRandomSource {
   public:
    // Past the end of the list the last value repeats, so drawing more often than expected fails
    // the comparison instead of reading out of range.
    uint32_t Next() override { return values_[std::min<size_t>(next_++, values_.size() - 1)]; }
    std::vector<uint32_t> values_ = {0, 0, 0, 0x10, 0x20, 0x30};
    size_t next_ = 0;
  } scripted;
  // The first three draws give seeds 0, 0, 0, so three more are taken: 0x10, 0x20 and 0x30 shifted
  // right by four bits are 1, 2 and 3.
  const auto seeds = DrawSaveSeeds(scripted);
  EXPECT_EQ(seeds, (std::array<uint8_t, 3>{1, 2, 3}));
  // A source that gives only zeros must still end: the second draw is kept even when it is 0
  // again, which is how the tests get plain bodies.
  CountingSource zero(0, 0);
  EXPECT_EQ(DrawSaveSeeds(zero), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(SaveFileTest, ReaderFillsTheSnapshotWithEverySection) {
  MakeLiveGame();
  Vizu_SaveSnapshot snapshot;
  snapshot.CaptureLiveState();
  CountingSource seeds(7, 0x3333);
  const std::vector<uint8_t> file = BuildSaveFile(snapshot, GAME_TITLE, seeds);

  Vizu_SaveSnapshot read;
  const SaveReadResult result = Read(file, read);
  ASSERT_EQ(result.outcome, SaveReadOutcome::Ok) << SaveReadOutcomeName(result.outcome);
  EXPECT_EQ(result.title, GAME_TITLE);
  EXPECT_EQ(result.version, SAVE_VERSION);
  EXPECT_EQ(read.system.hasSaveData, 1);
  EXPECT_EQ(read.Map().mapId, 4);
  EXPECT_EQ(read.player.x, 12);
  EXPECT_EQ(read.player.followers[0].x, 11);
  ASSERT_EQ(read.Pictures().pictures.size(), 2u);
  EXPECT_EQ(read.Pictures().pictures[1].number, 9);
  EXPECT_EQ(read.GetNumber(2000003), 33);
  EXPECT_EQ(read.GetString(3000001), "saved text");
  EXPECT_EQ(read.VariableDb().GetInt(0, 1, 0), 77);
  EXPECT_EQ(read.GetNumber(9000024), 1) << "the snapshot's own system value";
  // The map section was read exactly once and with apply false: filling a snapshot does not ask
  // for the map to be put into the live game.
  EXPECT_EQ(mapReadsApplied_, std::vector<bool>{false});
  EXPECT_TRUE(reports_.empty());
}

// A snapshot that held a larger state before (longer sets, more texts,
// self variables) reads a save exactly as a fresh one does: nothing of the
// old state shows through, and a set the save holds fewer values of keeps
// the size the system database gives it, zeros behind the saved values.
TEST_F(SaveFileTest, AUsedSnapshotReadsASaveAsAFreshOneDoes) {
  MakeLiveGame();
  // Longer than the 20 values the fixture gives set 0, so a leftover would show as an 8 at index
  // 19, where the end of the test expects 0.
  g_variables.variableSets[0].assign(40, 8);
  g_variables.variableSets[1].assign(5, 6);
  g_variables.stringVariables.assign(6, "old text");
  g_variables.mapSelfVariables.assign(5, std::vector<std::vector<int32_t>>(3, std::vector<int32_t>(10, 4)));
  Vizu_SaveSnapshot used;
  used.CaptureLiveState();

  ResetVariables();
  // Only three values are live when the file is written, so the file says nothing about indexes 3
  // to 19.
  g_variables.variableSets[0] = {1, 2, 3};
  g_variables.stringVariables.assign(2, "new text");
  const std::vector<uint8_t> file = PlainFileOfLiveGame();

  Vizu_SaveSnapshot fresh;
  ASSERT_EQ(Read(file, fresh).outcome, SaveReadOutcome::Ok);
  ASSERT_EQ(Read(file, used).outcome, SaveReadOutcome::Ok);
  // Each build gets its own source, and zero seeds leave both bodies plain, so a difference can
  // come only from what the snapshots hold.
  CountingSource zero(0, 0), again(0, 0);
  EXPECT_EQ(BuildSaveFile(used, GAME_TITLE, zero), BuildSaveFile(fresh, GAME_TITLE, again));
  EXPECT_EQ(used.GetNumber(2000002), 3);
  EXPECT_EQ(used.GetNumber(2000019), 0) << "sized by the system database";
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SaveFileTest, ByteForByteRoundTripThroughTheReader) {
  MakeLiveGame();
  for (const bool seeded : {true, false}) {
    SCOPED_TRACE(seeded ? "seeded" : "plain");
    Vizu_SaveSnapshot snapshot;
    snapshot.CaptureLiveState();
    CountingSource first(seeded ? 99 : 0, seeded ? 0x777 : 0);
    const std::vector<uint8_t> written = BuildSaveFile(snapshot, GAME_TITLE, first);
    Vizu_SaveSnapshot read;
    ASSERT_EQ(Read(written, read).outcome, SaveReadOutcome::Ok);
    // A source moves on with each draw, so the second write needs a new one from the same start to
    // get the same seeds; going on with the first would change the bytes.
    CountingSource again(seeded ? 99 : 0, seeded ? 0x777 : 0);
    EXPECT_EQ(BuildSaveFile(read, GAME_TITLE, again), written);
  }
}

// Each case: how the plain file of the live game is changed, and the outcome.
struct Damage {
  const char* name;
  // Also gets the offset of the database section, which depends on the sizes of the sections
  // before it; the picture count and the type count are found from there.
  std::function<void(std::vector<uint8_t>&, size_t dbAt)> change;
  SaveReadOutcome outcome;
};

TEST_F(SaveFileTest, DamageTable) {
  MakeLiveGame();
  const std::vector<uint8_t> plain = PlainFileOfLiveGame();
  const size_t dbAt = plain.size() - 2 - static_cast<size_t>(DbSectionSize());
  // Writes the value low byte first, as the file stores it: 0x7FFFFFFF becomes FF FF FF 7F.
  auto setInt = [](std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
  };
  // Several cases sit on either side of a limit: 20 bytes are short but 21 damaged, and 199 bytes
  // of tail are accepted but 200 are not. Byte 22 is the high byte of the title length, so 0x80
  // there turns 7 into -32761. A picture count of 65535 would need 262140 bytes, which the
  // fixture's reader finds missing before it makes room for the pictures.
  const std::vector<Damage> cases = {
      {"intact", [](auto&, size_t) {}, SaveReadOutcome::Ok},
      {"20 bytes", [](auto& f, size_t) { f.resize(20); }, SaveReadOutcome::Short},
      {"21 bytes", [](auto& f, size_t) { f.resize(21); }, SaveReadOutcome::Damaged},
      {"cut in the title", [](auto& f, size_t) { f.resize(26); }, SaveReadOutcome::Damaged},
      {"cut in the version", [](auto& f, size_t) { f.resize(31); }, SaveReadOutcome::Damaged},
      {"cut before the closing marker", [](auto& f, size_t) { f.pop_back(); }, SaveReadOutcome::Damaged},
      {"wrong opening marker", [](auto& f, size_t) { f[20] = 0x18; }, SaveReadOutcome::BadMarker},
      {"wrong closing marker", [](auto& f, size_t) { f.back() = 0x18; }, SaveReadOutcome::BadMarker},
      {"199 bytes of tail", [](auto& f, size_t) { f.insert(f.end(), 199, 0xAA); }, SaveReadOutcome::Ok},
      {"200 bytes of tail", [](auto& f, size_t) { f.insert(f.end(), 200, 0xAA); }, SaveReadOutcome::Damaged},
      {"another game", [](auto& f, size_t) { f[23] = 'N'; }, SaveReadOutcome::AnotherGame},
      {"version 143", [](auto& f, size_t) { f[30] = 143; }, SaveReadOutcome::NewerVersion},
      {"negative title length", [](auto& f, size_t) { f[22] = 0x80; }, SaveReadOutcome::Damaged},
      {"picture count 65535", [](auto& f, size_t db) { f[db - 10] = 0xFF, f[db - 9] = 0xFF; }, SaveReadOutcome::Damaged},
      {"type count 2^31-1", [&](auto& f, size_t db) { setInt(f, db + 1, 0x7FFFFFFF); }, SaveReadOutcome::Damaged},
      {"replay count 2^31-1",
       [&](auto& f, size_t) {
         // Sets the replay flag, then puts the count ahead of the closing marker, so the marker
         // stays last and the count alone is wrong.
         f[f.size() - 2] = 1;
         f.insert(f.end() - 1, {0xFF, 0xFF, 0xFF, 0x7F});
       },
       SaveReadOutcome::Damaged},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.name);
    // Each case starts from an intact copy, so damage does not add up from one case to the next.
    std::vector<uint8_t> file = plain;
    damage.change(file, dbAt);
    EXPECT_EQ(OutcomeOf(file), damage.outcome) << SaveReadOutcomeName(OutcomeOf(file));
  }
}

TEST_F(SaveFileTest, EveryCutIsRefusedAndNeverReadPastTheEnd) {
  MakeLiveGame();
  const std::vector<uint8_t> plain = PlainFileOfLiveGame();
  for (size_t length = 0; length < plain.size(); ++length) {
    // Each prefix is a vector of its own, so the bytes that were cut off are not there to be read
    // by mistake.
    const SaveReadOutcome outcome = OutcomeOf(std::vector<uint8_t>(plain.begin(), plain.begin() + static_cast<long>(length)));
    // A file needs the 20-byte header and at least one body byte to count as more than short. The
    // last length tried lacks only the closing marker, and that is damage too, not a wrong marker.
    EXPECT_EQ(outcome, length < 21 ? SaveReadOutcome::Short : SaveReadOutcome::Damaged) << length;
  }
}

TEST_F(SaveFileTest, FlippedBodyByteOfASeededFileFailsItsCheck) {
  MakeLiveGame();
  std::vector<uint8_t> plain = PlainFileOfLiveGame();
  // Byte 34 is the third byte of the map number, so 4 becomes 65540: another value, but the same
  // layout.
  plain[34] ^= 0x01;  // inside the map section's number: still well formed
  EXPECT_EQ(OutcomeOf(plain), SaveReadOutcome::Ok) << "a plain body is not checked";
  std::vector<uint8_t> sealed = Seal(PlainFileOfLiveGame(), 5, 6, 7);
  EXPECT_EQ(OutcomeOf(sealed), SaveReadOutcome::Ok);
  // The same flip in the scrambled body: it now unscrambles to bytes whose sum no longer matches
  // the header's check byte.
  sealed[34] ^= 0x01;
  EXPECT_EQ(OutcomeOf(sealed), SaveReadOutcome::CheckMismatch);
}

TEST_F(SaveFileTest, CodePageTitleWithoutTheUtf8MarkIsConvertedBeforeTheCompare) {
  // "草原" in CP932, as iconv gives it.
  const std::string cp932 = "\x91\x90\x8C\xB4";
  const std::string utf8 = "草原";
  g_vizuSettings.textSettings[TEXT_TITLE] = utf8;
  g_charCodeIndex = 1;  // Japanese
  MakeLiveGame();
  Vizu_SaveSnapshot snapshot;
  snapshot.CaptureLiveState();
  CountingSource zero(0, 0);
  std::vector<uint8_t> file = BuildSaveFile(snapshot, cp932, zero);
  // Without the mark the reader takes the title for text in the code page chosen above and
  // converts it first. Compared as stored, the four CP932 bytes would differ from the UTF-8 title
  // and the save would count as another game's.
  file[SAVE_UTF8_OFFSET] = 0;
  Vizu_SaveSnapshot read;
  const SaveReadResult result = ReadSaveFile(file, utf8, read);
  EXPECT_EQ(result.title, utf8);
  EXPECT_FALSE(result.utf8);
  EXPECT_EQ(result.outcome, SaveReadOutcome::Ok) << SaveReadOutcomeName(result.outcome);
}

TEST_F(SaveFileTest, AnOlderVersionsSaveLoadsAndItsRewriteRoundTrips) {
  MakeLiveGame();
  g_system.transitionTime = 44;  // in the record since version 100
  g_system.smoothMap = 1;        // since 130: not in a version-125 save
  g_system.systemValue146 = 0;   // since 142
  Vizu_SaveSnapshot snapshot;
  snapshot.CaptureLiveState();
  // The frame is put together by hand because the version has to be chosen; BuildSaveFile is given
  // none.
  SaveFileShape shape;
  shape.title = GAME_TITLE;
  shape.version = 125;
  shape.sections = SaveSectionsOf(snapshot, 125);
  // Shows that the older version really leaves fields out; otherwise the checks for missing fields
  // below would prove nothing.
  EXPECT_LT(shape.sections.size(), SaveSectionsOf(snapshot).size());
  PutBytes(Path(1), WriteSaveFrame(shape));

  // Empties the manager, so that slot 1 has to come from the file just written.
  ResetSaveManager();
  ASSERT_TRUE(g_saveManager.LoadSaveFile(1, false, false, "Save/SaveData"));
  const Vizu_SaveSnapshot& old = g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(1))];
  EXPECT_EQ(old.system.transitionTime, 44);
  EXPECT_EQ(old.system.smoothMap, Vizu_System().smoothMap) << "a field the version did not hold keeps its default";
  // The live value was 0 at the capture, so a 1 here shows that it did not get into the
  // version-125 file.
  EXPECT_EQ(old.system.systemValue146, 1);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 2000003, "Save/SaveData"), 33);
  EXPECT_EQ(g_saveManager.ReadSaveString(1, 3000001, "Save/SaveData"), "saved text");

  // Rewritten, it is a save of the current version that round-trips.
  const auto rewrite = [this](int32_t from, int32_t to) {
    // WriteSaveFile writes the snapshot kept under the target's key, so the source's snapshot is
    // copied there first.
    g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(to))] =
        g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(from))];
    // Installed anew for each rewrite, so both files draw the same seeds; otherwise the byte
    // comparison of slots 2 and 3 would fail.
    UseSeeds(7, 0x3131);
    // A failed ASSERT leaves only this lambda; the test itself goes on after the call.
    ASSERT_TRUE(g_saveManager.WriteSaveFile(Path(to), SAVE_WRITE_COMMAND));
  };
  rewrite(1, 2);
  // Drops the snapshot slot 2 was written from. Slot 3 then comes from what was read back from the
  // file, not from the same snapshot written twice.
  ResetSaveManager();
  ASSERT_TRUE(g_saveManager.LoadSaveFile(2, false, false, "Save/SaveData"));
  rewrite(2, 3);
  EXPECT_EQ(Bytes(Path(3)), Bytes(Path(2)));
  Vizu_SaveSnapshot current;
  std::vector<uint8_t> rewritten = Bytes(Path(2));
  const SaveReadResult read = ReadSaveFile(rewritten, GAME_TITLE, current);
  ASSERT_EQ(read.outcome, SaveReadOutcome::Ok);
  EXPECT_EQ(read.version, SAVE_VERSION);
  EXPECT_EQ(current.system.transitionTime, 44);

  // Applied, the old save puts its values into the live game.
  g_system.transitionTime = 0;
  // Both live values are cleared first, so 44 and 33 can only come from the save.
  g_variables.SetNumber(2000003, 0);
  ASSERT_TRUE(g_saveManager.LoadSaveFile(1, true, false, "Save/SaveData"));
  EXPECT_EQ(g_system.transitionTime, 44);
  EXPECT_EQ(g_variables.GetNumber(2000003), 33);
}

}  // namespace

namespace {

// The file, checked by a script written from the format's tables alone.
TEST_F(SaveFileTest, IndependentScriptAcceptsThePlainAndSeededFiles) {
  MakeLiveGame();
  // Must come before the save, as the seeds are drawn while the file is written.
  UsePlainBodies();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  // Slot 2 gets slot 1's snapshot, so the script sees the same content once plain and once
  // scrambled.
  g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(2))] =
      g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(1))];
  UseSeeds(5, 0x4321);
  ASSERT_TRUE(g_saveManager.WriteSaveFile(Path(2), SAVE_WRITE_COMMAND));
  const std::string command = "python3 " VIZU_SAVE_FILE_CHECK " '" + Path(1) + "' '" + Path(2) + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<uint8_t> cut = Bytes(Path(1));
  cut.pop_back();
  PutBytes(Path(3), cut);
  // A script that cannot start would also give a nonzero result; the check above, which wants 0
  // from the same script, tells the two apart. Its output is dropped because the complaint is
  // expected.
  EXPECT_NE(std::system(("python3 " VIZU_SAVE_FILE_CHECK " '" + Path(3) + "' > /dev/null").c_str()), 0)
      << "the script catches a cut file";
}

}  // namespace
