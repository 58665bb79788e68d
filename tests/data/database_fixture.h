#pragma once
// A game folder with the three databases reset before and after each test,
// messages in Japanese (the catalogue keys themselves), and helpers that
// build a small database and write a database's files.
#include <gtest/gtest.h>

#include <string>

#include "builder/database_writer.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data_game_fixture.h"

namespace data_testing {

class DatabaseTest : public DataGameTest {
 protected:
  void SetUp() override {
    DataGameTest::SetUp();
    SetSystemLanguage(LANGUAGE_JAPANESE);
    ResetDatabases();
  }
  void TearDown() override {
    ResetDatabases();
    DataGameTest::TearDown();
  }

  // Error reports and message boxes whose text holds `part`.
  int BoxesWith(const std::string& part) const {
    int count = 0;
    for (const auto& box : Boxes()) count += box.text.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

 public:
  // Type 0 "Hero": HP (number, default 7), Name (text), Atk (number,
  // default -3), with `entries` entries; HP of entry 0 is 100 and the Name
  // of entry 1 "Bob".
  static void AddHeroType(Vizu_Database& db, int32_t entries = 3) {
    const int32_t type = AddDatabaseType(
        db, "Hero", {{"HP", DB_KIND_NUMBER, 7}, {"Name", DB_KIND_TEXT, 0}, {"Atk", DB_KIND_NUMBER, -3}}, entries);
    if (entries > 0) db.types[static_cast<size_t>(type)].entries[0].intValues[0] = 100;
    if (entries > 1) db.types[static_cast<size_t>(type)].entries[1].stringValues.Set(0, "Bob");
  }

 protected:
  // Writes `db` as the database `name` ("BasicData/DataBase", ...) of the game.
  void PutDatabase(const std::string& name, const Vizu_Database& db, const DataFileOptions& options = {},
                   const DatabaseFileShape& shape = {}) {
    const DatabaseFiles files = WriteDatabaseFiles(db, options, shape);
    Put("Data/" + name + ".dat", files.dat);
    Put("Data/" + name + ".project", files.project);
  }
};

}  // namespace data_testing
