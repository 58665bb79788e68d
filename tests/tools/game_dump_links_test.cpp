// vizu-dump of a whole game links the three databases as the game does, so
// data names drawn from another database show; a database dumped alone has
// nothing to link to and says so.
#include <gtest/gtest.h>

#include <string>

#include "builder/database_writer.h"
#include "builder/game_writer.h"
#include "catalogue/system_language.h"
#include "dump/data_dump.h"
#include "dump/game_dump.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// User type 0 takes its data names from system type 0, system type 1 from
// user type 1.
GameDescription GameWithBorrowedNames() {
  GameDescription game;
  AddDatabaseType(game.systemDb, "Maps", {{"File", DB_KIND_TEXT, 0}}, 2);
  game.systemDb.typeDefs[0].dataNames = {"Meadow", "Cave"};
  AddDatabaseType(game.systemDb, "Homes", {{"Size", DB_KIND_NUMBER, 0}}, 1);
  game.systemDb.types[1].dataNameSource = DB_NAMES_FROM_USER_DB + 1;
  AddDatabaseType(game.userDb, "Places", {{"Size", DB_KIND_NUMBER, 0}}, 2);
  game.userDb.types[0].dataNameSource = DB_NAMES_FROM_SYSTEM_DB;
  AddDatabaseType(game.userDb, "Heroes", {{"Level", DB_KIND_NUMBER, 1}}, 1);
  game.userDb.typeDefs[1].dataNames = {"Ari"};
  return game;
}

// The part of `dump` under `heading`, up to the next heading.
std::string Section(const std::string& dump, const std::string& heading) {
  const size_t start = dump.find("== " + heading + " ==\n");
  if (start == std::string::npos) return {};
  return dump.substr(start, dump.find("\n== ", start + 1) - start);
}

class GameDumpLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    languageBefore_ = g_systemLanguage;
    SetSystemLanguage(LANGUAGE_ENGLISH);
    ASSERT_TRUE(WriteGame(GameWithBorrowedNames(), game_));
  }
  void TearDown() override { SetSystemLanguage(languageBefore_); }

  testing_support::TempFolder temp_;
  fs::path game_ = temp_.path() / "game";
  int32_t languageBefore_ = 0;
};

TEST_F(GameDumpLinks, NamesFromTheOtherDatabasesShowInTheFolderDump) {
  const DumpResult dump = DumpGameFolder(game_, "Data", {"Pad-Test", {"a", "b", "c"}});
  const std::string user = Section(dump.text, "Data/BasicData/DataBase.dat");
  const std::string system = Section(dump.text, "Data/BasicData/SysDataBase.dat");
  EXPECT_NE(user.find("links: the game's three databases"), std::string::npos) << user;
  EXPECT_NE(user.find("  data 0 \"Meadow\"\n"), std::string::npos) << user;
  EXPECT_NE(user.find("  data 1 \"Cave\"\n"), std::string::npos) << user;
  EXPECT_NE(system.find("  data 0 \"Ari\"\n"), std::string::npos) << system;
  // Names from the database itself show as before.
  EXPECT_NE(system.find("  data 0 \"Meadow\"\n"), std::string::npos) << system;
}

TEST_F(GameDumpLinks, ADatabaseDumpedAloneSaysItHasNoLinks) {
  const DumpResult dump = DumpDataFile((game_ / "Data/BasicData/DataBase.dat").string(), 1);
  EXPECT_TRUE(dump.ok) << dump.text;
  EXPECT_NE(dump.text.find("links: none, a database dumped alone has no other database to take data names from\n"),
            std::string::npos)
      << dump.text;
  EXPECT_NE(dump.text.find("  data 0 \"\"\n"), std::string::npos) << dump.text;
}

}  // namespace
