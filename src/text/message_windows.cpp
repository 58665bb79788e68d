#include "text/message_windows.h"

Vizu_MessageWindow* g_messageWindow = nullptr;
Vizu_ChoiceWindow* g_choiceWindow = nullptr;
