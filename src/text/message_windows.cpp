/*
 * Draws the message window and the choice window, skipping whichever pointer is null.
 */
#include "text/message_windows.h"

Vizu_MessageWindow* g_messageWindow = nullptr;
Vizu_ChoiceWindow* g_choiceWindow = nullptr;

void DrawTextWindows() {
  if (g_messageWindow != nullptr) g_messageWindow->Draw();
  if (g_choiceWindow != nullptr) g_choiceWindow->Draw();
}
