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

}  // namespace

std::unique_ptr<InterpreterSeam> MakeGameInterpreterSeam() { return std::make_unique<GameInterpreterSeam>(); }

void InstallGameInterpreter() { InstallInterpreterSeam(MakeGameInterpreterSeam()); }

void RemoveGameInterpreter() { InstallInterpreterSeam(nullptr); }
