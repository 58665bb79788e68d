// vizu-dump's text of a save file: its frame, and the length of every
// section when the game's data lie beside it.
#include <gtest/gtest.h>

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
  std::string Put(const std::string& relative, const std::vector<uint8_t>& bytes) {
    return folder.Write(relative, std::string(bytes.begin(), bytes.end())).string();
  }

  // A save of one database type, framed with `shape`'s settings.
  std::vector<uint8_t> Save(SaveFileShape shape) {
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    AddOwnedSectionCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
    Vizu_SaveSnapshot snapshot;
    AddDatabaseType(snapshot.VariableDb(), "t", {{"n", DB_KIND_NUMBER, 3}}, 2);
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

  bytes.resize(24);
  dump = DumpDataFile(Put("SaveData03.sav", bytes));
  EXPECT_FALSE(dump.ok);
  EXPECT_NE(dump.text.find("damaged: "), std::string::npos) << dump.text;
}

}  // namespace
