// vizu-dump's text of a save file: its frame, and the length of every
// section when the game's data lie beside it.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "builder/database_writer.h"
#include "builder/save_file_writer.h"
#include "dump/data_dump.h"
#include "interpreter/variable_store_saves.h"
#include "save/save_snapshot.h"
#include "temp_folder.h"

namespace {

class SaveDump : public ::testing::Test {
 protected:
  // Goes through a string because the folder's writer takes one; it is built from a pair of
  // iterators, so zero bytes are kept and do not end the contents early.
  std::string Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
    return folder.Write(relative, std::string(bytes.begin(), bytes.end())).string();
  }

  // A save of one database type, framed with `shape`'s settings.
  std::vector<uint8_t> Save(SaveFileShape shape) {
    // The calls are installed while the sections are made and then replaced by an empty set, so
    // neither the dump under test nor a later test runs with them in place.
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    AddOwnedSectionCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
    Vizu_SaveSnapshot snapshot;
    // The same type, field and counts as in PutGame, so that the save's database section fits the
    // game data written there. Change both together.
    AddDatabaseType(snapshot.VariableDb(), "t", {{"n", DB_KIND_NUMBER, 3}}, 2);
    // Overwrites sections the caller may have set. The shape is a copy, so the caller's own stays
    // as it was.
    shape.sections = SaveSectionsOf(snapshot);
    InstallSaveSectionCalls({});
    return WriteSaveFrame(shape);
  }

  void PutGame() {
    Vizu_Database db;
    AddDatabaseType(db, "t", {{"n", DB_KIND_NUMBER, 3}}, 2);
    const DatabaseFiles files = WriteDatabaseFiles(db, {});
    Put("Data/BasicData/CDataBase.project", files.project);
    Put("Data/BasicData/CDataBase.dat", files.dat);
  }

  testing_support::TempFolder folder;
};

TEST_F(SaveDump, ShowsTheFrameAndEverySectionsLength) {
  PutGame();
  SaveFileShape shape;
  shape.title = "Meadow";
  shape.seeds = {1, 2, 3};
  shape.withReplay = true;
  shape.replay = {{250, 5}, {7, 1}};
  shape.tail = {9, 9, 9};
  const DumpResult dump = DumpDataFile(Put("Save/SaveData01.sav", Save(shape)));
  EXPECT_TRUE(dump.ok) << dump.text;
  EXPECT_NE(dump.text.find("header: seeds 0x01 0x02 0x03"), std::string::npos) << dump.text;
  EXPECT_NE(dump.text.find("texts UTF-8"), std::string::npos);
  EXPECT_NE(dump.text.find("title: \"Meadow\"\nversion: 142\n"), std::string::npos);
  EXPECT_NE(dump.text.find("section replay: 12 bytes\n"), std::string::npos) << dump.text;
  EXPECT_NE(dump.text.find("section variable database: "), std::string::npos);
  // The 3 counts the tail alone, without the marker before it.
  EXPECT_NE(dump.text.find("after the closing marker: 3 bytes\n"), std::string::npos);
}

TEST_F(SaveDump, ShowsTheFrameAloneWithoutGameDataAndRefusesDamage) {
  SaveFileShape shape;
  shape.title = "Meadow";
  shape.version = 120;
  std::vector<uint8_t> bytes = Save(shape);
  DumpResult dump = DumpDataFile(Put("SaveData02.sav", bytes));
  EXPECT_TRUE(dump.ok);
  EXPECT_NE(dump.text.find("version: 120\nsections: not read"), std::string::npos) << dump.text;

  // 24 bytes end before the title and version are complete, which the dump can tell without game
  // data. The whole file above, equally without it, passes.
  bytes.resize(24);
  dump = DumpDataFile(Put("SaveData03.sav", bytes));
  EXPECT_FALSE(dump.ok);
  EXPECT_NE(dump.text.find("damaged: "), std::string::npos) << dump.text;
}

// Where no game data lies near it, a save that is cut or changed is said to
// be so all the same, and the dump fails: a save in the current form by
// the section it ends in, an older one by its end.
struct NoGameCase {
  // Becomes the end of the test's name, so it must be unique and hold only characters GoogleTest
  // allows there.
  const char* name;
  int16_t version;
  std::array<uint8_t, 3> seeds;
  void (*change)(std::vector<uint8_t>& bytes);
  bool ok;
  // A part of the dump's text that must occur, not the whole text.
  std::string said;
};

// GoogleTest finds this by argument type and prints the name instead of the object's raw bytes.
void PrintTo(const NoGameCase& c, std::ostream* out) { *out << c.name; }

class SaveDumpWithoutGame : public SaveDump, public ::testing::WithParamInterface<NoGameCase> {};

TEST_P(SaveDumpWithoutGame, SaysACutOrChangedSaveIsDamaged) {
  SaveFileShape shape;
  shape.title = "Meadow";
  shape.version = GetParam().version;
  shape.seeds = GetParam().seeds;
  shape.tail = {9, 9};
  std::vector<uint8_t> bytes = Save(shape);
  // Works on the framed bytes, so a check byte in them still belongs to the unchanged body.
  GetParam().change(bytes);
  const DumpResult dump = DumpDataFile(Put("Elsewhere/SaveData01.sav", bytes));
  EXPECT_EQ(dump.ok, GetParam().ok) << dump.text;
  EXPECT_NE(dump.text.find(GetParam().said), std::string::npos) << dump.text;
}

void Whole(std::vector<uint8_t>&) {}
// The two bytes after the closing marker and the marker.
void CutByThree(std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 3); }
// With the tail of two bytes set in the test, 12 bytes are the tail, the marker and the last 9
// bytes of the sections, so the cut falls inside the last one.
void CutByTwelve(std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() - 12); }
// Flipping a bit always gives another value (0x01 becomes 0x41) and keeps the length, so the size
// cannot give the change away. Needs at least one byte.
void ByteChanged(std::vector<uint8_t>& bytes) { bytes[bytes.size() / 2] ^= 0x40; }

// Shared by the older version's damaged cases: a cut at the marker, a cut deeper in, a changed
// byte and a cut save with zero seeds must all end in this one message.
constexpr const char* kOlderEnd = "damaged: cut short or changed: no closing marker whose check byte matches the body";

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveDumpWithoutGame,
    ::testing::Values(
        NoGameCase{"CurrentWhole", 142, {1, 2, 3}, Whole, true, "section variable database: "},
        NoGameCase{"CurrentCutWithinASection", 142, {1, 2, 3}, CutByTwelve, false,
                   "damaged: cut short: the file ends within the variable database section, from byte "},
        NoGameCase{"CurrentChanged", 142, {1, 2, 3}, ByteChanged, false, "damaged: "},
        NoGameCase{"OlderWhole", 120, {1, 2, 3}, Whole, true, "sections: not read (no game data near the file)"},
        NoGameCase{"OlderCutByThree", 120, {1, 2, 3}, CutByThree, false, kOlderEnd},
        NoGameCase{"OlderCutByTwelve", 120, {1, 2, 3}, CutByTwelve, false, kOlderEnd},
        NoGameCase{"OlderChanged", 120, {1, 2, 3}, ByteChanged, false, kOlderEnd},
        NoGameCase{"OlderWithoutSeedsCut", 120, {0, 0, 0}, CutByTwelve, false, kOlderEnd}),
    [](const auto& info) { return std::string(info.param.name); });

// A save inside a game that cannot be read whole: the dump says what is
// wrong with it and where.
struct DamageCase {
  const char* name;
  // Called twice for each case, first with empty bytes and then with the framed save. A change to
  // the bytes must therefore do nothing on empty ones, and a change to the shape must stand being
  // repeated.
  void (*change)(SaveFileShape& shape, std::vector<uint8_t>& bytes);
  // Each piece must occur; the text is split where it holds an offset or size that the case does
  // not fix.
  std::vector<std::string> said;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class SaveDumpDamage : public SaveDump, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SaveDumpDamage, SaysWhatIsWrongAndWhere) {
  PutGame();
  SaveFileShape shape;
  shape.title = "Meadow";
  std::vector<uint8_t> unused;
  // This call lets the case alter the shape before it is framed. The one after Save alters the
  // finished bytes, when a change to the shape no longer reaches them.
  GetParam().change(shape, unused);
  std::vector<uint8_t> bytes = Save(shape);
  GetParam().change(shape, bytes);
  const DumpResult dump = DumpDataFile(Put("Save/SaveData01.sav", bytes));
  EXPECT_FALSE(dump.ok);
  for (const std::string& said : GetParam().said) EXPECT_NE(dump.text.find(said), std::string::npos) << dump.text;
  // A reason that already carries the prefix must not get it a second time.
  EXPECT_EQ(dump.text.find("damaged: damaged"), std::string::npos) << dump.text;
}

// The limits are passed by exactly one: a tail of 200 bytes and the marker make 201 where 200 may
// stand, and version 143 follows 142, the newest one read.
INSTANTIATE_TEST_SUITE_P(
    Saves, SaveDumpDamage,
    ::testing::Values(
        DamageCase{"CutWithinASection",
                   [](SaveFileShape&, std::vector<uint8_t>& bytes) {
                     // On the first call the size is 0, and 0 - 12 would wrap to a huge length
                     // that resize refuses by throwing.
                     if (!bytes.empty()) bytes.resize(bytes.size() - 12);
                   },
                   {"damaged: cut short: the file ends within the variable database section, from byte ",
                    "(the file has "}},
        DamageCase{"CutBeforeTheClosingMarker",
                   [](SaveFileShape&, std::vector<uint8_t>& bytes) {
                     // These shapes set no tail, so the marker is the last byte and dropping one
                     // byte removes just it. On an empty vector pop_back would be undefined.
                     if (!bytes.empty()) bytes.pop_back();
                   },
                   {"damaged: cut short: the file ends before its closing marker, at byte "}},
        DamageCase{"CutWithinTheTitle",
                   [](SaveFileShape&, std::vector<uint8_t>& bytes) {
                     if (!bytes.empty()) bytes.resize(24);
                   },
                   {"damaged: cut short: the file ends within its title or version (the file has 24 bytes)"}},
        DamageCase{"TooMuchAfterTheSections",
                   [](SaveFileShape& shape, std::vector<uint8_t>&) { shape.tail.assign(200, 7); },
                   {"damaged: 201 bytes (the closing marker and what follows it) come after the sections, from "
                    "byte ",
                    "more than the 200 a save may hold there"}},
        DamageCase{"ANewerVersion", [](SaveFileShape& shape, std::vector<uint8_t>&) { shape.version = 143; },
                   {"damaged: its version 143 is newer than this program reads (up to 142)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
