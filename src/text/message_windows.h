#pragma once
// The message window and the choice window, held in the scene object and
// reached through g_messageWindow and g_choiceWindow.
#include "text/choice_window.h"
#include "text/message_window.h"

extern Vizu_MessageWindow* g_messageWindow;
extern Vizu_ChoiceWindow* g_choiceWindow;

// Draws the windows there are: the message window, then the choice window
// over it (choices often stand on the message's own place).
void DrawTextWindows();
