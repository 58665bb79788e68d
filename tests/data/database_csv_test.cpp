// Database CSV files: the exact bytes of an export, the import's field rules
// and encodings, and a round trip through Python's csv module.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "database_fixture.h"
#include "runtime/safe_path.h"
#include "swap_scene.h"

namespace {

using data_testing::DatabaseTest;

// Checks the CSV export and import of database types, by exact file bytes and by the cells read
// back. The fixture builds one user type of two numbers and two texts with three entries; a test
// writes "in.csv" into the game folder or exports "out.csv", then imports into that type. An
// import can run twice over the same file, first with write off to count its lines, then with
// write on to store them, and both passes must return the same count. Further tests swap folders
// during an export and send a file through Python.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

class CsvTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // Items: 0 and 1 numbers (default 9), 2 and 3 texts; three entries.
    AddDatabaseType(g_userDb, "Rows",
                    {{"N0", DB_KIND_NUMBER, 9}, {"N1", DB_KIND_NUMBER, 9}, {"T2", DB_KIND_TEXT, 0}, {"T3", DB_KIND_TEXT, 0}},
                    3);
    // The texts start as "old", so a field that was left alone can be told from one that was
    // cleared.
    for (int32_t data = 0; data < 3; ++data) {
      g_userDb.SetString(0, data, 2, "old");
      g_userDb.SetString(0, data, 3, "old");
    }
  }
  std::string Read(const std::string& relative) {
    // Binary mode keeps the line ends and the leading mark as they are in the file.
    std::ifstream file(folder_ + relative, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Starts at entry 0 of type 0. The default of 100 rows is above what these tests put in a file,
  // so it limits nothing unless a test passes its own maximum.
  int32_t Import(std::string_view text, bool write, int32_t maxRows = 100) {
    Put("in.csv", Bytes(text));
    return g_userDb.ImportCsv("in.csv", 0, 0, maxRows, write);
  }
};

TEST_F(CsvTest, ExportWritesEveryFieldWithItsComma) {
  Vizu_Database db;
  AddDatabaseType(db, "T", {{"A", DB_KIND_NUMBER, 0}, {"B", DB_KIND_TEXT, 0}, {"C", DB_KIND_NUMBER, 0}}, 1);
  db.SetInt(0, 0, 0, 5);
  db.SetString(0, 0, 1, "a");
  db.SetInt(0, 0, 2, -3);
  ASSERT_TRUE(db.ExportCsv("out.csv", 0, 0, 1));
  // The file begins with the UTF-8 byte order mark. Names and texts are quoted, numbers are bare,
  // and the last field has its comma too before the CR LF.
  EXPECT_EQ(Read("out.csv"), "\xEF\xBB\xBF\"A\",\"B\",\"C\",\r\n5,\"a\",-3,\r\n");
}

TEST_F(CsvTest, ExportDoublesQuotesSoTheTextSurvivesReimport) {
  g_userDb.SetString(0, 1, 2, "say \"hi\", then\r\nleave");
  ASSERT_TRUE(g_userDb.ExportCsv("out.csv", 0, 1, 1));
  EXPECT_NE(Read("out.csv").find("\"say \"\"hi\"\", then\r\nleave\""), std::string::npos);
  // Emptied first, so the text found afterwards must come from the file. The import returns 1
  // because the line break inside the quotes does not end the line.
  g_userDb.SetString(0, 1, 2, "");
  EXPECT_EQ(g_userDb.ImportCsv("out.csv", 0, 1, 10, true), 1);
  EXPECT_EQ(g_userDb.GetString(0, 1, 2), "say \"hi\", then\r\nleave");
}

TEST_F(CsvTest, ExportOfAMissingTypeHasEmptyLinesAndUnopenableFileFails) {
  ASSERT_TRUE(g_userDb.ExportCsv("out.csv", 7, 0, 2));
  // One header line and two entry lines remain as bare line ends, since a missing type has no
  // items to write.
  EXPECT_EQ(Read("out.csv"), "\xEF\xBB\xBF\r\n\r\n\r\n");
  // A folder under the file's name makes it impossible to open for writing.
  std::filesystem::create_directories(folder_ + "folder.csv");
  EXPECT_FALSE(g_userDb.ExportCsv("folder.csv", 0, 0, 1));
}

TEST_F(CsvTest, ExportPastTheEntriesReportsAndWritesTheFallbacks) {
  ASSERT_TRUE(g_userDb.ExportCsv("out.csv", 0, 3, 1));
  // The header is cut off at the first line feed. Entry 3 is one past the end, so the numbers are
  // the default 9 and the texts the error text.
  EXPECT_EQ(Read("out.csv").substr(Read("out.csv").find('\n') + 1), "9,9,\"<<ERROR>>\",\"<<ERROR>>\",\r\n");
  // Each of the four items is read as a cell of its own, and each read reports the missing entry.
  EXPECT_EQ(BoxesWith("存在しないデータ番号 3"), 4);
}

// Another process swaps a folder on the way to the exported file for a link
// while the export walks its path: the file, its temporaries' clean-up and
// its new folders stay in the game folder, whichever step the swap lands on.
class CsvExportSwapTest
    : public CsvTest,
      public ::testing::WithParamInterface<std::tuple<const char*, testing_support::FolderSwap, platform::LinkWalk>> {
 protected:
  void TearDown() override {
    // Also runs when a test stops early, so the walk hook cannot outlive the scene it belongs to.
    ResetGamePathWalk();
    CsvTest::TearDown();
  }
};

TEST_P(CsvExportSwapTest, NothingOutsideIsTouched) {
  const auto& param = GetParam();
  const auto& path = std::get<0>(param);
  const auto& swap = std::get<1>(param);
  const auto& walk = std::get<2>(param);
  testing_support::ExpectOutsideUntouchedAtEachStep(
      swap, walk, [&exported = path, walk](testing_support::SwapScene& scene) {
        // The export resolves its path below this folder, so it must point into the scene before
        // the call and back to the fixture's folder after the last step.
        g_vizuFolder = scene.Game().string() + "/";
        SetGamePathWalk(walk, scene.Hook());
        // The result is not checked, because the test is about what lies outside the game folder
        // and not about whether the export succeeds.
        g_userDb.ExportCsv(exported, 0, 0, 1);
        ResetGamePathWalk();
      });
  g_vizuFolder = folder_;
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, CsvExportSwapTest,
    ::testing::Combine(::testing::Values("Data/Pic/x.png", "Data/Pic/New/out.csv"),
                       ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
    [](const auto& info) {
      // Test names allow no slashes or dots, so the path is turned into a word.
      return std::string(std::string_view(std::get<0>(info.param)).ends_with("x.png") ? "Replace" : "InANewFolder") +
             "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

struct ImportCase {
  const char* name;
  const char* body;  // after the header line
  // Lines after the header; the header itself is not counted.
  int32_t lines;
  int32_t n0, n1;
  const char* t2;
  const char* t3;
};

class Imports : public CsvTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(Imports, StoreTheFieldsOfEntryZero) {
  const ImportCase& c = GetParam();
  // The import skips the first line, so each body needs one before it.
  const std::string text = std::string("\"N0\",\"N1\",\"T2\",\"T3\",\r\n") + c.body;
  EXPECT_EQ(Import(text, false), c.lines) << "the counting pass";
  EXPECT_EQ(g_userDb.GetInt(0, 0, 0), 9) << "counting stores nothing";
  EXPECT_EQ(Import(text, true), c.lines);
  EXPECT_EQ(g_userDb.GetInt(0, 0, 0), c.n0);
  EXPECT_EQ(g_userDb.GetInt(0, 0, 1), c.n1);
  EXPECT_EQ(g_userDb.GetString(0, 0, 2), c.t2);
  EXPECT_EQ(g_userDb.GetString(0, 0, 3), c.t3);
  EXPECT_TRUE(Boxes().empty());
}

// An empty field closed by a comma clears its cell to 0 or "", but nothing is stored for what
// follows the last comma when the line ends there. In "1,,\"x\"" the second number becomes 0 and
// the last text stays "old". At the end of the file a field with content counts without a line
// end.
INSTANTIATE_TEST_SUITE_P(
    Fields, Imports,
    ::testing::Values(
        ImportCase{"EmptyFieldsClearTheirCells", "1,,\"x\"\n", 1, 1, 0, "x", "old"},
        ImportCase{"DoubledQuoteIsOneQuote", ",,\"a\"\"b\",\n", 1, 0, 0, "a\"b", "old"},
        ImportCase{"QuotedLineBreakBecomesCrLf", "3,4,\"l1\nl2\",\"m\"\r\n", 1, 3, 4, "l1\r\nl2", "m"},
        ImportCase{"LastLineWithoutLineEndKeepsItsLastField", "7,8", 1, 7, 8, "old", "old"},
        ImportCase{"LastTextFieldWithoutLineEnd", "7,8,x,y", 1, 7, 8, "x", "y"},
        ImportCase{"NumbersAsAtoiReadsThem", "  +12abc,-7x,\n", 1, 12, -7, "old", "old"},
        ImportCase{"NumbersSaturate", "99999999999,-99999999999\n", 1, INT32_MAX, INT32_MIN, "old", "old"},
        ImportCase{"TokenHidesCommasAndQuotes", ",,\x01\x03,\"z,\n", 1, 0, 0, "\x01\x03,\"z", "old"},
        ImportCase{"LongLengthByteIsNoToken", ",,\x01\xC3\xA9,q\n", 1, 0, 0, "\x01\xC3\xA9", "q"},
        ImportCase{"FieldsBeyondTheItemsAreDropped", "1,2,a,b,c,d\n", 1, 1, 2, "a", "b"},
        ImportCase{"BytesAfterAClosingQuoteAreIgnored", ",,\"a\"bc,d\n", 1, 0, 0, "a", "d"},
        ImportCase{"SecondLineGoesToEntryOne", "1\n2\n", 2, 1, 9, "old", "old"},
        ImportCase{"OnlyTheHeader", "", 0, 9, 9, "old", "old"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvTest, HeaderWithoutLineEndIsReadAsALine) {
  // Without a line end the header is not skipped but counted; an empty file has no line at all.
  EXPECT_EQ(Import("\"a\",\"b\",", false), 1);
  EXPECT_EQ(Import("", true), 0);
}

TEST_F(CsvTest, MaximumOfRowsStopsTheImport) {
  // Two of three lines are read, so entry 2 keeps its default of 9.
  EXPECT_EQ(Import("h\n1\n2\n3\n", true, 2), 2);
  EXPECT_EQ(g_userDb.GetInt(0, 1, 0), 2);
  EXPECT_EQ(g_userDb.GetInt(0, 2, 0), 9);
}

TEST_F(CsvTest, CodePageTextIsConvertedUnlessMarkedUtf8) {
  const std::string cp932 = "h\n,,\x96\xF2\x91\x90\n";  // "薬草" in code page 932
  EXPECT_EQ(Import(cp932, true), 1);
  EXPECT_EQ(g_userDb.GetString(0, 0, 2), "薬草");
  EXPECT_FALSE(g_fileCursor.utf8);
  // The same bytes again, now behind the UTF-8 mark, which alone decides whether they are
  // converted.
  EXPECT_EQ(Import("\xEF\xBB\xBF" + cp932, true), 1);
  EXPECT_EQ(g_userDb.GetString(0, 0, 2), "\x96\xF2\x91\x90") << "a file with the mark is never converted";
  EXPECT_TRUE(g_fileCursor.utf8);
}

TEST_F(CsvTest, WritingPastTheEntriesWritesNothing) {
  // No file exists yet, so this returns 0 and shows a box.
  EXPECT_EQ(g_userDb.ImportCsv("in.csv", 0, 0, 1, true), 0);
  EXPECT_EQ(BoxesWith("データファイル in.csv がありません"), 1);
  Put("in.csv", Bytes("h\n1\n"));
  // Entry 3 and type 4 do not exist. The line is still counted, but nothing is stored and the type
  // does not grow.
  EXPECT_EQ(g_userDb.ImportCsv("in.csv", 0, 3, 5, true), 1);
  EXPECT_EQ(g_userDb.ImportCsv("in.csv", 4, 0, 5, true), 1);
  EXPECT_EQ(g_userDb.GetDataCount(0), 3);
}

// Export, read and rewritten by Python's csv module, imported again.
class CsvRoundTrip : public CsvTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CsvRoundTrip, ThroughPythonsCsvModule) {
  if (std::system("python3 -c 'import csv' > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  // Between them the texts hold commas, quotes, line breaks, an empty text and Japanese
  // characters, which is what quoting and encoding can damage.
  const std::vector<std::vector<std::string>> texts = {
      {"plain", "日本語のテキスト"}, {"comma, \"quoted\"", "two\r\nlines"}, {"", "薬草,\"毒\"\r\n終"}};
  for (int32_t data = 0; data < 3; ++data) {
    g_userDb.SetInt(0, data, 0, data * 1000 - 1);
    g_userDb.SetInt(0, data, 1, -data);
    g_userDb.SetString(0, data, 2, texts[static_cast<size_t>(data)][0]);
    g_userDb.SetString(0, data, 3, texts[static_cast<size_t>(data)][1]);
  }
  // Keeps the values for the comparison, since the cells are overwritten below.
  const Vizu_Database exported = g_userDb;
  ASSERT_TRUE(g_userDb.ExportCsv("out.csv", 0, 0, 3));

  const std::string script = std::string(VIZU_DATA_TEST_DIR) + "/csv_round_trip.py";
  const std::string command =
      "python3 '" + script + "' '" + folder_ + "out.csv' '" + folder_ + "back.csv' " + GetParam();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char output[64] = {};
  const size_t length = fread(output, 1, sizeof(output) - 1, pipe);
  // pclose waits for the script, so "back.csv" is complete once the status is 0.
  ASSERT_EQ(pclose(pipe), 0) << command;
  EXPECT_EQ(std::string(output, length), "rows=3 fields=5\n") << "four items and the empty field after the last comma";

  // Blanks the cells, so that equal values at the end can come from the imported file alone.
  for (DbDataEntry& entry : g_userDb.types[0].entries) entry = DbDataEntry{{0, 0}, {"", ""}};
  EXPECT_EQ(g_userDb.ImportCsv("back.csv", 0, 0, 100, false), 3);
  EXPECT_EQ(g_userDb.ImportCsv("back.csv", 0, 0, 100, true), 3);
  for (size_t data = 0; data < 3; ++data) {
    EXPECT_EQ(g_userDb.types[0].entries[data].intValues, exported.types[0].entries[data].intValues);
    EXPECT_EQ(g_userDb.types[0].entries[data].stringValues, exported.types[0].entries[data].stringValues);
  }
}

// "utf-8-sig" writes the mark and is read as UTF-8; "cp932" has none and goes through the
// conversion.
INSTANTIATE_TEST_SUITE_P(Encodings, CsvRoundTrip, ::testing::Values("utf-8-sig", "cp932"),
                         [](const auto& info) { return std::string(info.param) == "cp932" ? "Cp932" : "Utf8"; });

}  // namespace
