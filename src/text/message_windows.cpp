#include "text/message_windows.h"

#include "state/run_state.h"

Vizu_MessageWindow* g_messageWindow = nullptr;
Vizu_ChoiceWindow* g_choiceWindow = nullptr;

void Vizu_ChoiceWindow::Close() {
  for (auto& row : g_runState.choiceRows) row.clear();
  g_runState.choiceText.clear();
  g_runState.choiceWait = -1;
  g_runState.choiceOwner.reset();
}
