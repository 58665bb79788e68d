// vizu-dump --prepared's library function: a written game's databases and
// common events loaded as start-up loads them, prepared, and printed with
// fast codes, jump lists and operands by name.
#include "builder/database_writer.h"
#include "builder/game_writer.h"
#include "prepared_fixture.h"

namespace interpreter_testing {
namespace {

using PreparedDumpTest = PreparedTest;

// The game goes through the disk: it is built in memory, written to a folder, then loaded and
// prepared from there. The printed text is searched for three exact command lines.
TEST_F(PreparedDumpTest, AWrittenGameIsPrintedAsPrepared) {
  GameDescription game;
  AddDatabaseType(game.variableDb, "Progress", {{"Step", DB_KIND_NUMBER, 0}}, 6);
  for (int32_t type = 0; type < 16; ++type) AddDatabaseType(game.systemDb, "T" + std::to_string(type), {}, type == 14 ? 100 : 1);
  // Entry 0 stays empty so that the script's index, its number 1 and the `common 1` of the dump
  // agree.
  game.commonEvents.resize(2);
  game.commonEvents[1].number = 1;
  EventScript script;
  // 1'600'002 is slot 2 of the common event that holds the command, here event 1, hence `common 1
  // slot 2`.
  SetVariable(script, V(5), 1'600'002, 7, VariableFlags(ASSIGN_ADD, CALC_MUL));
  // 5 * 100 picks record 5 and adding nothing more picks item 0.
  SetVariable(script, 1'100'000'000 + 5 * 100, V(1), 0, VariableFlags(ASSIGN_SET, CALC_ADD));
  script.LoopCount(0).LoopEnd();
  game.commonEvents[1].commands = script.Build();
  const std::filesystem::path folder = folder_.path() / "game";
  ASSERT_TRUE(WriteGame(game, folder));
  const DumpResult dump = DumpPreparedGameFolder(folder, "Data", {"Pad-Test", {"a", "b", "c"}}, [] {
    ResetVariables();
    Vizu_Variables::PrepareCommonEvents();
  });
  EXPECT_TRUE(dump.ok) << dump.text;
  EXPECT_NE(dump.text.find("common 1\n  0: code 210012 FAST_CALC jumps [1, 1, 2, 0, 0, 0, 0, 0] cells [variable "
                           "2000005, common 1 slot 2, literal 7]\n"),
            std::string::npos)
      << dump.text;
  EXPECT_NE(dump.text.find("  1: code 210000 FAST_CALC jumps [2, 0, 0, 0, 0, 0, 0, 0] cells [variable db type 0 "
                           "data 5 item 0, variable 2000001, literal 0]\n"),
            std::string::npos)
      << dump.text;
  EXPECT_NE(dump.text.find("  2: code 179000 FAST_JUMP_179 jumps [3]\n"), std::string::npos) << dump.text;
  EXPECT_EQ(dump.text.find("0x"), std::string::npos) << "no address is printed";
}

}  // namespace
}  // namespace interpreter_testing
