/*
 * Carries the seam's calls out on the variable store, the common-event cache and the interpreters
 * held by the system state, the map events and the map's parallel entries. An interpreter is
 * reached through AsInterpreter, and a null result means that its owner is skipped. The main one
 * differs: it is created when first needed. UpdateParallelCommonEvents stands outside the class,
 * whose method of the same name forwards to it.
 */
#include "shell/game_interpreter_seam.h"

#include <algorithm>

#include "data/common_events_file.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "state/system_state.h"

namespace {

// System values 1 to 4 take their defaults when written with -1.
constexpr int32_t FIRST_DEFAULT_VALUE = 1;
constexpr int32_t LAST_DEFAULT_VALUE = 4;

class GameInterpreterSeam final : public InterpreterSeam {
 public:
  void RebuildVariables() override { ResetVariables(); }
  void SetDefaultSystemValues() override {
    // Linked before the loop, so that the store has its system state when the values are written.
    g_variables.systemState = &g_system;
    for (int32_t n = FIRST_DEFAULT_VALUE; n <= LAST_DEFAULT_VALUE; ++n) g_variables.SetSystemValue(n, -1);
  }
  void PrepareCommonEvents() override { Vizu_Variables::PrepareCommonEvents(); }
  void ForgetCommonFiles() override { g_commonFileCache.clear(); }
  // With no main interpreter yet, MainInterpreter() creates one through Reset(true), so even a
  // first call with false starts from a full reset before Clear.
  void ResetMainInterpreter(bool rebuildAutoStart) override {
    Vizu_Interpreter* main = MainInterpreter();
    if (rebuildAutoStart)
      main->Reset(true);
    else
      main->Clear();
  }
  void UpdateMainInterpreter() override { MainInterpreter()->Update(); }
  void UpdateParallelCommonEvents() override { ::UpdateParallelCommonEvents(); }
  // The key-input fields: the main interpreter's, each map event's, each
  // parallel common event's.
  void DrawKeyInputFields() override {
    MainInterpreter()->DrawKeyInputField();
    for (Vizu_Event& event : g_mapEvents)
      if (Vizu_Interpreter* run = AsInterpreter(event.interpreters)) run->DrawKeyInputField();
    for (ParallelCommonEntry& entry : g_map.parallelCommonEvents)
      if (Vizu_Interpreter* run = AsInterpreter(entry.interpreter)) run->DrawKeyInputField();
  }

 private:
  static Vizu_Interpreter* MainInterpreter() {
    if (!AsInterpreter(g_system.interpreter)) {
      g_system.interpreter = std::make_unique<Vizu_Interpreter>();
      g_system.interpreter->Reset(true);
    }
    return AsInterpreter(g_system.interpreter);
  }
};

}  // namespace

void UpdateParallelCommonEvents() {
  // An entry's interpreter may end the map's list (a transfer); walk by index.
  for (size_t i = 0; i < g_map.parallelCommonEvents.size(); ++i) {
    // Taken anew on each pass, as is the size: an update may change the list, so `entry` must not
    // be used after run->Update().
    ParallelCommonEntry& entry = g_map.parallelCommonEvents[i];
    Vizu_Interpreter* run = AsInterpreter(entry.interpreter);
    if (!run) continue;
    // Only an idle interpreter is set up again; one still running carries on from where it
    // stopped.
    if (!run->Running()) {
      run->Clear();
      run->mapNumber = g_map.mapId;
      run->eventId = -1;
      run->commonEventNumber = entry.commonEventId;
      // With 5 common events loaded, ids 0 to 4 pass; -1 or 5 leaves the interpreter cleared and
      // not updated in this pass.
      if (entry.commonEventId < 0 || entry.commonEventId >= static_cast<int32_t>(g_commonEvents.size())) continue;
      run->UseCommonEventCommands(entry.commonEventId);
      run->line = 0;
      std::fill(run->branchStates.begin(), run->branchStates.end(), 0);
    }
    run->Update();
  }
}

std::unique_ptr<InterpreterSeam> MakeGameInterpreterSeam() { return std::make_unique<GameInterpreterSeam>(); }

void InstallGameInterpreter() { InstallInterpreterSeam(MakeGameInterpreterSeam()); }

void RemoveGameInterpreter() { InstallInterpreterSeam(nullptr); }
