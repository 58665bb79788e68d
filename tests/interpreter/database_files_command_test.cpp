// The database CSV command (251) and the entries command (252) on the
// variable database: exports parsed back with python3's csv module, an
// import growing its type up to its bound, refused names, inserts and
// removes moving the data-name map, copies growing the type.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "database_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"

namespace interpreter_testing {
namespace {

namespace fs = std::filesystem;

constexpr int32_t CSV_IMPORT = 0, CSV_EXPORT = 1;
// For INSERT and REMOVE the count passed to Entries is a number of entries; for COPY it is the
// number of the entry to copy from.
constexpr int32_t INSERT = 0, REMOVE = 1, COPY = 2;

// The rows python3's csv reader finds in `file`, one line per row, fields
// joined by "|".
std::string CsvRows(const fs::path& file) {
  // The utf-8-sig codec drops a leading byte order mark, and the empty newline setting leaves line
  // ends to the csv module. The path is set in single quotes for the shell, so it must not contain
  // one.
  const std::string command = "python3 -c \"import csv,sys\nfor r in csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
                              "newline='')): print('|'.join(r))\" '" + file.string() + "'";
  std::string out;
  // If the pipe cannot be opened the result stays empty, which then fails the caller's comparison
  // with the expected rows.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Adds a headless platform kit to the database fixture, because the file commands resolve their
// paths through the kit's game folder. Csv and Entries each build a one-command script on
// "Progress" and run it to its end.
class DatabaseFilesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    // Relative names in the scripts now lead into the test's own folder, where the tests also
    // write their input and look for output.
    platform::TheKit().SetGameFolder(folder_.path());
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, so the kit is gone before the base class cleans
    // up.
    platform::RemoveKit();
    DatabaseTest::TearDown();
  }
  void Csv(int32_t data, int32_t operation, int32_t count, const std::string& path, int32_t database = DB_VARIABLE) {
    EventScript script;
    DatabaseCsv(script, PROGRESS, data, {database, operation}, count, path);
    RunScript(script);
  }
  void Entries(int32_t data, int32_t operation, int32_t count) {
    EventScript script;
    DatabaseEntries(script, PROGRESS, data, {DB_VARIABLE, operation}, count);
    RunScript(script);
  }
};

TEST_F(DatabaseFilesTest, AnExportStopsAtTheLastEntry) {
  g_variableDb.SetDataCount(PROGRESS, 100);
  for (int32_t data = 0; data < 100; ++data) {
    g_variableDb.SetInt(PROGRESS, data, 0, data);
    // The quote in each text must be escaped in the file, or the csv reader would not give the
    // text back unchanged.
    g_variableDb.SetString(PROGRESS, data, 2, "n\"" + std::to_string(data));
  }
  Csv(90, CSV_EXPORT, 50, "Export/progress.csv");
  // Each line of the file ends with a comma, which the reader takes as one more, empty field;
  // hence the bar at the end of every row.
  std::string expected = "Step|Score|Note|\n";
  // Fifty entries are asked for from data 90, but only 90 to 99 exist, so ten rows follow the
  // heading.
  for (int32_t data = 90; data < 100; ++data) expected += std::to_string(data) + "|0|n\"" + std::to_string(data) + "|\n";
  EXPECT_EQ(CsvRows(folder_.path() / "Export/progress.csv"), expected);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DatabaseFilesTest, AnImportGrowsTheTypeToHoldItsLines) {
  g_variableDb.SetDataCount(PROGRESS, 12);
  std::string text = "\"Step\",\"Score\",\"Note\",\r\n";
  for (int i = 0; i < 7; ++i) text += std::to_string(100 + i) + ",1,\"t" + std::to_string(i) + "\",\r\n";
  folder_.Write("in.csv", text);
  // Up to 100 lines are allowed, but the file has 7 after its heading. They fill data 10 to 16,
  // overwriting the two entries already there and adding five.
  Csv(10, CSV_IMPORT, 100, "in.csv");
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 17);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 10, 0), 100);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 16, 0), 106);
  EXPECT_EQ(g_variableDb.GetString(PROGRESS, 16, 2), "t6");
  EXPECT_TRUE(reports_.empty());
}

// A type holds at most 10,000 entries: an import reaching past the last of
// them grows the type to 10,000 and fills it; the lines beyond are not read in.
TEST_F(DatabaseFilesTest, AnImportStopsAtTenThousandEntries) {
  g_variableDb.SetDataCount(PROGRESS, 9'995);
  std::string text = "\"Step\",\"Score\",\"Note\",\r\n";
  for (int i = 0; i < 8; ++i) text += std::to_string(100 + i) + ",1,\"t" + std::to_string(i) + "\",\r\n";
  folder_.Write("in.csv", text);
  // Starting at 9,995 there is room for five of the eight lines, so the last entry gets the fifth
  // one, with 104 and "t4".
  Csv(9'995, CSV_IMPORT, 100, "in.csv");
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 10'000);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 9'999, 0), 104);
  EXPECT_EQ(g_variableDb.GetString(PROGRESS, 9'999, 2), "t4");
}

TEST_F(DatabaseFilesTest, ARefusedNameTouchesNoFile) {
  Csv(0, CSV_EXPORT, 5, "../x.csv");
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0],
            (Report{"エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)", "../x.csv", BuildErrorLocation()}));
  // The name would lead to the folder above the game folder, so that is where a stray file would
  // appear.
  EXPECT_FALSE(fs::exists(folder_.path().parent_path() / "x.csv"));
}

TEST_F(DatabaseFilesTest, InsertsAndRemovesMoveTheDataNames) {
  const int32_t third = FindDataByName(DbMapIndex::Variable, PROGRESS, "third");
  ASSERT_EQ(third, 2);
  // The 5 marks the entry named "third", so its cells and its name can be followed separately
  // through the moves.
  g_variableDb.SetInt(PROGRESS, 2, 1, 5);
  // Three entries go in before data 1, so the count rises from 5 to 8 and "third" moves from 2 to
  // 5.
  Entries(1, INSERT, 3);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 8);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 5, 1), 5);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 1, 0), 7) << "new entries take the defaults";
  EXPECT_EQ(FindDataByName(DbMapIndex::Variable, PROGRESS, "third"), 5);
  g_variableDb.SetDataCount(PROGRESS, 10);
  // Five are to be removed from data 8 on, but the type ends at 9.
  Entries(8, REMOVE, 5);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 8) << "only the two entries there";
  // Removing two entries at the front brings the marked entry from 5 down to 3, and the name map
  // has to follow.
  Entries(0, REMOVE, 2);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 3, 1), 5);
  EXPECT_EQ(FindDataByName(DbMapIndex::Variable, PROGRESS, "third"), 3);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(DatabaseFilesTest, InsertsStopAtTenThousandEntries) {
  g_variableDb.SetDataCount(PROGRESS, 9'990);
  // Only ten of the twenty fit; the insert is cut short at the bound and not refused as a whole.
  Entries(0, INSERT, 20);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 10'000);
}

TEST_F(DatabaseFilesTest, ACopyGrowsTheTypeAndCopiesEveryCell) {
  g_variableDb.SetDataCount(PROGRESS, 10);
  g_variableDb.SetInt(PROGRESS, 3, 0, 31);
  g_variableDb.SetInt(PROGRESS, 3, 1, 32);
  g_variableDb.SetString(PROGRESS, 3, 2, "three");
  // Data 20 is the target and 3 the source. The target lies beyond the ten entries, so the type
  // first grows to 21.
  Entries(20, COPY, 3);
  EXPECT_EQ(g_variableDb.GetDataCount(PROGRESS), 21);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 20, 0), 31);
  EXPECT_EQ(g_variableDb.GetInt(PROGRESS, 20, 1), 32);
  EXPECT_EQ(g_variableDb.GetString(PROGRESS, 20, 2), "three");
  EXPECT_TRUE(reports_.empty());
}

}  // namespace
}  // namespace interpreter_testing
