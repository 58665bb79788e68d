#pragma once
// The message window and the choice window, held in the scene object and
// reached through g_messageWindow and g_choiceWindow. The choice window is
// still a stand-in that shows nothing; closing it ends the hand-over it holds
// in the run state, which is what the shell relies on.
#include <cstdint>

#include "text/message_window.h"

class Vizu_ChoiceWindow {
 public:
  void LoadCursorImage() {}
  void ReleaseGraphics() {}
  void Update() {}
  void Draw() {}
  // Empties the choice hand-over of the run state and ends its owner's wait.
  void Close();
};

extern Vizu_MessageWindow* g_messageWindow;
extern Vizu_ChoiceWindow* g_choiceWindow;
