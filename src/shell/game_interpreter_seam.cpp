#include "shell/game_interpreter_seam.h"

#include "interpreter/variable_store.h"
#include "state/system_state.h"

namespace {

// System values 1 to 4 take their defaults when written with -1.
constexpr int32_t FIRST_DEFAULT_VALUE = 1;
constexpr int32_t LAST_DEFAULT_VALUE = 4;

class GameInterpreterSeam final : public InterpreterSeam {
 public:
  void RebuildVariables() override { ResetVariables(); }
  void SetDefaultSystemValues() override {
    g_variables.systemState = &g_system;
    for (int32_t n = FIRST_DEFAULT_VALUE; n <= LAST_DEFAULT_VALUE; ++n) g_variables.SetSystemValue(n, -1);
  }
};

class GameDataHost final : public DataHost {
 public:
  int32_t GetNumber(int32_t variableId) override { return g_variables.GetNumber(variableId); }
};

}  // namespace

std::unique_ptr<InterpreterSeam> MakeGameInterpreterSeam() { return std::make_unique<GameInterpreterSeam>(); }

std::unique_ptr<DataHost> MakeGameDataHost() { return std::make_unique<GameDataHost>(); }

void InstallGameInterpreter() {
  InstallInterpreterSeam(MakeGameInterpreterSeam());
  InstallDataHost(MakeGameDataHost());
}

void RemoveGameInterpreter() {
  InstallInterpreterSeam(nullptr);
  InstallDataHost(nullptr);
}
