// A request for memory that fails while a command runs is a refusal of that
// command, naming it, and the run goes on with the next one; the program is
// never ended by it. Run in a child process under a limit on its memory.
#include <gtest/gtest.h>

#include "address_space_limit.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "interpreter_fixture.h"
#include "prepared_fixture.h"
#include "recording_string_services.h"
#include "signal_child.h"
#include "text/escape_expansion.h"

namespace interpreter_testing {
namespace {

constexpr int32_t TARGET = STRING + 0;
constexpr size_t HEADROOM = 12u << 20;

class CommandMemoryRefusalTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    StringServices::ExpandForReal();
    InstallTextHost(std::make_unique<StoreTextHost>());
  }
  void TearDown() override {
    InstallTextHost(nullptr);
    InterpreterTest::TearDown();
  }
  StringServices services_;
};

// Forty appends of a string to itself (it would stop at the bound of a
// string, past what the child may hold), then a number set: the appends that
// cannot get their memory are refused by name with their place, and the run
// reaches the number.
TEST_F(CommandMemoryRefusalTest, AStringCommandPastTheMemoryLimitIsRefusedAndTheRunGoesOn) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  g_variables.SetString(TARGET, nullptr, std::string(1u << 20, 'x'));
  EventScript script;
  for (int i = 0; i < 40; ++i) SetString(script, TARGET, StringFlags(1, 0x100), "", TARGET);
  SetVariable(script, NORMAL + 1, 7, 0, 0);
  const std::vector<EventCommand> list = script.Build();
  const std::string refusal =
      "【メモリ不足】コマンド 122 (CMD_SET_STRING) の処理に必要なメモリを確保できなかったため、このコマンドを中止しました";
  EXPECT_EXIT(
      {
        RequireInChild(LimitAddressSpace(HEADROOM), "the limit is set");
        Vizu_Interpreter& run = Run(list, 4);
        Step(run);
        RequireInChild(run.commands() == nullptr, "the run ended");
        RequireInChild(g_variables.GetNumber(NORMAL + 1) == 7, "the command after the refused ones ran");
        RequireInChild(g_variables.GetString(TARGET).size() <= STRING_MAX_BYTES, "the string stayed in its bound");
        size_t refused = 0;
        for (const Report& report : reports_) {
          if (report[0] != refusal) continue;
          ++refused;
          RequireInChild(report[1].find("マップEv 4 ") != std::string::npos, "the refusal names the place");
        }
        RequireInChild(refused >= 1, "a command was refused");
        EndLimitedChild();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace interpreter_testing
