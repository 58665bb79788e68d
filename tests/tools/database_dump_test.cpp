// vizu-dump's text of a database: types, items, entries and cells by number
// and by name, from either of its two files; a cut file is damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dump/data_dump.h"
#include "builder/database_writer.h"
#include "catalogue/system_language.h"
#include "temp_folder.h"

namespace {

class DatabaseDump : public ::testing::TestWithParam<const char*> {
 protected:
  // The language is a process-wide global, so it is set to English for the expected text and put
  // back in TearDown, which runs even after a failed assertion.
  void SetUp() override {
    languageBefore_ = g_systemLanguage;
    SetSystemLanguage(LANGUAGE_ENGLISH);
  }
  void TearDown() override { SetSystemLanguage(languageBefore_); }

  void PutDatabase(const std::string& name, const DataFileOptions& options) {
    Vizu_Database db;
    AddDatabaseType(db, "Hero", {{"HP", DB_KIND_NUMBER, 7}, {"Name", DB_KIND_TEXT, 0}}, 2);
    db.SetString(0, 1, 1, "勇者");
    // The id and the name go into separate lists, so both must grow together to keep item 2
    // aligned. The id tells the cell: 1000 is number 0, 2000 is text 0, and 0 is none.
    db.types[0].itemIds.push_back(0);  // an item without a cell
    db.typeDefs[0].itemNames.push_back("Memo");
    // Both files are written, since a dump asked for by either name is expected to show the same
    // types and cells.
    const DatabaseFiles files = WriteDatabaseFiles(db, options);
    folder.Write(name + ".dat", std::string(files.dat.begin(), files.dat.end()));
    folder.Write(name + ".project", std::string(files.project.begin(), files.project.end()));
  }

  testing_support::TempFolder folder;
  int32_t languageBefore_ = 0;
};

TEST_P(DatabaseDump, ShowsCellsByNumberAndName) {
  PutDatabase("CDataBase", ScrambledWith(4, 5, 6));
  const DumpResult dump = DumpDataFile((folder.path() / ("CDataBase" + std::string(GetParam()))).string(), 1);
  EXPECT_TRUE(dump.ok) << dump.text;
  // Starts after the end of the header line, because the text before it names the file, which
  // differs between the two parameters.
  EXPECT_EQ(dump.text.substr(dump.text.find("\n", dump.text.find("header")) + 1),
            "Variant DB, version 0xC1, types 1, definitions 1\n"
            "type 0 \"Hero\" data-name source 0 marker -2\n"
            "  item 0 \"HP\" id 1000 (number 0) default 7\n"
            "  item 1 \"Name\" id 2000 (text 0)\n"
            "  item 2 \"Memo\" id 0 (no cell)\n"
            "  data 0 \"Hero0\"\n"
            "    [0] \"HP\" = 7\n"
            "    [1] \"Name\" = \"\"\n"
            "  data 1 \"Hero1\"\n"
            "    [0] \"HP\" = 7\n"
            "    [1] \"Name\" = \"勇者\"\n");
}

// Skips the dot, which a test name may not contain: .dat gives dat.
INSTANTIATE_TEST_SUITE_P(Files, DatabaseDump, ::testing::Values(".dat", ".project"),
                         [](const auto& info) { return std::string(info.param + 1); });

TEST(DatabaseDumpDamage, CutOrMissingFilesAreDamaged) {
  testing_support::TempFolder folder;
  Vizu_Database db;
  AddDatabaseType(db, "T", {{"N", DB_KIND_NUMBER, 0}}, 3);
  const DatabaseFiles files = WriteDatabaseFiles(db, {});
  // Two bytes short, while the .project file is whole; the SysDataBase case below has neither
  // file.
  folder.Write("DataBase.dat", std::string(files.dat.begin(), files.dat.end() - 2));
  folder.Write("DataBase.project", std::string(files.project.begin(), files.project.end()));
  const DumpResult cut = DumpDataFile((folder.path() / "DataBase.dat").string(), 1);
  EXPECT_FALSE(cut.ok);
  EXPECT_NE(cut.text.find("damaged"), std::string::npos);
  const DumpResult missing = DumpDataFile((folder.path() / "SysDataBase.project").string(), 1);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.text.find("damaged"), std::string::npos);
}

}  // namespace
